/*
 * Holds the state and actions of the snippet settings page, between the shared settings view
 * model, the shortcut recorder and the ports (dialogs, background, post, locale,
 * prepareForLibrary). make creates the model and then attach registers observers. These hold weak
 * pointers, and they redraw through changed or sync the scope through selectionDidChange. Actions
 * go to the view model or the store, and each SnippetChange goes through note, which can raise the
 * save-failed alert. An import runs in one go without a background port. Otherwise it is decoded
 * and merged on a worker and adopted on the main thread, merging again while the library keeps
 * changing.
 */
#include "snippetsettings/snippet_page_model.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

#include "platform/modifiers.h"
#include "snippetsettings/snippet_archive_files.h"
#include "snippetsettings/snippet_pack_search.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

// Anything but a group page with an id, including a group page without one, maps to the root
// scope.
SnippetScope scopeOfSelection(const SettingsSelection& selection) {
    if (selection.page == Page::group && selection.groupID) return SnippetScope::group(*selection.groupID);
    return SnippetScope::root();
}

}  // namespace

std::optional<SnippetShortcut> defaultSnippetShortcut(const std::vector<Snippet>& snippets, const Uuid& id) {
    const auto it =
        std::find_if(snippets.begin(), snippets.end(), [&](const Snippet& s) { return s.id == id; });
    if (it == snippets.end()) return std::nullopt;
    const auto position = it - snippets.begin();
    // Only the first nine places get a default: place 0 gives Command+"1", place 8 gives
    // Command+"9".
    if (position > 8) return std::nullopt;
    return SnippetShortcut{std::to_string(position + 1), ModifierFlag::Command};
}

std::shared_ptr<SnippetPageModel> SnippetPageModel::make(std::shared_ptr<SettingsViewModel> viewModel,
                                                         AppThemePreset theme,
                                                         std::shared_ptr<ShortcutRecording> recorder,
                                                         Ports ports) {
    std::shared_ptr<SnippetPageModel> model(
        new SnippetPageModel(std::move(viewModel), theme, std::move(recorder), std::move(ports)));
    // attach uses weak_from_this, which works only once a shared_ptr owns the model, so it cannot
    // run inside the constructor.
    model->attach();
    return model;
}

SnippetPageModel::SnippetPageModel(std::shared_ptr<SettingsViewModel> viewModel_, AppThemePreset theme_,
                                   std::shared_ptr<ShortcutRecording> recorder_, Ports ports)
    : viewModel(std::move(viewModel_)),
      theme(theme_),
      recorder(std::move(recorder_)),
      ports_(std::move(ports)),
      lastSelection_(viewModel->selection.get()) {}

SnippetPageModel::~SnippetPageModel() {
    // Each detach closure removes the observers that attach registered, on the view model and on
    // the recorder.
    for (auto& detach : detach_) detach();
    // A recorder left running would swallow every key the application receives.
    recorder->stop();
}

void SnippetPageModel::attach() {
    std::weak_ptr<SnippetPageModel> weak = weak_from_this();
    // The observers hold a weak pointer, so they do not keep the page alive and do nothing once it
    // is gone.
    auto redraw = [weak](const auto&) {
        if (auto self = weak.lock()) self->changed();
    };
    auto& vm = *viewModel;
    const auto groups = vm.groups.observe(redraw);
    const auto roots = vm.rootSnippets.observe(redraw);
    const auto snippet = vm.selectedSnippetID.observe(redraw);
    const auto support = vm.supportState.observe(redraw);
    // A selection change goes through selectionDidChange, which may also reset the scope and
    // editor mode, instead of a plain redraw.
    const auto selection = vm.selection.observe([weak](const SettingsSelection&) {
        if (auto self = weak.lock()) self->selectionDidChange();
    });
    const auto recording = recorder->observeRecording([weak](bool) {
        if (auto self = weak.lock()) self->changed();
    });
    // The view model outlives the page only through shared ownership; both are held here.
    detach_.push_back([vm = viewModel, groups, roots, snippet, support, selection] {
        vm->groups.removeObserver(groups);
        vm->rootSnippets.removeObserver(roots);
        vm->selectedSnippetID.removeObserver(snippet);
        vm->supportState.removeObserver(support);
        vm->selection.removeObserver(selection);
    });
    // The recorder observer is removed by a closure of its own, which keeps the recorder alive
    // until it runs.
    detach_.push_back([rec = recorder, recording] { rec->removeRecordingObserver(recording); });
}

