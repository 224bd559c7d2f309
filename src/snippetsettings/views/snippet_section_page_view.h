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

#include "platform/main_loop.h"
#include "snippetsettings/snippet_page_model.h"
#include "viewkit/settings_page.h"

namespace corvane {

class SnippetListCardView;
class SnippetDetailCardView;
class GroupNamePageCardView;
class NewSnippetPageCardView;
class SnippetGroupsCardView;
class SnippetPacksCardView;

class GeneralSettingRow;

class SnippetSectionPageView : public SettingsPage {
  public:
    // What the archive transfers use, each of which must outlive the page: the dialogs (none: no
    // transfers), and the main loop and the queue an import is read, decoded and merged on (without both,
    // an import runs in place on the main thread).
    struct Transfers {
        FileDialogs* dialogs = nullptr;
        MainLoop* mainLoop = nullptr;
        SerialQueue* importQueue = nullptr;
        // Runs beside each merge on the queue; see SnippetPageModel::Ports::prepareForLibrary.
        std::function<std::function<void()>(const StoreData& library)> prepareForLibrary = nullptr;
    };
    SnippetSectionPageView(const SettingsPageContext& context, std::shared_ptr<ShortcutRecording> recorder,
                           Transfers transfers, QWidget* parent = nullptr);
    ~SnippetSectionPageView() override;

    void pageWillDisappear() override;

    SnippetPageModel& model() { return *model_; }
    // What the detail area shows now, for tests and the accessibility tree.
    QToolButton* backButton() const { return back_; }
    SnippetListCardView* listCard() const { return parts_.list; }
    SnippetDetailCardView* detailCard() const { return parts_.detail; }
    GroupNamePageCardView* groupNameCard() const { return parts_.groupCard; }
    NewSnippetPageCardView* newSnippetCard() const { return parts_.newSnippetCard; }
    QWidget* heroCard() const { return parts_.hero; }
    QPushButton* addSnippetButton() const { return parts_.addSnippet; }
    QLabel* selectionTitle() const { return parts_.selectionTitle; }
    QLabel* selectionSubtitle() const { return parts_.selectionSubtitle; }
    QLabel* selectionIcon() const { return parts_.selectionIcon; }
    // The page picker's two buttons (my snippets, packs), the groups card and the packs card.
    QAbstractButton* pageButton(SnippetSettingsPage page) const;
    QComboBox* groupPicker() const;
    QToolButton* groupMenuButton() const;
    QToolButton* transferMenuButton() const;
    // Shown while an import reads its archive.
    QWidget* importProgress() const;
    QLabel* noGroupsNote() const;
    QWidget* groupsCard() const;
    QWidget* packsCard() const;
    QLineEdit* packSearchField() const;
    QAbstractButton* packFilterButton(SnippetPackFilter filter) const;
    const std::vector<GeneralSettingRow*>& packRows() const;
    // The dividers between the pack rows, and the text shown when no pack is listed.
    int packDividerCount() const;
    QLabel* packsEmptyText() const;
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

    // The widgets of what content_ shows now; they go with it when it is retired.
    struct Parts {
        QWidget* hero = nullptr;
        SnippetListCardView* list = nullptr;
        SnippetDetailCardView* detail = nullptr;
        GroupNamePageCardView* groupCard = nullptr;
        NewSnippetPageCardView* newSnippetCard = nullptr;
        QLabel* selectionIcon = nullptr;
        QLabel* selectionTitle = nullptr;
        QLabel* selectionSubtitle = nullptr;
        QPushButton* addSnippet = nullptr;
        std::string selectionSymbol;
        QAbstractButton* mySnippetsButton = nullptr;
        QAbstractButton* packsButton = nullptr;
        SnippetGroupsCardView* groupsCard = nullptr;
        SnippetPacksCardView* packsCard = nullptr;
    };
    Parts parts_;

    std::map<SnippetPageAlert, QMessageBox*> alerts_;
};

}  // namespace corvane
