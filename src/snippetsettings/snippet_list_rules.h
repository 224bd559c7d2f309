// The rules of the snippet list card that need no display: its height, how a drag becomes one move,
// and which row stays highlighted as the pointer passes over rows.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "base/uuid.h"

namespace corvane {

inline constexpr int kSnippetRowHeight = 58;

// max(n × 58 + 12, 72), an empty list counting as one row.
int snippetListHeight(std::size_t count);

// A drag of `sources` dropped before position `destination` (counted before the move, n meaning after
// the last row) as the move of the first source: (from, to) with `to` its place after the move.
// Nothing for an empty set.
std::optional<std::pair<std::int64_t, std::int64_t>> snippetMoveFor(const std::set<std::int64_t>& sources,
                                                                    std::int64_t destination);

// The hovered row after the pointer entered or left the row of `rowID`: leaving clears only the row's
// own highlight.
std::optional<Uuid> hoverAfterEnter(const std::optional<Uuid>& hovered, const Uuid& rowID);
std::optional<Uuid> hoverAfterLeave(const std::optional<Uuid>& hovered, const Uuid& rowID);

}  // namespace corvane
