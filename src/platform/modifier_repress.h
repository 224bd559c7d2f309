// Which modifier keys lifted for a typed chord go down again afterwards: only those a physical keyboard
// still holds, so that no modifier stays down once the user has let go of it.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace corvane {

// The keys one keyboard has down, by key code.
using KeyboardKeys = std::bitset<256>;

// The lifted key codes to press again: those some physical keyboard still has down. Only the very code
// counts: a code pressed again in place of another would stay down when the user lets go of the other.
// No keyboard state at all (none could be read) presses nothing again: a key the user really holds sends
// its own press, while a modifier pressed for them would stay stuck.
std::vector<std::uint8_t> modifiersToPressAgain(const std::vector<std::uint8_t>& lifted,
                                                const std::vector<KeyboardKeys>& physicalKeyboards);

}  // namespace corvane
