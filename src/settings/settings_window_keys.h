// The keys of the settings window, by physical key position so they work under every keyboard layout:
// Escape closes; exactly Ctrl+W and Ctrl+period close; exactly Ctrl+A, X, C and V are the editing
// chords of the focused text field. Every other chord is left alone. (Super stays for the hot keys and
// menu shortcuts.)
#pragma once

#include <cstdint>

namespace corvane {

namespace SettingsWindowKey {
inline constexpr std::uint16_t A = 0;
inline constexpr std::uint16_t X = 7;
inline constexpr std::uint16_t C = 8;
inline constexpr std::uint16_t V = 9;
inline constexpr std::uint16_t W = 13;
inline constexpr std::uint16_t Period = 47;
inline constexpr std::uint16_t Escape = 53;
}  // namespace SettingsWindowKey

enum class SettingsWindowKeyAction { none, close, selectAll, cut, copy, paste };

// A key press no control took: Escape closes, whatever else is held.
SettingsWindowKeyAction settingsWindowKeyDown(std::uint16_t keyCode);
// A chord seen before the focused control: the modifier flags (ModifierFlag bits) are masked to Shift,
// Ctrl, Alt and Super (Caps Lock does not count) and must be exactly Ctrl.
SettingsWindowKeyAction settingsWindowKeyEquivalent(std::uint16_t keyCode, std::uint64_t modifierFlags);

}  // namespace corvane
