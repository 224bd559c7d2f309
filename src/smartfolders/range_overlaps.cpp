#include "smartfolders/range_overlaps.h"

#include <algorithm>

namespace corvane {

RangeOverlaps::RangeOverlaps(std::vector<TextRange> ranges) : ranges_(std::move(ranges)) {
    std::erase_if(ranges_, [](const TextRange& r) { return r.length == 0; });
    std::sort(ranges_.begin(), ranges_.end(),
              [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    reachEnd_.reserve(ranges_.size());
    std::size_t reach = 0;
    for (const TextRange& r : ranges_) {
        reach = std::max(reach, r.end());
        reachEnd_.push_back(reach);
    }
}

bool RangeOverlaps::intersectsAny(const TextRange& range) const {
    if (range.length == 0) return false;
    // The ranges that start before `range` ends; one of them intersects it when the furthest any of
    // them reaches lies beyond its start.
    const auto before =
        std::lower_bound(ranges_.begin(), ranges_.end(), range.end(),
                         [](const TextRange& r, std::size_t end) { return r.location < end; });
    if (before == ranges_.begin()) return false;
    return reachEnd_[static_cast<std::size_t>(before - ranges_.begin()) - 1] > range.location;
}

}  // namespace corvane
