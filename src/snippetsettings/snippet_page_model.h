// The state and actions of the snippet page of the settings window, without any display. The page view
// draws what this holds and forwards the user's input; the library changes only through the settings
// view model. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"
#include "snippetsettings/shortcut_recording.h"
#include "snippetsettings/snippet_detail_card_model.h"
#include "snippetsettings/snippet_group_menu.h"
#include "snippetsettings/snippet_page_types.h"

namespace corvane {

// The alerts of the page, in the order they are attached.
enum class SnippetPageAlert { deleteGroup, transfer, groupError, snippetError, saveFailed, deleteSnippet };

// Command plus the digit of the snippet's position among the first nine of `snippets`; none after that
// and for a snippet that is not there. Only shown, never stored.
std::optional<SnippetShortcut> defaultSnippetShortcut(const std::vector<Snippet>& snippets, const Uuid& id);

class SnippetPageModel : public std::enable_shared_from_this<SnippetPageModel> {
  public:
    struct Ports {
        // Runs a block on the main loop after the current event.
        std::function<void(std::function<void()>)> post;
        // The open and save dialogs of archive files; without them the transfers do nothing.
        FileDialogs* dialogs = nullptr;
        // The ICU locale the pack search compares in; empty for the process's default.
        std::string locale;
        // Runs a block on another thread; without it an import reads and decodes its file in place.
        std::function<void(std::function<void()>)> background;
        // Work the application would otherwise do on the main thread once a merged library is taken (the
        // menu's detection of its snippet texts), done beside the merge on the background thread; the
        // block it answers runs on the main thread just before the library is taken. May be unset.
        std::function<std::function<void()>(const StoreData& library)> prepareForLibrary = nullptr;
    };

    static std::shared_ptr<SnippetPageModel> make(std::shared_ptr<SettingsViewModel> viewModel,
                                                  AppThemePreset theme,
                                                  std::shared_ptr<ShortcutRecording> recorder, Ports ports);
    ~SnippetPageModel();
    SnippetPageModel(const SnippetPageModel&) = delete;
    SnippetPageModel& operator=(const SnippetPageModel&) = delete;

    const std::shared_ptr<SettingsViewModel> viewModel;
    const AppThemePreset theme;
    const std::shared_ptr<ShortcutRecording> recorder;

    // ---- State ----------------------------------------------------------------------------------------
    bool showDeleteConfirm() const { return showDeleteConfirm_; }
    bool showDeleteGroupConfirm() const { return showDeleteGroupConfirm_; }
    bool showGroupOperationError() const { return showGroupOperationError_; }
    bool showSnippetOperationError() const { return showSnippetOperationError_; }
    // A change was accepted but "snippets.json" could not be written.
    bool showSaveFailedAlert() const { return showSaveFailedAlert_; }
    const std::optional<TransferAlert>& transferAlert() const { return transferAlert_; }
    // An archive is being read, decoded and merged off the main thread; a further import waits for it.
    bool isImporting() const { return importing_; }
    // How often an import is merged off the main thread while the library keeps changing under it,
    // before it is merged on the main thread.
    static constexpr int kImportAttempts = 3;
    EditorMode editorMode() const { return editorMode_; }
    const SnippetScope& selectedScope() const { return selectedScope_; }
    SnippetSettingsPage selectedPage() const { return selectedPage_; }
    SnippetPackFilter packFilter() const { return packFilter_; }
    const std::string& packSearchText() const { return packSearchText_; }
    const std::string& groupNameInput() const { return groupNameInput_; }
    const std::string& snippetTitleInput() const { return snippetTitleInput_; }
    const std::string& snippetTextInput() const { return snippetTextInput_; }
    bool hasAppeared() const { return appeared_; }

    // The inputs the editor cards and the packs search write as the user types (no redraw).
    void setGroupNameInput(std::string text) { groupNameInput_ = std::move(text); }
    void setSnippetTitleInput(std::string text) { snippetTitleInput_ = std::move(text); }
    void setSnippetTextInput(std::string text) { snippetTextInput_ = std::move(text); }
    void setPackSearchText(std::string text);
    void setPackFilter(SnippetPackFilter filter);

    // Told after every change of the page's state or of the view model's published values.
    using ObserverId = std::uint64_t;
    ObserverId observe(std::function<void()> observer);
    void removeObserver(ObserverId id);

    // ---- Derived values -------------------------------------------------------------------------------
    // The group the page acts on: the selected group, pack groups included.
    std::optional<SnippetGroup> selectedGroup() const;
    bool isReadOnly() const { return viewModel->isPackGroupSelected(); }
    bool showsBackButton() const;
    std::optional<SnippetShortcut> defaultShortcutFor(const Uuid& snippetID) const;
    // The callbacks of a detail card for `snippet`: its edits go to the scope shown now, whatever the
    // selection is by the time they arrive.
    SnippetDetailCardModel::Callbacks detailCallbacks(const Snippet& snippet);
    // Queues a gone card's last commit on the main loop. It holds the view model, not this page.
    void scheduleDisappearCommit(std::function<void()> commit);

