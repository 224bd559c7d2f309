// The groups card of the snippet page's own snippets: the picker of the group shown, the group menu
// (new, import, rename, export, delete), the note shown while there is no group, and the transfer menu
// of the whole library, which gives way to a busy bar while an import reads its archive.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <memory>
#include <vector>

#include "snippetsettings/snippet_page_model.h"
#include "snippetsettings/views/snippet_view_parts.h"

namespace corvane {

class SnippetGroupsCardView : public SnippetCard {
  public:
    SnippetGroupsCardView(std::shared_ptr<SnippetPageModel> model, QWidget* parent);

    QComboBox* groupPicker() const { return groupPicker_; }
    QToolButton* groupMenuButton() const { return groupMenuButton_; }
    QToolButton* transferMenuButton() const { return transferMenuButton_; }
    QWidget* importProgress() const { return importProgress_; }
    QLabel* noGroupsNote() const { return noGroupsNote_; }
    // Fills a menu with the group menu's entries as they are now (the button does this as it opens).
    void fillGroupMenu(QMenu& menu);
    // Brings the picker, the note and the transfer menu in line with the model.
    void refresh();

  private:
    class PickerRows;
    // The picker's width for its titles as they are: its widest title, elided to what the card has room
    // for, with the arrow and the frame.
    void fitPickerWidth();

    std::shared_ptr<SnippetPageModel> model_;
    QComboBox* groupPicker_ = nullptr;
    std::vector<GroupPickerItem> pickerItems_;
    PickerRows* pickerRows_ = nullptr;
    QToolButton* groupMenuButton_ = nullptr;
    QToolButton* transferMenuButton_ = nullptr;
    QWidget* importProgress_ = nullptr;
    QLabel* noGroupsNote_ = nullptr;
};

}  // namespace corvane
