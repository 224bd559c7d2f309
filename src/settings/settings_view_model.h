// The observable state of the settings window: the page shown and the sidebar entry highlighted, a copy
// of the snippet library as the snippet pages show it, the snippet being edited and the appearance
// choices. It is also the only way the snippet pages change the library: each change goes to the store,
// then tells the application (so the status menu is rebuilt), then reloads the copy. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/published.h"
#include "base/uuid.h"
#include "platform/application.h"
#include "platform/update_provider.h"
#include "settings/settings_selection.h"
#include "settings/settings_sidebar_item.h"
#include "settings/support_preferences.h"
#include "snippets/snippet_scope.h"
#include "snippets/snippet_store.h"

namespace corvane {

class SettingsViewModel {
  public:
    using SidebarItem = SettingsSidebarItem;

    // What the view model needs of the application beyond the store.
    struct Services {
        // The appearance store the application owns (nothing cached, so every load reads anew).
        SupportPreferences& supportPreferences;
        // The system beep of a refused shortcut.
        Application& application;
        // Counts one created snippet in the achievement usage.
        std::function<void()> recordSnippetCreated;
    };

    // `onDataChanged` runs after every accepted change (the application rebuilds its menu and puts the
    // status item in its mode). Loads the appearance state once, then the snippets.
    SettingsViewModel(std::shared_ptr<SnippetStore> store, SettingsSelection selection,
                      std::shared_ptr<UpdateProvider> updateProvider, std::function<void()> onDataChanged,
                      Services services);
    SettingsViewModel(const SettingsViewModel&) = delete;
    SettingsViewModel& operator=(const SettingsViewModel&) = delete;

    const std::shared_ptr<SnippetStore> store;
    const std::function<void()> onDataChanged;
    const std::shared_ptr<UpdateProvider> updateProvider;

    Published<std::vector<SnippetGroup>> groups;
    Published<std::vector<Snippet>> rootSnippets;
    Published<SettingsSelection> selection;
    Published<SidebarItem> selectedSidebar;
    Published<std::optional<Uuid>> selectedSnippetID;
    Published<SupportState> supportState;

    // ---- Queries --------------------------------------------------------------------------------------
    // The groups the user made (no pack groups), in order.
    std::vector<SnippetGroup> userGroups() const;
    // The selection names a group that the store itself holds and that came from a snippet pack.
    bool isPackGroupSelected() const;
    // The root snippets for the root page, the group's snippets for a group page, else nothing.
    std::vector<Snippet> snippetsForCurrentScope() const;
    std::optional<Snippet> selectedSnippet() const;
    std::string selectionTitle() const;
    std::string selectionSubtitle() const;

    // ---- Selection and reload -------------------------------------------------------------------------
    void applySelection(const SettingsSelection& newSelection);
    void selectSidebarItem(const SidebarItem& item);
    // Copies the library again, then drops a selection whose group or snippet is gone.
    void reloadSnippets();

    // ---- Changes --------------------------------------------------------------------------------------
    // Each answers the store's outcome (true when accepted). An accepted change whose file could not be
    // written stays in memory and counts as accepted; saveFailed() tells the pages.
    SnippetChange createGroup(const std::string& name);
    SnippetChange renameGroup(const Uuid& id, const std::string& name);
    SnippetChange deleteGroup(const Uuid& id);
    SnippetChange createSnippet(const std::optional<std::string>& title, const std::string& text);
    SnippetChange moveSnippet(std::int64_t from, std::int64_t to);
    // In the scope of the current selection; refused on a page that is no snippet page.
    SnippetChange updateSnippetTitle(const Uuid& id, const std::string& title);
    SnippetChange updateSnippetText(const Uuid& id, const std::string& text);
    // In the given scope whatever the selection is now: an editor that commits after the selection
    // moved on still reaches the list it was showing.
    SnippetChange updateSnippetTitle(const SnippetScope& scope, const Uuid& id, const std::string& title);
    SnippetChange updateSnippetText(const SnippetScope& scope, const Uuid& id, const std::string& text);
    // The scope of the current selection: the root list, a group, or none on any other page.
    std::optional<SnippetScope> currentScope() const;
    // A refusal (a shortcut another snippet of the list has, a pack group, no snippet page) beeps.
    SnippetChange setSnippetShortcut(const Uuid& id, const std::optional<SnippetShortcut>& shortcut);
    SnippetChange deleteSnippet(const Uuid& id);
    // Publishes the choice, stores it over a fresh load (so a menu-bar icon chosen meanwhile stays) and
    // tells the application. No reload.
    void setHeroIconSet(HeroIconSetOption set);

  private:
    // The group of a group page; nothing for the root page and the other pages.
    std::optional<Uuid> scopeGroup() const;
    bool hasScope() const;
    // Runs the store operation of the scope, then notifies and reloads when accepted.
    SnippetChange updateSnippet(const std::function<SnippetChange()>& root,
                                const std::function<SnippetChange(const Uuid& groupID)>& group);
    SnippetChange notifyAndReloadIfAccepted(SnippetChange change);
    void notifyAndReload();

    Services services_;
};

}  // namespace corvane
