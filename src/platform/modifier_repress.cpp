/*
 * Keeps those lifted modifier codes that at least one physical keyboard's bitset still reports
 * down, in the order of `lifted`.
 */
#include "platform/modifier_repress.h"

#include <algorithm>

namespace corvane {

std::vector<std::uint8_t> modifiersToPressAgain(const std::vector<std::uint8_t>& lifted,
                                                const std::vector<KeyboardKeys>& physicalKeyboards) {
    std::vector<std::uint8_t> again;
    for (std::uint8_t code : lifted) {
        const auto holds = [code](const KeyboardKeys& keys) { return keys.test(code); };
        // With no keyboards, any_of is false for every code, so nothing is pressed again.
        if (std::any_of(physicalKeyboards.begin(), physicalKeyboards.end(), holds)) again.push_back(code);
    }
    return again;
}

}  // namespace corvane
