#include "capture/reads_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

ReadAhead readTelling(CaptureOutcome::Kind kind) {
    ReadAhead read;
    read.outcome.kind = kind;
    return read;
}

std::vector<std::int64_t> countsOf(const ReadsAheadHanded& handed) {
    std::vector<std::int64_t> counts;
    for (const auto& [count, read] : handed) counts.push_back(count);
    return counts;
}

// A step for change 5, with reads of 3, 5 and 7 kept: the older one is handed over, the later one stays
// for its own step, and the step's own read is taken only where it told something.
TEST(ReadsAheadTest, AStepTakesTheReadsUpToItsChangeAndItsOwnReadOnlyWhereItToldSomething) {
    using Kind = CaptureOutcome::Kind;
    struct Case {
        bool readIt;
        Kind own;
        std::vector<std::int64_t> handed;
        bool ownTaken;
    };
    const Case cases[] = {
        {true, Kind::clip, {3}, true},
        {true, Kind::concealed, {3}, true},
        {true, Kind::dataLate, {3}, true},
        // Told nothing: the step reads the change again.
        {true, Kind::unanswered, {3}, false},
        {true, Kind::ownerChanged, {3}, false},
        {true, Kind::superseded, {3}, false},
        // A step that only collects hands its own change over with the older ones.
        {false, Kind::clip, {3, 5}, false},
        {false, Kind::unanswered, {3, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "readIt " << c.readIt << ", kind " << static_cast<int>(c.own));
        ReadsAhead reads(1);
        for (std::int64_t count : {3, 5, 7}) {
            ASSERT_TRUE(reads.claim(count));
            reads.keep(count, readTelling(count == 5 ? c.own : Kind::clip));
        }
        auto taken = reads.takeUpTo(5, c.readIt);
        EXPECT_EQ(countsOf(taken.handed), c.handed);
        EXPECT_EQ(taken.own.has_value(), c.ownTaken);
        if (taken.own) {
            EXPECT_EQ(taken.own->kind, c.own);
        }
        // The step's change is gone either way; the later one waits for its own step.
        EXPECT_EQ(reads.find(5), nullptr);
        EXPECT_NE(reads.find(7), nullptr);
        EXPECT_EQ(countsOf(reads.takeAll()), std::vector<std::int64_t>{7});
    }
}

TEST(ReadsAheadTest, AChangeIsReadOnceOnTheQueueAndTheLaunchChangeOnlyForItsText) {
    ReadsAhead reads(4);
    // The change found at launch is no copy of this session: never read ahead, read for its text alone.
    EXPECT_FALSE(reads.claim(4));
    EXPECT_TRUE(reads.isLaunchChange(4));
    EXPECT_FALSE(reads.isLaunchChange(5));
    // A step's own read counts: a read ahead of that change, or an older one, comes too late.
    reads.noteStepRead(6);
    EXPECT_FALSE(reads.claim(5));
    EXPECT_FALSE(reads.claim(6));
    EXPECT_TRUE(reads.claim(7));
    EXPECT_FALSE(reads.claim(7));
}

// The watch started at a later change than the one found at construction (a copy made while the history
// loaded): that change is the launch's, whether its text was read before the start or not.
TEST(ReadsAheadTest, AChangeAdoptedAtTheWatchsStartIsTheLaunchChange) {
    struct Case {
        const char* name;
        bool textReadBeforeTheStart;
    };
    for (const Case c : {Case{"text not read yet", false}, Case{"text read before the start", true}}) {
        SCOPED_TRACE(c.name);
        ReadsAhead reads(4);
        if (c.textReadBeforeTheStart) {
            ASSERT_TRUE(reads.claim(5));
            reads.keep(5, readTelling(CaptureOutcome::Kind::clip));
        }
        reads.adoptLaunchChange(5);
        EXPECT_FALSE(reads.claim(5));
        EXPECT_EQ(reads.find(5), nullptr);
        EXPECT_TRUE(reads.isLaunchChange(5));
        EXPECT_FALSE(reads.isLaunchChange(4));
        // The next copy's step hands nothing over but its own read.
        ASSERT_TRUE(reads.claim(6));
        reads.keep(6, readTelling(CaptureOutcome::Kind::clip));
        EXPECT_EQ(countsOf(reads.takeUpTo(6, false).handed), std::vector<std::int64_t>{6});
    }
}

TEST(ReadsAheadTest, PastTheCapTheOldestReadsAreGivenUp) {
    ReadsAhead reads(0);
    const auto made = static_cast<std::int64_t>(ReadsAhead::kKept) + 3;
    for (std::int64_t count = 1; count <= made; ++count) {
        ASSERT_TRUE(reads.claim(count));
        reads.keep(count, readTelling(CaptureOutcome::Kind::clip));
        reads.capKept();
    }
    const auto kept = countsOf(reads.takeAll());
    ASSERT_EQ(kept.size(), ReadsAhead::kKept);
    EXPECT_EQ(kept.front(), 4);
    EXPECT_EQ(kept.back(), made);
}

}  // namespace
}  // namespace corvane
