#include "menu/status_menu_builder.h"

#include "platform/work_slots.h"

namespace corvane {

void StatusMenuBuilder::rebuildMenu() {
    if (hooks_.expireTimedPins) hooks_.expireTimedPins();
    if (hooks_.updateStatusItemIcon) hooks_.updateStatusItemIcon();
    menu_->removeAllItems();
}

void StatusMenuBuilder::removeMenuShortcutMonitor() {
    removeEventMonitor(monitors_, menuShortcutMonitor_);
}

void StatusMenuBuilder::removeModifierFlagsMonitors() {
    removeEventMonitor(monitors_, modifierFlagsMonitor_);
    removeEventMonitor(monitors_, globalModifierFlagsMonitor_);
}

}  // namespace corvane