SnippetPageModel::ObserverId SnippetPageModel::observe(std::function<void()> observer) {
    // Ids start at 1 and are never reused within one model.
    observers_.emplace(++lastObserverId_, std::move(observer));
    return lastObserverId_;
}

void SnippetPageModel::removeObserver(ObserverId id) {
    observers_.erase(id);
}

void SnippetPageModel::changed() {
    // The loop runs over a copy, so an observer may add or remove observers without upsetting the
    // iteration.
    auto observers = observers_;
    for (auto& [id, observer] : observers) observer();
}

void SnippetPageModel::note(const SnippetChange& change) {
    // Only a change that was accepted but not saved raises the alert; a refused change does
    // nothing here.
    if (change.accepted() && change.saveFailed()) {
        showSaveFailedAlert_ = true;
        changed();
    }
}

void SnippetPageModel::setPackSearchText(std::string text) {
    // Setting the same text again does not redraw.
    if (text == packSearchText_) return;
    packSearchText_ = std::move(text);
    changed();
}

void SnippetPageModel::setPackFilter(SnippetPackFilter filter) {
    if (filter == packFilter_) return;
    packFilter_ = filter;
    changed();
}

// ---- Derived values

std::optional<SnippetGroup> SnippetPageModel::selectedGroup() const {
    const auto& selection = viewModel->selection.get();
    if (selection.page != Page::group || !selection.groupID) return std::nullopt;
    // Returns a copy of the group whose id matches; an id that is no longer among the groups gives
    // none.
    for (const auto& group : viewModel->groups.get())
        if (group.id == *selection.groupID) return group;
    return std::nullopt;
}

bool SnippetPageModel::showsBackButton() const {
    return viewModel->selectedSnippet().has_value() || editorMode_ != EditorMode::list;
}

std::optional<SnippetShortcut> SnippetPageModel::defaultShortcutFor(const Uuid& snippetID) const {
    // The default comes from the snippet's place in the current scope's list, so reordering the
    // list moves defaults.
    return defaultSnippetShortcut(viewModel->snippetsForCurrentScope(), snippetID);
}

SnippetDetailCardModel::Callbacks SnippetPageModel::detailCallbacks(const Snippet& snippet) {
    // The scope is fixed when the callbacks are built, falling back to selectedScope_ when the
    // view model reports none.
    const SnippetScope scope = viewModel->currentScope().value_or(selectedScope_);
    const Uuid id = snippet.id;
    std::weak_ptr<SnippetPageModel> weak = weak_from_this();
    // The edits hold the view model itself: a card's last commit may run after the page is gone.
    auto report = [weak](const SnippetChange& change) {
        if (auto self = weak.lock()) self->note(change);
    };
    SnippetDetailCardModel::Callbacks callbacks;
    // The view model is held strongly so that a last commit still reaches the store after the page
    // is gone; only its report is dropped then.
    callbacks.onTitleChanged = [vm = viewModel, scope, id, report](const std::string& title) {
        report(vm->updateSnippetTitle(scope, id, title));
    };
    callbacks.onTextChanged = [vm = viewModel, scope, id, report](const std::string& text) {
        report(vm->updateSnippetText(scope, id, text));
    };
    // Actions that need the page do nothing once it is gone.
    callbacks.onDeleteTapped = [weak, id] {
        if (auto self = weak.lock()) self->requestDeleteSnippet(id);
    };
    callbacks.onRecordTapped = [weak, id] {
        if (auto self = weak.lock()) self->startRecordingShortcut(id);
    };
    callbacks.onClearShortcut = [weak, id] {
        if (auto self = weak.lock()) self->clearShortcut(id);
    };
    return callbacks;
}

void SnippetPageModel::scheduleDisappearCommit(std::function<void()> commit) {
    // Without a post port, the commit runs at once.
    if (ports_.post)
        ports_.post(std::move(commit));
    else
        commit();
}

// ---- Lifecycle

void SnippetPageModel::pageDidAppear() {
    // Refreshed first, so a selection that was already current is not taken later for a change.
    lastSelection_ = viewModel->selection.get();
    syncScopeWithSelection();
    // Set directly, so no pageDidChange runs, which would stop the recorder and clear the selected
    // snippet.
    if (viewModel->isPackGroupSelected()) selectedPage_ = SnippetSettingsPage::packs;
    // Set after the sync, so the first appearance adjusts the scope without scopeDidChange moving
    // the sidebar or clearing the snippet.
    appeared_ = true;
    changed();
}

