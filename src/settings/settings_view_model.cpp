/*
 * Keeps a published copy of the snippet library and the page selection for the settings window,
 * and sends every snippet edit through the store. When the store accepts a change, onDataChanged
 * runs first; then reloadSnippets copies the groups and root snippets again and drops a selection
 * that no longer fits. The selection and selectedSidebar move together, and a group page keeps the
 * root entry highlighted. Snippet edits act on the scope of the current page, either the root list
 * or one group, and are refused on any other page.
 */
#include "settings/settings_view_model.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "settings/settings_sidebar.h"
#include "snippets/snippet_text_rules.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

// Linear search that answers a pointer into the given vector, or null when no group has the id;
// the first match wins.
const SnippetGroup* findGroup(const std::vector<SnippetGroup>& groups, const Uuid& id) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const SnippetGroup& g) { return g.id == id; });
    return it == groups.end() ? nullptr : &*it;
}

}  // namespace

SettingsViewModel::SettingsViewModel(std::shared_ptr<SnippetStore> store_, SettingsSelection selection_,
                                     std::shared_ptr<UpdateProvider> updateProvider_,
                                     std::function<void()> onDataChanged_, Services services)
    : store(std::move(store_)),
      onDataChanged(std::move(onDataChanged_)),
      updateProvider(std::move(updateProvider_)),
      selection(std::move(selection_)),
      services_(std::move(services)) {
    supportState.set(services_.supportPreferences.load());
    selectedSidebar.set(SidebarItem::forSelection(selection.get()));
    // Runs last, so a starting selection of a group that the store no longer holds becomes the
    // root page before anything reads it.
    reloadSnippets();
}

// Keeps the stored order and leaves out every group that has a packID.
std::vector<SnippetGroup> SettingsViewModel::userGroups() const {
    std::vector<SnippetGroup> result;
    for (const auto& group : groups.get())
        if (!group.packID) result.push_back(group);
    return result;
}

// On any page other than a group page with an id, the answer is false without consulting the
// store.
bool SettingsViewModel::isPackGroupSelected() const {
    const auto id = scopeGroup();
    if (!id) return false;
    // The store itself, not the copy: a pack toggled since the last reload counts at once.
    const SnippetGroup* group = findGroup(store->groups(), *id);
    return group && group->packID.has_value();
}

std::optional<Uuid> SettingsViewModel::scopeGroup() const {
    const auto& current = selection.get();
    if (current.page != Page::group || !current.groupID) return std::nullopt;
    return current.groupID;
}

// Only the id is checked: a group page whose group has vanished still has a scope, and its snippet
// list is then empty.
bool SettingsViewModel::hasScope() const {
    return selection.get().page == Page::root || scopeGroup().has_value();
}

std::vector<Snippet> SettingsViewModel::snippetsForCurrentScope() const {
    if (selection.get().page == Page::root) return rootSnippets.get();
    if (auto id = scopeGroup()) {
        if (const SnippetGroup* group = findGroup(groups.get(), *id)) return group->snippets;
    }
    return {};
}

// Searches only the current scope, so an id that belongs to another list gives nothing.
std::optional<Snippet> SettingsViewModel::selectedSnippet() const {
    const auto& id = selectedSnippetID.get();
    if (!id) return std::nullopt;
    for (const auto& snippet : snippetsForCurrentScope())
        if (snippet.id == *id) return snippet;
    return std::nullopt;
}

// A group page passes its scope group. If that id is missing or no longer matches a group,
// sidebarItemTitle gives the "no groups" text.
std::string SettingsViewModel::selectionTitle() const {
    const Page page = selection.get().page;
    return sidebarItemTitle(page == Page::group ? SidebarItem{page, scopeGroup()} : SidebarItem::of(page),
                            groups.get());
}

std::string SettingsViewModel::selectionSubtitle() const {
    switch (selection.get().page) {
        case Page::general:
            return texts::settingsGeneralDescription();
        case Page::clipboard:
            return texts::settingsClipboardDescription();
        case Page::translation:
            return texts::settingsTranslationDescription();
        case Page::shortcuts:
            return texts::settingsShortcutsDescription();
        case Page::appearance:
            return texts::settingsAppearanceDescription();
        case Page::privacy:
            return texts::settingsPrivacyDescription();
        case Page::smartFolders:
            return texts::settingsSmartFoldersDescription();
        case Page::achievements:
            return texts::achievementsSubtitle();
        case Page::root:
            return texts::settingsRootDescription();
        // A group page whose group is missing from the copy gets an empty subtitle.
        case Page::group: {
            const auto id = scopeGroup();
            const SnippetGroup* group = id ? findGroup(groups.get(), *id) : nullptr;
            // The name is an argument of the format, never a format itself.
            return group ? texts::settingsGroupDescriptionFormat(group->name) : std::string();
        }
        case Page::feedback:
            return texts::feedbackDescription();
        case Page::about:
            return texts::aboutDescription();
    }
    return {};
}

