// The row a key equivalent typed into an open menu picks, as a native menu finds it: the first enabled,
// visible row with an action, depth first through the submenus, whose key equivalent is the key with
// exactly the modifiers held. The status menu and the custom panel, which mirrors it, share the rule.
#pragma once

#include <cstdint>
#include <string>

#include "platform/menu.h"

namespace corvane {

// `key` is one lower-case character; `modifiers` the device-independent flags held. None when no row
// has that key equivalent.
MenuItemPtr itemForKeyEquivalent(const Menu& menu, const std::string& key, std::uint64_t modifiers);

// The modifier keys the action of a row that its key equivalent picked reads as held: those held less
// the row's own chord. Ctrl held with a pick asks for the editor before the paste, but the Ctrl of a
// snippet recorded as Ctrl+Alt+S only names that snippet: its chord pastes it.
std::uint64_t modifiersBeyondKeyEquivalent(std::uint64_t held, const MenuItem& row);

}  // namespace corvane