void SnippetPageModel::pageWillDisappear() {
    recorder->stop();
}

void SnippetPageModel::syncScopeWithSelection() {
    setSelectedScope(scopeOfSelection(viewModel->selection.get()));
}

void SnippetPageModel::setSelectedScope(const SnippetScope& scope) {
    if (scope == selectedScope_) return;
    selectedScope_ = scope;
    // Before the page has appeared, the scope is only stored.
    if (appeared_) scopeDidChange(scope);
    changed();
}

void SnippetPageModel::setSelectedPage(SnippetSettingsPage page) {
    if (page == selectedPage_) return;
    selectedPage_ = page;
    if (appeared_) pageDidChange(page);
    changed();
}

void SnippetPageModel::selectionDidChange() {
    const auto current = viewModel->selection.get();
    // Another page of the window: this page is on its way out and must not pull the selection back.
    const bool snippetPage = current.page == Page::root || current.page == Page::group;
    if (appeared_ && snippetPage && current != lastSelection_) {
        lastSelection_ = current;
        syncScopeWithSelection();
        editorMode_ = EditorMode::list;
    }
    // Kept up to date even for changes that are ignored, so a later return to a snippet page
    // compares against the latest value.
    lastSelection_ = current;
    changed();
}

void SnippetPageModel::scopeDidChange(const SnippetScope& scope) {
    recorder->stop();
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::list;
    // A group scope selects that group in the sidebar; the root scope selects the root item.
    if (scope.groupID)
        viewModel->selectSidebarItem(SettingsSidebarItem::group(*scope.groupID));
    else
        viewModel->selectSidebarItem(SettingsSidebarItem::of(SettingsPageKind::root));
}

void SnippetPageModel::pageDidChange(SnippetSettingsPage page) {
    recorder->stop();
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::list;
    // Pack groups are not in the picker, so switching to My Snippets with a pack group selected
    // moves the sidebar to root.
    if (page == SnippetSettingsPage::mySnippets && viewModel->isPackGroupSelected())
        viewModel->selectSidebarItem(SettingsSidebarItem::of(SettingsPageKind::root));
}

// ---- Actions

void SnippetPageModel::selectSnippet(const Uuid& id) {
    viewModel->selectedSnippetID.set(id);
}

void SnippetPageModel::moveSnippet(std::int64_t from, std::int64_t to) {
    note(viewModel->moveSnippet(from, to));
}

void SnippetPageModel::requestDeleteSnippet(const Uuid& id) {
    pendingDeleteSnippetID_ = id;
    showDeleteConfirm_ = true;
    changed();
}

void SnippetPageModel::deleteShownSnippet() {
    // Without a pending id nothing is deleted, but the selected snippet is still cleared.
    if (pendingDeleteSnippetID_) note(viewModel->deleteSnippet(*pendingDeleteSnippetID_));
    pendingDeleteSnippetID_.reset();
    // Back to the list even when the store refused.
    viewModel->selectedSnippetID.set(std::nullopt);
}

void SnippetPageModel::startRecordingShortcut(const Uuid& snippetID) {
    std::weak_ptr<SnippetPageModel> weak = weak_from_this();
    // The snippet shown when recording began gets the shortcut; Escape hands over none and clears it.
    recorder->start([weak, vm = std::weak_ptr<SettingsViewModel>(viewModel),
                     snippetID](std::optional<SnippetShortcut> shortcut) {
        auto viewModel = vm.lock();
        if (!viewModel) return;
        const auto change = viewModel->setSnippetShortcut(snippetID, shortcut);
        if (auto self = weak.lock()) self->note(change);
    });
    changed();
}

void SnippetPageModel::clearShortcut(const Uuid& snippetID) {
    // Clearing is the same store call as recording, with no shortcut.
    note(viewModel->setSnippetShortcut(snippetID, std::nullopt));
}

void SnippetPageModel::deleteSelectedGroup() {
    if (auto group = selectedGroup()) note(viewModel->deleteGroup(group->id));
}

void SnippetPageModel::returnToList() {
    recorder->stop();
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::list;
    changed();
}

void SnippetPageModel::startNewSnippet() {
    snippetTitleInput_.clear();
    snippetTextInput_.clear();
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::createSnippet;
    changed();
}