    // ---- Lifecycle ------------------------------------------------------------------------------------
    void pageDidAppear();
    // The user left the page (another page, the window closed): the recorder stops.
    void pageWillDisappear();
    void syncScopeWithSelection();
    // The group picker and the page picker.
    void setSelectedScope(const SnippetScope& scope);
    void setSelectedPage(SnippetSettingsPage page);

    // ---- Actions --------------------------------------------------------------------------------------
    void selectSnippet(const Uuid& id);
    void moveSnippet(std::int64_t from, std::int64_t to);
    void requestDeleteSnippet(const Uuid& id);
    void deleteShownSnippet();
    void startRecordingShortcut(const Uuid& snippetID);
    void clearShortcut(const Uuid& snippetID);
    void deleteSelectedGroup();
    void returnToList();
    void startNewSnippet();
    void submitNewSnippet();
    void startNewGroup();
    void submitNewGroup();
    void startRenameGroup(const SnippetGroup& group);
    void submitGroupRename();
    void requestDeleteGroup();
    // ---- Groups card, transfers and packs -------------------------------------------------------------
    std::vector<GroupPickerItem> groupPickerItems() const;
    // The entries of the group menu, built now.
    std::vector<GroupMenuEntry> groupMenu() const;
    // Each shows its outcome in the transfer alert: a new alert for a completed import, the one shared
    // failure alert for any failure, nothing for a completed export or a cancelled dialog. An export
    // larger than an import reads (kMaxArchiveFileSize) writes nothing and shows an alert saying so.
    void importGroupFromPanel();
    void importLibraryFromPanel();
    void exportGroupToPanel(const SnippetGroup& group);
    void exportLibraryToPanel();
    // The packs in their order that pass the filter and the search text.
    std::vector<SnippetPack> listedPacks() const;
    bool packMatchesFilter(SnippetPack pack) const;
    // Asks the store each time; nothing is cached.
    bool isPackEnabled(SnippetPack pack) const;
    void setPackEnabled(SnippetPack pack, bool enabled);

    // An alert closed by any button; `confirmed` for the destructive button of a confirmation.
    void closeAlert(SnippetPageAlert alert, bool confirmed = false);

  private:
    SnippetPageModel(std::shared_ptr<SettingsViewModel> viewModel, AppThemePreset theme,
                     std::shared_ptr<ShortcutRecording> recorder, Ports ports);
    void attach();
    void changed();
    // Shows the save alert when an accepted change could not be written.
    void note(const SnippetChange& change);
    void selectionDidChange();
    void scopeDidChange(const SnippetScope& scope);
    void pageDidChange(SnippetSettingsPage page);
    void importFromPanel(bool oneGroup);
    // An import under way off the main thread: the file, what the worker made of it, and how often the
    // merge was made.
    struct ImportJob {
        std::filesystem::path path;
        bool oneGroup = false;
        int attempts = 0;
        std::optional<StoreData> incoming;  // the decoded document
        std::optional<SnippetStore::PreparedImport> prepared;
        std::string failure;             // why there is nothing prepared
        std::function<void()> handOver;  // from Ports::prepareForLibrary, for `prepared`
    };
    // Reads and decodes the archive file; none, with why in `failure`, when it is refused.
    static std::optional<StoreData> decodeImportFile(const std::filesystem::path& path, bool oneGroup,
                                                     std::string& failure);
    void prepareImportInBackground(std::shared_ptr<ImportJob> job);
    void adoptPreparedImport(const std::shared_ptr<ImportJob>& job);
    void importCompleted(const SnippetImportSummary& summary, bool oneGroup);
    // Writes an exported archive; one the import would refuse for its size is not written, and the alert
    // says why.
    void writeExport(const std::filesystem::path& path, std::string_view bytes);
    // Logs why the import or export of `path` failed and shows the one alert every such failure shows.
    void transferFailed(std::string_view operation, const std::filesystem::path& path,
                        std::string_view reason);

    Ports ports_;
    bool showDeleteConfirm_ = false;
    bool showDeleteGroupConfirm_ = false;
    bool showGroupOperationError_ = false;
    bool showSnippetOperationError_ = false;
    bool showSaveFailedAlert_ = false;
    std::optional<TransferAlert> transferAlert_;
    bool importing_ = false;
    EditorMode editorMode_ = EditorMode::list;
    SnippetScope selectedScope_ = SnippetScope::root();
    SnippetSettingsPage selectedPage_ = SnippetSettingsPage::mySnippets;
    SnippetPackFilter packFilter_ = SnippetPackFilter::all;
    std::string packSearchText_;
    std::string groupNameInput_;
    std::string snippetTitleInput_;
    std::string snippetTextInput_;

    bool appeared_ = false;
    SettingsSelection lastSelection_;
    std::optional<Uuid> pendingDeleteSnippetID_;
    std::map<ObserverId, std::function<void()>> observers_;
    ObserverId lastObserverId_ = 0;
    std::vector<std::function<void()>> detach_;
};

}  // namespace corvane
