// The packs card of the snippet page: the search field and the all/enabled filter over the snippet
// packs, and a switch row for each pack listed (or a line saying that none is).
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "snippetsettings/snippet_page_model.h"
#include "snippetsettings/views/snippet_view_parts.h"

namespace corvane {

class GeneralSettingRow;

class SnippetPacksCardView : public SnippetCard {
  public:
    SnippetPacksCardView(std::shared_ptr<SnippetPageModel> model, QWidget* parent);

    QLineEdit* searchField() const { return search_; }
    QAbstractButton* filterButton(SnippetPackFilter filter) const;
    const std::vector<GeneralSettingRow*>& rows() const { return rows_; }
    // The dividers between the pack rows, and the text shown when no pack is listed.
    int dividerCount() const { return dividers_; }
    QLabel* emptyText() const { return empty_; }
    // Lists the packs the model lists now; the same packs keep their rows, which only show their state
    // again.
    void refresh();

  private:
    std::shared_ptr<SnippetPageModel> model_;
    QLineEdit* search_ = nullptr;
    QAbstractButton* filterAll_ = nullptr;
    QAbstractButton* filterEnabled_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    std::vector<SnippetPack> listed_;
    std::vector<GeneralSettingRow*> rows_;
    int dividers_ = 0;
    QLabel* empty_ = nullptr;
};

}  // namespace corvane