void SnippetPageModel::submitNewSnippet() {
    // Only an empty title counts as none; blanks go on and the store titles the snippet from its text.
    const std::optional<std::string> title =
        snippetTitleInput_.empty() ? std::nullopt : std::optional<std::string>(snippetTitleInput_);
    const auto change = viewModel->createSnippet(title, snippetTextInput_);
    // A null change means the store refused; the inputs are kept so the user can correct them.
    if (!change) {
        showSnippetOperationError_ = true;
        changed();
        return;
    }
    snippetTitleInput_.clear();
    snippetTextInput_.clear();
    editorMode_ = EditorMode::list;
    changed();
    // note comes after the redraw and redraws again only when the save failed.
    note(change);
}

void SnippetPageModel::startNewGroup() {
    groupNameInput_.clear();
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::createGroup;
    changed();
}

void SnippetPageModel::submitNewGroup() {
    const auto change = viewModel->createGroup(groupNameInput_);
    if (!change) {
        showGroupOperationError_ = true;
        changed();
        return;
    }
    groupNameInput_.clear();
    editorMode_ = EditorMode::list;
    changed();
    note(change);
}

void SnippetPageModel::startRenameGroup(const SnippetGroup& group) {
    // The editor starts with the current name.
    groupNameInput_ = group.name;
    viewModel->selectedSnippetID.set(std::nullopt);
    editorMode_ = EditorMode::renameGroup;
    changed();
}

void SnippetPageModel::submitGroupRename() {
    // The rename applies to the group selected at submit time, not to the group passed to
    // startRenameGroup.
    const auto group = selectedGroup();
    if (!group) return;
    const auto change = viewModel->renameGroup(group->id, groupNameInput_);
    if (!change) {
        // The same words as a refused creation.
        showGroupOperationError_ = true;
        changed();
        return;
    }
    groupNameInput_.clear();
    editorMode_ = EditorMode::list;
    changed();
    note(change);
}

void SnippetPageModel::requestDeleteGroup() {
    showDeleteGroupConfirm_ = true;
    changed();
}

// ---- Groups card, transfers and packs

std::vector<GroupPickerItem> SnippetPageModel::groupPickerItems() const {
    // Straight from the published groups, which it filters itself: no copy of every group's snippets.
    return corvane::groupPickerItems(viewModel->groups.get());
}

std::vector<GroupMenuEntry> SnippetPageModel::groupMenu() const {
    return groupMenuEntries(selectedGroup(), viewModel->isPackGroupSelected());
}

void SnippetPageModel::transferFailed(std::string_view operation, const std::filesystem::path& path,
                                      std::string_view reason) {
    // The alert is one fixed text for every failure: the log is where the reason is kept.
    logError(logAreas::snippets,
             std::string(operation) + " " + path.string() + " failed: " + std::string(reason));
    transferAlert_ = TransferAlert::transferFailed();
    changed();
}

void SnippetPageModel::importGroupFromPanel() {
    importFromPanel(true);
}

void SnippetPageModel::importLibraryFromPanel() {
    importFromPanel(false);
}

std::optional<StoreData> SnippetPageModel::decodeImportFile(const std::filesystem::path& path, bool oneGroup,
                                                            std::string& failure) {
    const auto bytes = readArchiveFile(path, &failure);
    if (!bytes) return std::nullopt;
    try {
        return SnippetStore::decodeImport(*bytes, oneGroup);
    } catch (const std::exception& error) {
        failure = error.what();
        return std::nullopt;
    }
}

void SnippetPageModel::importFromPanel(bool oneGroup) {
    // importing_ blocks a second import while a background one runs; without a dialogs port
    // nothing is offered.
    if (!ports_.dialogs || importing_) return;
    const auto path = ports_.dialogs->chooseJsonFileToOpen();
    if (!path) return;
    if (!ports_.background) {
        std::string failure;
        auto incoming = decodeImportFile(*path, oneGroup, failure);
        if (!incoming) return transferFailed("import of", *path, failure);
        SnippetImportSummary summary;
        try {
            // Without a background port, reading, decoding and merging all run here on the calling
            // thread.
            summary = viewModel->store->importDecoded(std::move(*incoming), oneGroup);
        } catch (const std::exception& error) {
            return transferFailed("import of", *path, error.what());
        }
        return importCompleted(summary, oneGroup);
    }
    // A large archive takes a while to read, decode and merge: that runs off the main thread while the
    // page shows it is busy, and the merged library is taken in one step when it arrives. The model stays
    // alive until then, so an import the user asked for lands even when the page has closed meanwhile.
    importing_ = true;
    // Redraws so the page can show that it is busy before the work starts.
    changed();
    auto job = std::make_shared<ImportJob>();
    job->path = *path;
    job->oneGroup = oneGroup;
    prepareImportInBackground(std::move(job));
}