// The reload comes last. If the new selection names a group that is gone, the reload turns it into
// the root page.
void SettingsViewModel::applySelection(const SettingsSelection& newSelection) {
    selection.set(newSelection);
    selectedSnippetID.set(std::nullopt);
    selectedSidebar.set(SidebarItem::forSelection(newSelection));
    reloadSnippets();
}

// Unlike applySelection, this does not reload. A group entry without an id falls through and
// selects the group page with no group, which has no scope.
void SettingsViewModel::selectSidebarItem(const SidebarItem& item) {
    selectedSnippetID.set(std::nullopt);
    if (item.item == SettingsPageKind::group && item.groupID) {
        selection.set(SettingsSelection::group(*item.groupID));
        selectedSidebar.set(SidebarItem::of(SettingsPageKind::root));
        return;
    }
    selection.set(SettingsSelection::of(item.item));
    selectedSidebar.set(item);
}

// The order matters. The copy is refreshed first, the page is checked against it next, and the
// snippet selection is checked last against the possibly redirected scope. For example, if group X
// is deleted while shown, the page becomes root, and a snippet of X that was selected is cleared
// because the root list lacks it.
void SettingsViewModel::reloadSnippets() {
    rootSnippets.set(store->rootSnippets());
    groups.set(store->groups());
    if (auto id = scopeGroup(); id && !findGroup(groups.get(), *id)) {
        selection.set(SettingsSelection::of(Page::root));
        selectedSidebar.set(SidebarItem::of(SettingsPageKind::root));
    }
    if (const auto& id = selectedSnippetID.get()) {
        const auto scope = snippetsForCurrentScope();
        if (std::none_of(scope.begin(), scope.end(), [&](const Snippet& s) { return s.id == *id; }))
            selectedSnippetID.set(std::nullopt);
    }
}

// The application is told before the copy is refreshed.
void SettingsViewModel::notifyAndReload() {
    if (onDataChanged) onDataChanged();
    reloadSnippets();
}

// A refused change skips both the notification and the reload and is handed back unchanged.
SnippetChange SettingsViewModel::notifyAndReloadIfAccepted(SnippetChange change) {
    if (!change) return change;
    // The change is in memory and the menus show it; only the file lags behind (the store logged why).
    if (change.saveFailed()) logLine(logAreas::settings, "a snippet change was kept but could not be saved");
    notifyAndReload();
    return change;
}

// The early return leaves the selection untouched on refusal. After an accepted create, the first
// group whose name equals the trimmed input (by groupNamesEqual) becomes the page shown. If no
// group matches, the page stays as it was.
SnippetChange SettingsViewModel::createGroup(const std::string& name) {
    const auto change = store->createGroup(name);
    if (!change) return change;
    notifyAndReloadIfAccepted(change);
    const std::string wanted = trimmed(name);
    for (const auto& group : groups.get()) {
        if (groupNamesEqual(group.name, wanted)) {
            selection.set(SettingsSelection::group(group.id));
            selectedSidebar.set(SidebarItem::of(SettingsPageKind::root));
            break;
        }
    }
    return change;
}

// The selection stays on the renamed group; only the highlight is set again to the root entry.
SnippetChange SettingsViewModel::renameGroup(const Uuid& id, const std::string& name) {
    const auto change = notifyAndReloadIfAccepted(store->renameGroup(id, name));
    if (change && scopeGroup() == id) selectedSidebar.set(SidebarItem::of(SettingsPageKind::root));
    return change;
}

SnippetChange SettingsViewModel::deleteGroup(const Uuid& id) {
    // This must be read before the store call: the reload inside drops a vanished group's
    // selection, so afterwards scopeGroup() could no longer tell.
    const bool wasSelected = scopeGroup() == id;
    const auto change = notifyAndReloadIfAccepted(store->deleteGroup(id));
    if (change && wasSelected) {
        selection.set(SettingsSelection::of(Page::root));
        selectedSidebar.set(SidebarItem::of(SettingsPageKind::root));
    }
    return change;
}

