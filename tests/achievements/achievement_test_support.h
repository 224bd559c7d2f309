// What the achievement tests share: a definition by its identifier, the largest count, and bytes of a
// text.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "achievements/achievement_definition.h"
#include "base/bytes.h"

namespace corvane::testing {

inline constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// The table's row for an identifier the table has.
inline const CorvaneAchievementDefinition& row(const std::string& id) {
    return *CorvaneAchievementDefinition::find(id);
}

inline Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace corvane::testing
