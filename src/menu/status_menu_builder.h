// Builds the status menu. Today a rebuild expires timed pins, refreshes the status item's icon and leaves
// the menu empty; no monitor is installed yet, so removing them finds nothing to remove.
#pragma once

#include <functional>
#include <optional>

#include "platform/event_monitors.h"
#include "platform/menu.h"

namespace corvane {

enum class MenuVariant { main, pasteHotKey };

class StatusMenuBuilder {
  public:
    struct Hooks {
        std::function<void()> expireTimedPins;
        std::function<void()> updateStatusItemIcon;
    };
    StatusMenuBuilder(MenuPtr menu, EventMonitors& monitors, Hooks hooks)
        : menu_(std::move(menu)), monitors_(monitors), hooks_(std::move(hooks)) {}

    void rebuildMenu();
    // The open menu's key monitor for its shortcuts.
    void removeMenuShortcutMonitor();
    // The open menu's modifier-flag monitors and timer.
    void removeModifierFlagsMonitors();

    const MenuPtr& menu() const { return menu_; }
    bool rootMenuIsOpen() const { return rootMenuIsOpen_; }
    MenuVariant currentMenuVariant() const { return currentMenuVariant_; }

  private:
    MenuPtr menu_;
    EventMonitors& monitors_;
    Hooks hooks_;
    std::optional<MonitorToken> menuShortcutMonitor_;
    std::optional<MonitorToken> modifierFlagsMonitor_;
    std::optional<MonitorToken> globalModifierFlagsMonitor_;
    bool rootMenuIsOpen_ = false;
    MenuVariant currentMenuVariant_ = MenuVariant::main;
};

}  // namespace corvane
