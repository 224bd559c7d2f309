/*
 * Finds the row a typed key equivalent picks by a depth-first walk, and works out which held
 * modifiers are left for that row's action.
 */
#include "menu/menu_key_equivalents.h"

#include "base/text.h"
#include "platform/modifiers.h"

namespace corvane {

MenuItemPtr itemForKeyEquivalent(const Menu& menu, const std::string& key, std::uint64_t modifiers) {
    for (const auto& item : menu.items()) {
        // A row is tested before its submenu, so a parent row that matches wins over its children;
        // masks compare exactly on device-independent bits.
        if (item->isEnabled() && !item->isHidden() && !item->keyEquivalent().empty() && item->action() &&
            lowercased(item->keyEquivalent()) == key &&
            (item->keyEquivalentModifierMask() & ModifierFlag::DeviceIndependentMask) == modifiers)
            return item;
        if (item->submenu())
            if (auto picked = itemForKeyEquivalent(*item->submenu(), key, modifiers)) return picked;
    }
    return nullptr;
}

std::uint64_t modifiersBeyondKeyEquivalent(std::uint64_t held, const MenuItem& row) {
    // Clears the row's chord from the held flags: Ctrl+Shift held on a Shift row leaves Ctrl.
    return held & ~(row.keyEquivalentModifierMask() & ModifierFlag::DeviceIndependentMask);
}

}  // namespace corvane
