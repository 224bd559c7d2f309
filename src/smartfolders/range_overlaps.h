// A set of text ranges that answers whether a range shares a code unit with any of them in
// logarithmic time, so that testing every match of a long text against every link stays linear.
#pragma once

#include <vector>

#include "base/text_range.h"

namespace corvane {

class RangeOverlaps {
  public:
    // Any ranges, in any order, overlapping or not; empty ones are never intersected.
    explicit RangeOverlaps(std::vector<TextRange> ranges);

    // Whether `range` intersects one of the ranges (`TextRange::intersects`).
    bool intersectsAny(const TextRange& range) const;

  private:
    std::vector<TextRange> ranges_;      // the non-empty ranges, by location
    std::vector<std::size_t> reachEnd_;  // the largest end among ranges_[0...i]
};

}  // namespace corvane
