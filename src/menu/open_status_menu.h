// The status menu while it is on screen: the work done when it opens and undone when it closes, option
// mode (Alt adds action submenus to the rows, Ctrl retitles them for edit-before-paste), the action
// submenus built on demand and warmed up in batches, and the shortcuts typed into the open menu.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/liveness.h"
#include "menu/status_menu_builder.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/menu.h"

namespace corvane {

class OpenStatusMenu {
  public:
    struct Ports {
        MainLoop& loop;
        EventMonitors& monitors;
        MenuPresenter& presenter;
        StatusMenuBuilder& builder;
    };
    struct Hooks {
        std::function<void()> recordMenuOpen;
        std::function<void()> checkPasteboard;
        std::function<void()> expireTimedPins;
        std::function<std::optional<RecentClipboardEntry>(const Uuid&)> recentEntry;
        std::function<const std::vector<Snippet>&()> rootSnippets;
        std::function<const std::vector<SnippetGroup>&()> groups;
        // A typed key (one lower-case character) with its modifiers; true when it pasted something.
        std::function<bool(const std::string&, std::uint64_t)> performMenuShortcut;
        // Gives the search row keyboard focus; none while the menu has no search row.
        std::function<void()> focusMenuSearchField;
    };
    // Where a mouse-down went, for the click handler of the custom panel.
    enum class ClickTarget { none, statusItem, panel, panelChild };
    struct CustomPanel {
        std::function<bool()> isShown;
        std::function<void()> close;
        // Receives the stamp of a close by the status item, for the panel's toggle; without it the stamp
        // is kept here.
        std::function<void(double uptime)> dismissedByStatusItem = nullptr;
    };

    OpenStatusMenu(Ports ports, Hooks hooks);

    // Menu delegate callbacks, for the status menu and every submenu.
    void menuWillOpen(Menu& menu);
    void menuDidClose(Menu& menu);
    void menuWillHighlight(Menu& menu, MenuItem* item);

    void installModifierFlagsMonitors();
    void removeModifierFlagsMonitors();
    void removeMenuShortcutMonitor();
    void updateOptionMode();
    void applyOptionModeChange(bool on, std::uint64_t flags);
    void applyOptionModeTitles(Menu& menu, std::uint64_t flags);
    std::optional<std::string> entryTitleSource(const MenuItem& item) const;
    void applyOptionModeToolTips(Menu& menu);
    void refreshHighlightedItems(Menu& menu);
    // Runs the block on the main loop, also while the menu tracks; nothing once this object is gone.
    void performOnMainRunLoop(std::function<void()> block);
    // A click while the custom panel is shown closes it unless it went to the panel or its children.
    void handleCustomMenuMouseDown(ClickTarget target, const CustomPanel& panel);
    std::optional<double> customMenuDismissedByStatusItemAt() const {
        return customMenuDismissedByStatusItemAt_;
    }

    // --- action submenus on demand (the builder's, shared with the custom panel)
    // A copy of the full row (with its action submenu) for a flat entry row of `menu`; built once per
    // opening and kept in the cache.
    MenuItemPtr hydrateActionSubmenu(const MenuItem& item, const Menu& menu) {
        return builder().hydrateActionSubmenu(item, menu);
    }
    void emptyAdvancedMenuItemCache() { builder().emptyAdvancedMenuItemCache(); }
    std::size_t advancedMenuItemCacheSize() const { return ports_.builder.advancedMenuItemCacheSize(); }
    int hydrationBuildCount() const { return ports_.builder.hydrationBuildCount(); }

    // --- placeholders, filling and warm-up
    void addPlaceholderSubmenus(Menu& menu);
    void removeEntrySubmenus(Menu& menu);
    void fillPlaceholderSubmenu(Menu& submenu);
    void hydrateAdvancedSubmenu(MenuItem& item, Menu& menu);
    void hydrateHighlightedEntryItems(Menu& menu);
    void scheduleSubmenuWarmUp();
    void warmUpAdvancedSubmenus(std::uint64_t generation);
    using WarmUpList = std::vector<std::pair<MenuPtr, MenuItemPtr>>;
    void collectWarmUpItems(const MenuPtr& menu, WarmUpList& list, std::size_t limit);
    void warmUpBatch(std::uint64_t generation, std::shared_ptr<std::size_t> cursor, std::size_t size,
                     std::shared_ptr<WarmUpList> list);

    // --- search
    // The field's action and its text-change notice. One edit of the field drives both; whichever comes
    // second finds the query unchanged. A notice from a field that is no longer the menu's is ignored.
    void menuSearchFieldAction(MenuSearchField& field);
    void controlTextDidChange(MenuSearchField* object);
    void menuSearchFieldEdited(MenuSearchField& field);
    // Applies the query to the open menu, brings option mode up to date and gives the field back the
    // focus; queued after each change of the query.
    void refreshMenuSearch();

    // --- the history
    // The history changed (a copy recorded, the load ended). An open menu whose rows say that the history
    // is loading takes the change in, as the panel takes every change in while shown; other open menus
    // keep their rows until they open again. One refresh follows a burst of changes.
    void historyChanged();

    // --- keys typed into the open menu: the event, or nothing when it was taken
    std::optional<KeyEvent> handleMenuKeyDown(const KeyEvent& event);

    std::uint64_t warmupGeneration() const { return warmupGeneration_; }
    bool hasPendingWarmup() const { return pendingWarmupWorkItem_ != nullptr; }
    bool hasModifierMonitors() const { return modifierFlagsMonitor_ || globalModifierFlagsMonitor_; }
    bool hasMenuShortcutMonitor() const { return menuShortcutMonitor_.has_value(); }
    const std::unordered_map<std::string, std::string>& suppressedMenuTooltipsByKey() const {
        return suppressedMenuTooltipsByKey_;
    }

    static constexpr double kWarmUpDelay = 0.14;
    static constexpr double kWarmUpBatchInterval = 0.01;
    static constexpr std::size_t kWarmUpLimit = 28;
    static constexpr std::size_t kWarmUpBatchSize = 4;

  private:
    StatusMenuBuilder& builder() { return ports_.builder; }
    Menu& rootMenu() { return *ports_.builder.menu(); }
    MenuPtr newSubmenu(const std::string& title) const;
    bool pickKeyEquivalent(Menu& menu, const std::string& key, std::uint64_t mods);
    // Return typed in the search field: the first result is picked, as the panel's search picks it.
    bool pickFirstSearchResult();
    void takeMenuSearchText(MenuSearchField& field);
    // Typed text that the menu's own key handling would take: into the field instead.
    bool routeTypingToSearchField(const KeyEvent& event);

    Ports ports_;
    Hooks hooks_;
    std::uint64_t warmupGeneration_ = 0;
    WorkItemPtr pendingWarmupWorkItem_;
    WorkItemPtr pendingHistoryRefresh_;
    std::unordered_map<std::string, std::string> suppressedMenuTooltipsByKey_;
    std::optional<MonitorToken> menuShortcutMonitor_;
    std::optional<MonitorToken> modifierFlagsMonitor_;
    std::optional<MonitorToken> globalModifierFlagsMonitor_;
    // Whether the entry rows' titles were last made for Ctrl held (the rows a build makes follow the
    // keys held as it starts).
    bool titlesShowControl_ = false;
    std::optional<double> customMenuDismissedByStatusItemAt_;
    Liveness liveness_;
};

}  // namespace corvane
