/*
 * Checks that RangeOverlaps, built once from a list of ranges, answers intersectsAny exactly as a
 * linear scan with TextRange::intersects would, both on random lists and on touching and empty
 * edge cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "smartfolders/range_overlaps.h"

namespace corvane {
namespace {

TEST(RangeOverlaps, AnswersAsComparingWithEveryRangeWould) {
    // Unsorted, overlapping, nested, touching and empty ranges.
    std::mt19937 random(14);
    std::uniform_int_distribution<std::size_t> location(0, 200);
    std::uniform_int_distribution<std::size_t> length(0, 30);
    for (int round = 0; round < 50; ++round) {
        std::vector<TextRange> ranges;
        for (int i = 0; i < 12; ++i) ranges.push_back({location(random), length(random)});
        const RangeOverlaps overlaps(ranges);
        // Ranges end at 230 at most, so probes starting up to 239 also reach past every range, and
        // length 0 checks empty probes.
        for (std::size_t at = 0; at < 240; ++at) {
            for (std::size_t len : {0, 1, 5, 40}) {
                const TextRange probe{at, len};
                const bool plain = std::any_of(ranges.begin(), ranges.end(),
                                               [&](const TextRange& r) { return r.intersects(probe); });
                ASSERT_EQ(overlaps.intersectsAny(probe), plain) << probe;
            }
        }
    }
}

TEST(RangeOverlaps, TouchingAndEmptyRangesDoNotIntersect) {
    const RangeOverlaps overlaps({{10, 5}, {20, 0}});
    EXPECT_FALSE(overlaps.intersectsAny({5, 5}));
    EXPECT_FALSE(overlaps.intersectsAny({15, 5}));
    EXPECT_TRUE(overlaps.intersectsAny({14, 1}));
    // {20, 0} is empty, so a probe covering 19 and 20 still misses it.
    EXPECT_FALSE(overlaps.intersectsAny({19, 2}));
    EXPECT_FALSE(overlaps.intersectsAny({12, 0}));
    EXPECT_FALSE(RangeOverlaps({}).intersectsAny({0, 100}));
}

}  // namespace
}  // namespace corvane
