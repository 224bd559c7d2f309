/*
 * Tests the simulated main loop and serial queue. The loop keeps a virtual wall clock and uptime
 * that move only through advance(). advance() runs due blocks in due-time order and then posting
 * order, with the clock set to each block's due time. runPending() runs only blocks that are
 * already due. The tests cover cancellable work items, repeating timers, posts from other threads,
 * and a serial queue that runs its blocks only when drained. runInBackground joins the two: it
 * does its work on the queue and hands the result back through the loop.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"

namespace corvane {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pointwise;

// Seconds since the loop started, as seen by a block when it runs.
double elapsed(const SimMainLoop& loop) {
    // Subtracts the loop's starting uptime, so a block that runs before any advance sees 0, and
    // one due after postAfter(0.05) sees 0.05.
    return loop.uptime() - SimMainLoop::kStartUptime;
}

TEST(SimMainLoopTest, ClockStartsAtFixedPointsAndAdvances) {
    SimMainLoop loop;
    EXPECT_EQ(loop.now(), Date::fromSecondsSinceReferenceDate(787000000));
    EXPECT_DOUBLE_EQ(loop.uptime(), 1000.0);

    // advance moves both clocks by the same amount: the wall clock from 787000000 to 787000002.5,
    // and uptime from 1000 to 1002.5.
    loop.advance(2.5);
    EXPECT_EQ(loop.now(), Date::fromSecondsSinceReferenceDate(787000002.5));
    EXPECT_DOUBLE_EQ(loop.uptime(), 1002.5);

    // The wall clock can jump; uptime does not.
    loop.setNow(Date::fromSecondsSinceReferenceDate(100));
    EXPECT_EQ(loop.now(), Date::fromSecondsSinceReferenceDate(100));
    EXPECT_DOUBLE_EQ(loop.uptime(), 1002.5);
    // After the jump, advance continues from the new wall time (100 to 101), and uptime keeps its
    // own count.
    loop.advance(1);
    EXPECT_EQ(loop.now(), Date::fromSecondsSinceReferenceDate(101));
}

TEST(SimMainLoopTest, RunsByDueTimeThenPostingOrderWithTheClockAtEachDueTime) {
    SimMainLoop loop;
    std::vector<std::pair<std::string, double>> runs;
    // The returned block captures name by value but runs and loop by reference, so it stores each
    // run with the elapsed time at the moment it ran.
    auto record = [&](std::string name) { return [&, name] { runs.emplace_back(name, elapsed(loop)); }; };

    loop.postAfter(0.1, record("late-1"));
    loop.post(record("posted-1"));
    loop.postAfter(0.05, record("soon"));
    loop.postAfter(0.1, record("late-2"));
    loop.post(record("posted-2"));
    loop.postAfter(0, record("zero-delay"));

    // No time passes here, so only the three blocks due now run, in posting order. postAfter(0)
    // counts as due now. The 0.05 block and the two 0.1 blocks stay pending.
    loop.runPending();
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, double>>{
                        {"posted-1", 0}, {"posted-2", 0}, {"zero-delay", 0}}));
    EXPECT_EQ(loop.pendingCount(), 3u);

    runs.clear();
    // A single advance of 0.1 runs "soon" at 0.05 and then both 0.1 blocks in posting order. The
    // recorded times show the clock being set to each due time, not jumped straight to the end.
    loop.advance(0.1);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, "soon");
    EXPECT_NEAR(runs[0].second, 0.05, 1e-9);
    EXPECT_EQ(runs[1].first, "late-1");
    EXPECT_EQ(runs[2].first, "late-2");
    EXPECT_NEAR(runs[2].second, 0.1, 1e-9);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// Three steps of 0.1 must run the 0.3 block on the third step exactly, not earlier and not one
// step late.
TEST(SimMainLoopTest, SmallStepsReachTheSameDueTimeAsOneStep) {
    SimMainLoop loop;
    int runs = 0;
    loop.postAfter(0.3, [&] { ++runs; });
    loop.advance(0.1);
    loop.advance(0.1);
    EXPECT_EQ(runs, 0);
    loop.advance(0.1);
    EXPECT_EQ(runs, 1);
}

// A request cancels the held work item and holds a new one, so only the last of a burst runs.
struct DebounceCase {
    const char* label;
    std::vector<double> requestTimes;
    std::vector<double> expectedRunTimes;
};

TEST(SimMainLoopTest, DebouncedRequestsRunOnceAfterTheLastOfABurst) {
    // Traced with the 0.35 delay: {0, 0.2} cancels the first item at 0.2 and runs only the second,
    // at 0.55. In {0, 0.5} the first runs at 0.35, before the second request arrives. In {0, 0.35}
    // advancing to 0.35 runs the first item before request() cancels it, so that cancel has no
    // effect and the second runs at 0.7.
    const std::vector<DebounceCase> cases = {
        {"two requests 0.2 s apart", {0, 0.2}, {0.55}},
        {"a burst of four", {0, 0.2, 0.4, 0.6}, {0.95}},
        {"requests further apart than the delay", {0, 0.5}, {0.35, 0.85}},
        {"second request exactly when the first falls due", {0, 0.35}, {0.35, 0.7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SimMainLoop loop;
        WorkItemPtr held;
        std::vector<double> runTimes;
        auto request = [&] {
            if (held) held->cancel();
            held = loop.postAfter(0.35, [&] { runTimes.push_back(elapsed(loop)); });
        };
        for (double t : c.requestTimes) {
            // The request times are absolute, so each step advances by the gap from the current
            // elapsed time.
            loop.advance(t - elapsed(loop));
            request();
        }
        // The long advance flushes whatever item is still held after the last request.
        loop.advance(5);
        EXPECT_THAT(runTimes, Pointwise(DoubleNear(1e-9), c.expectedRunTimes));
    }
}

TEST(SimMainLoopTest, RepeatingTimerFiresAtEachMultipleUntilInvalidated) {
    SimMainLoop loop;
    std::vector<double> ticks;
    // The timer fires at each multiple of its interval. Within 2.5 s that gives 0.8, 1.6 and 2.4,
    // and the 3.2 tick stays as the one pending item.
    auto timer = loop.scheduleRepeating(0.8, [&] { ticks.push_back(elapsed(loop)); });
    EXPECT_DOUBLE_EQ(timer->interval(), 0.8);

    loop.advance(2.5);
    EXPECT_THAT(ticks, Pointwise(DoubleNear(1e-9), std::vector<double>{0.8, 1.6, 2.4}));
    EXPECT_EQ(loop.pendingCount(), 1u);

    // Invalidating removes the pending tick at once, which is why pendingCount drops to 0 before
    // any further advance.
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advance(10);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(SimMainLoopTest, TimerInvalidatedFromItsOwnTickStops) {
    SimMainLoop loop;
    int ticks = 0;
    RepeatingTimerPtr timer;
    // Ticks happen only inside advance(), so timer is already assigned by the time the block reads
    // it. At 0.03 s the timer would tick more than thirty times in 1 s, and invalidating on the
    // second tick must stop it there.
    timer = loop.scheduleRepeating(0.03, [&] {
        if (++ticks == 2) timer->invalidate();
    });
    loop.advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST(SimMainLoopTest, TimerKeepsFiringWithoutAnOwnerAndStopsWithTheLoop) {
    int ticks = 0;
    RepeatingTimerPtr kept;
    {
        SimMainLoop loop;
        kept = loop.scheduleRepeating(1, [&] { ++ticks; });
        // Dropping the returned pointer does not stop the timer. Two timers at interval 1 over 2 s
        // fire twice each, which gives 4.
        loop.scheduleRepeating(1, [&] { ++ticks; });  // result dropped at once
        loop.advance(2);
        EXPECT_EQ(ticks, 4);
        EXPECT_TRUE(kept->isValid());
    }
    // Destroying the loop invalidates its timers, even one whose pointer is still held.
    EXPECT_FALSE(kept->isValid());
}

TEST(SimMainLoopTest, CancelledItemNeverRunsAndLateCancelIsHarmless) {
    SimMainLoop loop;
    std::vector<std::string> runs;
    auto cancelled = loop.postAfter(0.1, [&] { runs.push_back("cancelled"); });
    auto kept = loop.postAfter(0.1, [&] { runs.push_back("kept"); });
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    // A cancelled item leaves pendingCount at once, not only when its due time passes.
    EXPECT_EQ(loop.pendingCount(), 1u);

    loop.advance(1);
    EXPECT_THAT(runs, ElementsAre("kept"));
    // Cancelling an item that has already run does nothing, and a later advance runs nothing
    // again.
    kept->cancel();
    loop.advance(1);
    EXPECT_THAT(runs, ElementsAre("kept"));
}

TEST(SimMainLoopTest, ItemsPostedWhileRunningJoinTheSameAdvanceWhenDue) {
    SimMainLoop loop;
    std::vector<std::pair<std::string, double>> runs;
    auto record = [&](std::string name) { return [&, name] { runs.emplace_back(name, elapsed(loop)); }; };
    // The outer block runs at 0.1. A block it posts with no delay runs at 0.1, before "unrelated"
    // at 0.12. The block due at 0.15 still runs within this 0.25 advance. The one due at 0.3
    // waits.
    loop.postAfter(0.1, [&] {
        runs.emplace_back("outer", elapsed(loop));
        loop.post(record("posted"));
        loop.postAfter(0.05, record("inside-window"));
        loop.postAfter(0.2, record("beyond-window"));
    });
    loop.postAfter(0.12, record("unrelated"));

    loop.advance(0.25);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, "outer");
    EXPECT_EQ(runs[1].first, "posted");
    EXPECT_NEAR(runs[1].second, 0.1, 1e-9);
    EXPECT_EQ(runs[2].first, "unrelated");
    EXPECT_EQ(runs[3].first, "inside-window");
    EXPECT_NEAR(runs[3].second, 0.15, 1e-9);

    loop.advance(0.05);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[4].first, "beyond-window");
    EXPECT_NEAR(runs[4].second, 0.3, 1e-9);
}

// The worker threads only post. Every block runs later in runPending on the test thread, which is
// also why runners and seen can be written without a lock.
TEST(SimMainLoopTest, PostsFromOtherThreadsRunOnTheAdvancingThreadInEachThreadsOrder) {
    SimMainLoop loop;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> runners;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                loop.post([&, t, i] {
                    seen[t].push_back(i);
                    runners.push_back(std::this_thread::get_id());
                });
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(runners.empty());

    loop.runPending();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        // Each thread's own posts keep their order. The test checks nothing about how the four
        // threads' blocks interleave.
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end()));
    }
    for (auto id : runners) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SimSerialQueueTest, RunInBackgroundHandsResultsBackThroughTheLoopInOrder) {
    SimMainLoop loop;
    SimSerialQueue queue(loop, "com.hollowmintstudio.Corvane.test");
    std::vector<std::string> events;
    for (int i = 1; i <= 3; ++i) {
        // Each call queues its work on the serial queue, and the completion with the returned
        // value is handed back through the loop.
        runInBackground<int>(
            queue, loop,
            [&, i] {
                events.push_back("work " + std::to_string(i));
                return i * 10;
            },
            [&](int result) { events.push_back("done " + std::to_string(result)); });
    }
    EXPECT_EQ(queue.label(), "com.hollowmintstudio.Corvane.test");
    loop.runPending();
    // runPending does not drain the queue, so no work has run yet.
    EXPECT_THAT(events, IsEmpty());  // background work waits for the queue

    // drain returns how many blocks it ran, one per runInBackground call. The completions it hands
    // back wait until the loop runs again.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_THAT(events, ElementsAre("work 1", "work 2", "work 3"));  // results wait for the loop

    loop.runPending();
    EXPECT_THAT(events, ElementsAre("work 1", "work 2", "work 3", "done 10", "done 20", "done 30"));
}

TEST(SimSerialQueueTest, DrainRunsBlocksAddedWhileDraining) {
    SimMainLoop loop;
    SimSerialQueue queue(loop, "q");
    std::vector<int> order;
    queue.async([&] {
        order.push_back(1);
        // A block queued during a drain goes to the back of the queue and still runs in the same
        // drain, after block 2. That makes the count 3, and a second drain finds nothing.
        queue.async([&] { order.push_back(3); });
    });
    queue.async([&] { order.push_back(2); });
    EXPECT_EQ(queue.pendingCount(), 2u);
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(SimSerialQueueTest, DelayedBlockJoinsTheQueueOnTheLoopClockAndCanBeCancelled) {
    struct Case {
        const char* label;
        bool cancelBeforeDue;
        bool cancelAfterJoining;
        bool expectRun;
    };
    const std::vector<Case> cases = {
        {"not cancelled", false, false, true},
        {"cancelled before its time", true, false, false},
        {"cancelled while waiting in the queue", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SimMainLoop loop;
        SimSerialQueue queue(loop, "q");
        bool ran = false;
        // The delay is counted on the loop's clock. At 0.3 the block is not on the queue yet, and
        // at 0.35 it joins the queue. Cancelling at either stage keeps drain from running it.
        auto item = queue.asyncAfter(0.35, [&] { ran = true; });

        loop.advance(0.3);
        EXPECT_EQ(queue.pendingCount(), 0u);
        if (c.cancelBeforeDue) item->cancel();
        loop.advance(0.05);
        if (c.cancelAfterJoining) item->cancel();
        queue.drain();
        EXPECT_EQ(ran, c.expectRun);
    }
}

}  // namespace
}  // namespace corvane
