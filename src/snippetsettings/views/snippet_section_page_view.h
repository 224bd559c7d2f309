// The snippet page of the settings window: the back button, then either the detail card of the selected
// snippet or what the editor mode shows (the list column, or one of the editor cards), and the page's
// alerts. It draws SnippetPageModel and forwards input to it; one page serves the root list and every
// group and keeps its state while the selection moves between them.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "snippetsettings/snippet_page_model.h"
#include "viewkit/settings_page.h"

namespace corvane {

class SnippetListCardView;
class SnippetDetailCardView;
class GroupNamePageCardView;
class NewSnippetPageCardView;

class GeneralSettingRow;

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
    // The page picker's two buttons (my snippets, packs), the groups card and the packs card.
    QAbstractButton* pageButton(SnippetSettingsPage page) const;
    QComboBox* groupPicker() const { return groupPicker_; }
    QToolButton* groupMenuButton() const { return groupMenuButton_; }
    QToolButton* transferMenuButton() const { return transferMenuButton_; }
    // Shown while an import reads its archive.
    QWidget* importProgress() const { return importProgress_; }
    QLabel* noGroupsNote() const { return noGroupsNote_; }
    QWidget* groupsCard() const { return groupsCard_; }
    QWidget* packsCard() const { return packsCard_; }
    QLineEdit* packSearchField() const { return packSearch_; }
    QAbstractButton* packFilterButton(SnippetPackFilter filter) const;
    const std::vector<GeneralSettingRow*>& packRows() const { return packRows_; }
    // The dividers between the pack rows, and the text shown when no pack is listed.
    int packDividerCount() const { return packDividers_; }
    QLabel* packsEmptyText() const { return packsEmpty_; }
    // Fills a menu with the group menu's entries as they are now (the button does this as it opens).
    void fillGroupMenu(QMenu& menu);

    // The open alert of a kind, if any.
    QMessageBox* alert(SnippetPageAlert kind) const;

  protected:
    // A page that is only hidden stops recording too: a recorder left running would swallow every key
    // the application receives.
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void buildPagePicker(QVBoxLayout* layout);
    void buildGroupsCard(QVBoxLayout* layout);
    void buildPacksCard(QVBoxLayout* layout);
    void updateGroupsCard();
    void updatePacks();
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
    QAbstractButton* mySnippetsButton_ = nullptr;
    QAbstractButton* packsButton_ = nullptr;
    QWidget* groupsCard_ = nullptr;
    QComboBox* groupPicker_ = nullptr;
    std::vector<GroupPickerItem> pickerItems_;
    QToolButton* groupMenuButton_ = nullptr;
    QToolButton* transferMenuButton_ = nullptr;
    QWidget* importProgress_ = nullptr;
    QLabel* noGroupsNote_ = nullptr;
    QWidget* packsCard_ = nullptr;
    QLineEdit* packSearch_ = nullptr;
    QAbstractButton* packFilterAll_ = nullptr;
    QAbstractButton* packFilterEnabled_ = nullptr;
    QVBoxLayout* packRowsLayout_ = nullptr;
    QWidget* packRowsBox_ = nullptr;
    std::vector<SnippetPack> listedPacks_;
    std::vector<GeneralSettingRow*> packRows_;
    int packDividers_ = 0;
    QLabel* packsEmpty_ = nullptr;

    std::map<SnippetPageAlert, QMessageBox*> alerts_;
};

}  // namespace corvane