void SnippetPageModel::prepareImportInBackground(std::shared_ptr<ImportJob> job) {
    // Counted per preparation and compared with kImportAttempts in adoptPreparedImport.
    ++job->attempts;
    // Taken here, on the store's thread; the merge works on this copy.
    auto snapshot = viewModel->store->snapshot();
    // Whatever the worker holds of the page goes with the block it posts, so the page is let go on the
    // main thread.
    std::function<void()> arrived = [self = shared_from_this(), job] { self->adoptPreparedImport(job); };
    // The worker closure captures ports and the job, not the page; the page travels only inside
    // `arrived`.
    ports_.background([post = ports_.post, prepareForLibrary = ports_.prepareForLibrary, job,
                       snapshot = std::move(snapshot), arrived = std::move(arrived)]() mutable {
        // On a retry the document decoded the first time is reused, and only the merge runs again.
        if (!job->incoming) job->incoming = decodeImportFile(job->path, job->oneGroup, job->failure);
        if (job->incoming) {
            try {
                // The decoded document is kept for another try should the library change meanwhile.
                job->prepared =
                    SnippetStore::prepareImport(std::move(snapshot), *job->incoming, job->oneGroup);
                // prepareForLibrary runs on the worker; the handOver it returns runs on the main
                // thread just before the library is adopted.
                if (prepareForLibrary) job->handOver = prepareForLibrary(job->prepared->library);
            } catch (const std::exception& error) {
                job->failure = error.what();
            }
        }
        // Posted in every case, so `failure` reaches the main thread when preparation failed.
        post(std::move(arrived));
    });
}

void SnippetPageModel::adoptPreparedImport(const std::shared_ptr<ImportJob>& job) {
    // No prepared library means reading, decoding or merging failed, and `failure` holds the
    // reason.
    if (!job->prepared) {
        importing_ = false;
        return transferFailed("import of", job->path, job->failure);
    }
    std::optional<SnippetImportSummary> summary;
    try {
        // exchange empties handOver, so it runs at most once even when the job goes round again.
        if (job->handOver) std::exchange(job->handOver, nullptr)();
        // adoptImport returns false when the library changed after the snapshot was taken.
        if (viewModel->store->adoptImport(*job->prepared)) {
            summary = job->prepared->summary;
        } else if (job->attempts < kImportAttempts) {
            // The library changed while the import was merged: merge again into what it is now.
            job->prepared.reset();
            return prepareImportInBackground(job);
        } else {
            // A library that keeps changing under the merge takes it here, at once.
            summary = viewModel->store->importDecoded(std::move(*job->incoming), job->oneGroup);
        }
    } catch (const std::exception& error) {
        importing_ = false;
        // Every archive error, a library that could not be written included, leaves the library as it was.
        return transferFailed("import of", job->path, error.what());
    }
    // importing_ is cleared on every exit except a retry, which keeps the page busy.
    importing_ = false;
    importCompleted(*summary, job->oneGroup);
}

void SnippetPageModel::importCompleted(const SnippetImportSummary& summary, bool oneGroup) {
    if (viewModel->onDataChanged) viewModel->onDataChanged();
    viewModel->reloadSnippets();
    // After a one-group import, the new group is selected and the sidebar goes to the root item.
    if (oneGroup && summary.groupID) {
        viewModel->selection.set(SettingsSelection::group(*summary.groupID));
        viewModel->selectedSidebar.set(SettingsSidebarItem::of(SettingsPageKind::root));
    }
    transferAlert_ = TransferAlert::make(
        texts::settingsSnippetsImportCompleteTitle(),
        texts::settingsSnippetsImportCompleteFormat(summary.snippetCount, summary.groupCount));
    // Brings the scope in line with a selection the import may have changed.
    syncScopeWithSelection();
    changed();
}

void SnippetPageModel::exportGroupToPanel(const SnippetGroup& group) {
    if (!ports_.dialogs) return;
    const auto path = ports_.dialogs->chooseJsonFileToSave(proposedGroupArchiveName(group.name));
    if (!path) return;
    std::string bytes;
    try {
        bytes = viewModel->store->exportGroupArchive(group.id);
    } catch (const std::exception& error) {
        // The group went away while the dialog was open.
        return transferFailed("export to", *path, error.what());
    }
    writeExport(*path, bytes);
}