// Refused off snippet pages without reaching the store. The achievement counts only accepted
// creations and is recorded before the application is told.
SnippetChange SettingsViewModel::createSnippet(const std::optional<std::string>& title,
                                               const std::string& text) {
    if (!hasScope()) return SnippetChange::refused();
    const auto group = scopeGroup();
    const auto change =
        group ? store->addGroupSnippet(text, title, *group) : store->addRootSnippet(text, title);
    if (!change) return change;
    if (services_.recordSnippetCreated) services_.recordSnippetCreated();
    notifyAndReloadIfAccepted(change);
    // The store puts a new snippet first.
    const auto scope = snippetsForCurrentScope();
    selectedSnippetID.set(scope.empty() ? std::nullopt : std::optional<Uuid>(scope.front().id));
    return change;
}

SnippetChange SettingsViewModel::moveSnippet(std::int64_t from, std::int64_t to) {
    // A move onto the same index is refused without calling the store. The indices are passed on
    // as given.
    if (from == to || !hasScope()) return SnippetChange::refused();
    const auto group = scopeGroup();
    return notifyAndReloadIfAccepted(group ? store->moveGroupSnippet(*group, from, to)
                                           : store->moveRootSnippet(from, to));
}

// A group page runs the group closure with its id; the root page runs the root closure.
SnippetChange SettingsViewModel::updateSnippet(const std::function<SnippetChange()>& root,
                                               const std::function<SnippetChange(const Uuid&)>& group) {
    if (!hasScope()) return SnippetChange::refused();
    const auto groupID = scopeGroup();
    return notifyAndReloadIfAccepted(groupID ? group(*groupID) : root());
}

std::optional<SnippetScope> SettingsViewModel::currentScope() const {
    if (!hasScope()) return std::nullopt;
    const auto group = scopeGroup();
    return group ? SnippetScope::group(*group) : SnippetScope::root();
}

// These two forward to the scope overloads below, using the scope of the page shown now.
SnippetChange SettingsViewModel::updateSnippetTitle(const Uuid& id, const std::string& title) {
    const auto scope = currentScope();
    return scope ? updateSnippetTitle(*scope, id, title) : SnippetChange::refused();
}

SnippetChange SettingsViewModel::updateSnippetText(const Uuid& id, const std::string& text) {
    const auto scope = currentScope();
    return scope ? updateSnippetText(*scope, id, text) : SnippetChange::refused();
}

SnippetChange SettingsViewModel::updateSnippetTitle(const SnippetScope& scope, const Uuid& id,
                                                    const std::string& title) {
    return notifyAndReloadIfAccepted(scope.groupID ? store->updateGroupSnippetTitle(*scope.groupID, id, title)
                                                   : store->updateRootSnippetTitle(id, title));
}

SnippetChange SettingsViewModel::updateSnippetText(const SnippetScope& scope, const Uuid& id,
                                                   const std::string& text) {
    return notifyAndReloadIfAccepted(scope.groupID ? store->updateGroupSnippetText(*scope.groupID, id, text)
                                                   : store->updateRootSnippetText(id, text));
}

SnippetChange SettingsViewModel::setSnippetShortcut(const Uuid& id,
                                                    const std::optional<SnippetShortcut>& shortcut) {
    const auto change = updateSnippet(
        [&] { return store->setRootSnippetShortcut(id, shortcut); },
        [&](const Uuid& groupID) { return store->setGroupSnippetShortcut(groupID, id, shortcut); });
    // Every refusal beeps, including the refusal for having no snippet page, which never reaches
    // the store.
    if (!change) services_.application.beep();
    return change;
}

SnippetChange SettingsViewModel::deleteSnippet(const Uuid& id) {
    return updateSnippet([&] { return store->deleteRootSnippet(id); },
                         [&](const Uuid& groupID) { return store->deleteGroupSnippet(groupID, id); });
}

// The published copy changes first so the page updates at once. The saved value starts from a
// fresh load, so other fields saved meanwhile are kept.
void SettingsViewModel::setHeroIconSet(HeroIconSetOption set) {
    auto published = supportState.get();
    published.selectedHeroIconSet = set;
    supportState.set(published);
    auto stored = services_.supportPreferences.load();
    stored.selectedHeroIconSet = set;
    services_.supportPreferences.save(stored);
    if (onDataChanged) onDataChanged();
}

}  // namespace corvane
