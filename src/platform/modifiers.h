// Modifier-key flags with the bit values that stored shortcuts keep, and their Linux names.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

namespace ModifierFlag {
inline constexpr std::uint64_t CapsLock = 0x10000;
inline constexpr std::uint64_t Shift = 0x20000;
inline constexpr std::uint64_t Control = 0x40000;
inline constexpr std::uint64_t Option = 0x80000;    // Alt on Linux
inline constexpr std::uint64_t Command = 0x100000;  // Super on Linux
inline constexpr std::uint64_t Function = 0x800000;
// The flags that tell shortcuts apart.
inline constexpr std::uint64_t DeviceIndependentMask = Shift | Control | Option | Command;
}  // namespace ModifierFlag

// "Ctrl+Alt+Super+Shift+" style prefix for the flags that are set, in that order. Every place that shows
// a shortcut (menus, hints, the settings' rows, the log) writes it through this, so a chord reads the
// same wherever it is named: the open-menu default is "Super+Shift+V".
std::string modifierDisplayPrefix(std::uint64_t flags);

}  // namespace corvane
