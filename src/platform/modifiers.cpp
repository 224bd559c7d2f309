/*
 * Tests four flag bits in a fixed order. For example, Shift|Control (0x60000) gives "Ctrl+Shift+",
 * while CapsLock and Function add nothing.
 */
#include "platform/modifiers.h"

namespace corvane {

std::string modifierDisplayPrefix(std::uint64_t flags) {
    std::string out;
    if (flags & ModifierFlag::Control) out += "Ctrl+";
    if (flags & ModifierFlag::Option) out += "Alt+";
    if (flags & ModifierFlag::Command) out += "Super+";
    if (flags & ModifierFlag::Shift) out += "Shift+";
    return out;
}

}  // namespace corvane
