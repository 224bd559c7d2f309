#include "paste/keyboard_layouts.h"

namespace corvane {

KeyboardLayouts::KeyboardLayouts(UserDefaults& defaults) : defaults_(defaults) {}

void KeyboardLayouts::loadKeyboardLayoutMaps() {
    if (didLoadKeyboardLayoutMapsThisLaunch_) return;
    didLoadKeyboardLayoutMapsThisLaunch_ = true;
    keyboardLayoutMapsCache_.clear();
}

}  // namespace corvane