void SnippetPageModel::writeExport(const std::filesystem::path& path, std::string_view bytes) {
    // The import keeps its limit against hostile files, so a larger archive of ours could never be read
    // back: none is written, and the alert says why instead of leaving a file that only fails later.
    if (bytes.size() > kMaxArchiveFileSize) {
        logError(logAreas::snippets, "export to " + path.string() + " refused: the archive would be " +
                                         std::to_string(bytes.size()) + " bytes, more than the " +
                                         std::to_string(kMaxArchiveFileSize) + " bytes an import reads");
        // Rounded up: with a 16 MiB limit, 16 MiB plus one byte is reported as 17 against 16.
        constexpr std::uintmax_t kMegabyte = 1024 * 1024;
        const auto megabytes = static_cast<std::int64_t>((bytes.size() + kMegabyte - 1) / kMegabyte);
        transferAlert_ =
            TransferAlert::make(texts::settingsSnippetsExportTooLargeTitle(),
                                texts::settingsSnippetsExportTooLargeFormat(
                                    megabytes, static_cast<std::int64_t>(kMaxArchiveFileSize / kMegabyte)));
        changed();
        return;
    }
    // A write failure goes to the log and the generic transfer alert; success shows no alert.
    if (FileWriteResult written = writeArchiveFile(path, bytes); !written) {
        transferFailed("export to", path, written.reason);
    }
}

void SnippetPageModel::exportLibraryToPanel() {
    if (!ports_.dialogs) return;
    const auto path = ports_.dialogs->chooseJsonFileToSave(std::string(kLibraryArchiveName));
    if (!path) return;
    SnippetArchive archive;
    archive.rootSnippets = viewModel->store->rootSnippets();
    // The library export takes the store's own lists, not the view model's copies.
    archive.groups = viewModel->store->groups();  // pack groups too
    writeExport(*path, encodeSnippetArchive(archive));
}

bool SnippetPageModel::isPackEnabled(SnippetPack pack) const {
    return viewModel->store->enabledSnippetPacks().contains(pack);
}

bool SnippetPageModel::packMatchesFilter(SnippetPack pack) const {
    const bool passesFilter = packFilter_ == SnippetPackFilter::all || isPackEnabled(pack);
    const std::string query = trimmed(packSearchText_);
    if (query.empty()) return passesFilter;
    // The title is tried first; the description is searched only when the title does not match.
    // The query is trimmed before both.
    if (localizedTextContains(localizedTitle(pack), query, ports_.locale)) return passesFilter;
    return passesFilter && localizedTextContains(localizedDescription(pack), query, ports_.locale);
}

std::vector<SnippetPack> SnippetPageModel::listedPacks() const {
    std::vector<SnippetPack> packs;
    for (SnippetPack pack : kAllSnippetPacks)
        if (packMatchesFilter(pack)) packs.push_back(pack);
    return packs;
}

void SnippetPageModel::setPackEnabled(SnippetPack pack, bool enabled) {
    const auto change = viewModel->store->setSnippetPack(pack, enabled);
    // The view model reloads only for a change that came back; the page redraws either way.
    if (change) {
        if (viewModel->onDataChanged) viewModel->onDataChanged();
        viewModel->reloadSnippets();
    }
    changed();
    note(change);
}

void SnippetPageModel::closeAlert(SnippetPageAlert alert, bool confirmed) {
    // Each case clears only its own flag; a delete runs only when confirmed.
    switch (alert) {
        case SnippetPageAlert::deleteGroup:
            showDeleteGroupConfirm_ = false;
            if (confirmed) deleteSelectedGroup();
            break;
        case SnippetPageAlert::transfer:
            transferAlert_.reset();
            break;
        case SnippetPageAlert::groupError:
            showGroupOperationError_ = false;
            break;
        case SnippetPageAlert::snippetError:
            showSnippetOperationError_ = false;
            break;
        case SnippetPageAlert::saveFailed:
            showSaveFailedAlert_ = false;
            break;
        case SnippetPageAlert::deleteSnippet:
            showDeleteConfirm_ = false;
            if (confirmed) deleteShownSnippet();
            // The pending id is cleared on cancel too, so a later confirm cannot delete a snippet
            // chosen before.
            pendingDeleteSnippetID_.reset();
            break;
    }
    // One redraw after any alert closes, whichever it was.
    changed();
}

}  // namespace corvane
