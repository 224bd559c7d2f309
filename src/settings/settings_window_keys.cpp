/*
 * Turns physical key codes in the settings window into actions. A plain key press recognises only
 * Escape. A chord first has its flags masked, must then equal Ctrl alone, and only then is its key
 * matched.
 */
#include "settings/settings_window_keys.h"

#include "platform/modifiers.h"

namespace corvane {

SettingsWindowKeyAction settingsWindowKeyDown(std::uint16_t keyCode) {
    return keyCode == SettingsWindowKey::Escape ? SettingsWindowKeyAction::close
                                                : SettingsWindowKeyAction::none;
}

SettingsWindowKeyAction settingsWindowKeyEquivalent(std::uint16_t keyCode, std::uint64_t modifierFlags) {
    // Equality is exact, so Ctrl+Shift+W or Ctrl+Super+C yield none.
    if ((modifierFlags & ModifierFlag::DeviceIndependentMask) != ModifierFlag::Control)
        return SettingsWindowKeyAction::none;
    switch (keyCode) {
        case SettingsWindowKey::W:
        case SettingsWindowKey::Period:
            return SettingsWindowKeyAction::close;
        case SettingsWindowKey::A:
            return SettingsWindowKeyAction::selectAll;
        case SettingsWindowKey::X:
            return SettingsWindowKeyAction::cut;
        case SettingsWindowKey::C:
            return SettingsWindowKeyAction::copy;
        case SettingsWindowKey::V:
            return SettingsWindowKeyAction::paste;
        default:
            return SettingsWindowKeyAction::none;
    }
}

}  // namespace corvane
