// The snippet page of the settings window: the back button, then either the detail card of the selected
// snippet or what the editor mode shows (the list column, or one of the editor cards), and the page's
// alerts. It draws SnippetPageModel and forwards input to it; one page serves the root list and every
// group and keeps its state while the selection moves between them.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <optional>

#include "settings/views/settings_page.h"
#include "snippetsettings/snippet_page_model.h"

namespace corvane {

class SnippetListCardView;
class SnippetDetailCardView;
class GroupNamePageCardView;
class NewSnippetPageCardView;

class SnippetSectionPageView : public SettingsPage {
  public:
    // `dialogs` (may be null: no transfers) must outlive the page.
    SnippetSectionPageView(const SettingsPageContext& context, std::shared_ptr<ShortcutRecording> recorder,
                           FileDialogs* dialogs, QWidget* parent = nullptr);
    ~SnippetSectionPageView() override;

    void pageWillDisappear() override;

    SnippetPageModel& model() { return *model_; }
    // What the detail area shows now, for tests and the accessibility tree.
    QToolButton* backButton() const { return back_; }
    SnippetListCardView* listCard() const { return list_; }
    SnippetDetailCardView* detailCard() const { return detail_; }
    GroupNamePageCardView* groupNameCard() const { return groupCard_; }
    NewSnippetPageCardView* newSnippetCard() const { return newSnippetCard_; }
    QWidget* heroCard() const { return hero_; }
    QPushButton* addSnippetButton() const { return addSnippet_; }
    QLabel* selectionTitle() const { return selectionTitle_; }
    QLabel* selectionSubtitle() const { return selectionSubtitle_; }
    QLabel* selectionIcon() const { return selectionIcon_; }
    // The open alert of a kind, if any.
    QMessageBox* alert(SnippetPageAlert kind) const;

  private:
    struct Shown {
        enum class Kind { detail, list, createSnippet, createGroup, renameGroup } kind = Kind::list;
        std::optional<Uuid> snippet;
        SnippetSettingsPage page = SnippetSettingsPage::mySnippets;
        bool operator==(const Shown&) const = default;
    };

    Shown shownNow() const;
    void refresh();
    void rebuild(const Shown& shown);
    void retireContent();
    void buildList(QVBoxLayout* layout);
    void buildDetail(QVBoxLayout* layout, const Snippet& snippet);
    void updateList();
    void updateDetail(const Snippet& snippet);
    void syncAlerts();
    void openAlert(SnippetPageAlert kind);

    SettingsPageContext context_;
    std::shared_ptr<SnippetPageModel> model_;
    SnippetPageModel::ObserverId observer_ = 0;
    bool disappeared_ = false;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    std::optional<Shown> shown_;

    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QToolButton* back_ = nullptr;
    QWidget* backRow_ = nullptr;
    QWidget* content_ = nullptr;

    QWidget* hero_ = nullptr;
    SnippetListCardView* list_ = nullptr;
    SnippetDetailCardView* detail_ = nullptr;
    GroupNamePageCardView* groupCard_ = nullptr;
    NewSnippetPageCardView* newSnippetCard_ = nullptr;
    QLabel* selectionIcon_ = nullptr;
    QLabel* selectionTitle_ = nullptr;
    QLabel* selectionSubtitle_ = nullptr;
    QPushButton* addSnippet_ = nullptr;
    std::string selectionSymbol_;

    std::map<SnippetPageAlert, QMessageBox*> alerts_;
};

}  // namespace corvane
