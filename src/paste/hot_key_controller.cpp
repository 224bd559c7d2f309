#include "paste/hot_key_controller.h"

namespace corvane {

HotKeyController::HotKeyController(MainLoop& loop, UserDefaults& defaults, EventMonitors& monitors)
    : loop_(loop), defaults_(defaults), monitors_(monitors) {}

void HotKeyController::registerHotKeys() {
    unregisterHotKeys();
}

void HotKeyController::unregisterHotKeys() {}

}  // namespace corvane
