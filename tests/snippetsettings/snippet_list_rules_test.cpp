#include "snippetsettings/snippet_list_rules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SnippetListRules, HeightCountsAnEmptyListAsOneRow) {
    const std::pair<std::size_t, int> cases[] = {{0, 72}, {1, 72}, {2, 128}, {3, 186}};
    for (const auto& [count, height] : cases) EXPECT_EQ(snippetListHeight(count), height) << count;
}

TEST(SnippetListRules, ADragMovesItsFirstSourceToItsPlaceAfterTheMove) {
    using Move = std::optional<std::pair<std::int64_t, std::int64_t>>;
    const struct {
        std::set<std::int64_t> sources;
        std::int64_t destination;
        Move move;
    } cases[] = {
        {{0}, 3, Move({0, 2})},                             // first below last
        {{2}, 0, Move({2, 0})},                             // last above first
        {{1}, 1, Move({1, 1})},                             // own place
        {{1}, 2, Move({1, 1})},                             // just below itself is its own place too
        {{1}, 3, Move({1, 2})}, {{2, 0}, 3, Move({0, 2})},  // only the first source moves
        {{}, 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(snippetMoveFor(c.sources, c.destination), c.move);
}

TEST(SnippetListRules, LeavingARowClearsOnlyItsOwnHighlightWhateverTheEventOrder) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    // Leave a, then enter b.
    EXPECT_EQ(hoverAfterEnter(hoverAfterLeave(a, a), b), b);
    // Enter b before a's leave arrives.
    EXPECT_EQ(hoverAfterLeave(hoverAfterEnter(a, b), a), b);
    EXPECT_EQ(hoverAfterLeave(std::nullopt, a), std::nullopt);
}

}  // namespace
}  // namespace corvane
