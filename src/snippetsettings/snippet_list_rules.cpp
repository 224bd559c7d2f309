/*
 * Computes layout and pointer rules for the snippet list as pure functions, with no state of their
 * own.
 */
#include "snippetsettings/snippet_list_rules.h"

#include <algorithm>

namespace corvane {

int snippetListHeight(std::size_t count) {
    const auto rows = static_cast<int>(std::max<std::size_t>(count, 1));
    // Zero rows count as one: 58 + 12 = 70, raised to 72; three rows give 186.
    return std::max(rows * kSnippetRowHeight + 12, 72);
}

std::optional<std::pair<std::int64_t, std::int64_t>> snippetMoveFor(const std::set<std::int64_t>& sources,
                                                                    std::int64_t destination) {
    if (sources.empty()) return std::nullopt;
    const std::int64_t from = *sources.begin();
    // Moving down leaves a gap behind the source: from 1 dropped before 4 lands at 3, while from 3
    // dropped before 1 lands at 1.
    return std::pair{from, from < destination ? destination - 1 : destination};
}

std::optional<Uuid> hoverAfterEnter(const std::optional<Uuid>&, const Uuid& rowID) {
    // The row just entered always becomes the hovered row, whatever was hovered before.
    return rowID;
}

std::optional<Uuid> hoverAfterLeave(const std::optional<Uuid>& hovered, const Uuid& rowID) {
    if (hovered == rowID) return std::nullopt;
    return hovered;
}

}  // namespace corvane
