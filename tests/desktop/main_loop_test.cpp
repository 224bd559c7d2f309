// The Qt main loop and the thread-backed serial queue: where blocks run, in which order, cancellation,
// and timers that keep firing inside the nested loops of menus and modal boxes.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "qt_app_fixture.h"
#include "wait_until.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

class QtMainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensureQApplication(); }
    bool onMainThread() const { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

    QtMainLoop loop;
};

TEST_F(QtMainLoopTest, BlocksPostedFromWorkerThreadsRunOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::atomic<int> offMainThread{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&, i] {
                if (!onMainThread()) ++offMainThread;
                order.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return order.size() == 100; }));
    EXPECT_EQ(offMainThread, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(QtMainLoopTest, CancelledDelayedBlockNeverRunsAndTheOthersDo) {
    std::vector<std::string> ran;
    WorkItemPtr kept = loop.postAfter(0.05, [&] { ran.push_back("kept"); });
    WorkItemPtr cancelled = loop.postAfter(0.05, [&] { ran.push_back("cancelled"); });
    WorkItemPtr later = loop.postAfter(0.10, [&] { ran.push_back("later"); });
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_FALSE(kept->isCancelled());

    // Due blocks run in the order of their times: once the later one ran, the cancelled one had its turn.
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"kept", "later"}));
    kept->cancel();  // after it ran: no effect, and no crash
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(QtMainLoopTest, DelayedBlockWaitsItsTime) {
    bool ran = false;
    const double start = loop.uptime();
    double ranAt = 0;
    loop.postAfter(0.2, [&] {
        ran = true;
        ranAt = loop.uptime();
    });
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_GE(ranAt - start, 0.19);
}

TEST_F(QtMainLoopTest, DelayedBlockPostedFromWorkerThreadRunsOnMainThreadAndCanBeCancelledThere) {
    WorkItemPtr doomed;
    std::atomic<bool> keptRan{false};
    bool keptOnMain = false;
    bool doomedRan = false;
    std::thread worker([&] {
        loop.postAfter(0.05, [&] {
            keptOnMain = onMainThread();
            keptRan = true;
        });
        doomed = loop.postAfter(0.05, [&] { doomedRan = true; });
    });
    worker.join();
    doomed->cancel();  // from the main thread, before the loop ever started its timer
    // Due blocks run in the order of their times: once this later one ran, the doomed one had its turn.
    bool laterRan = false;
    loop.postAfter(0.1, [&] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&] { return keptRan.load() && laterRan; }));
    EXPECT_TRUE(keptOnMain);
    EXPECT_FALSE(doomedRan);
}

TEST_F(QtMainLoopTest, CancellingReleasesWhatTheBlockHeld) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    WorkItemPtr item = loop.postAfter(60, [token] {});
    token.reset();
    EXPECT_FALSE(watch.expired());
    item->cancel();
    EXPECT_TRUE(watch.expired());
}

TEST_F(QtMainLoopTest, RepeatingTimerStopsWhenInvalidatedFromItsOwnTick) {
    int ticks = 0;
    RepeatingTimerPtr timer;
    timer = loop.scheduleRepeating(0.01, [&] {
        if (++ticks == 3) timer->invalidate();
    });
    EXPECT_TRUE(timer->isValid());
    EXPECT_DOUBLE_EQ(timer->interval(), 0.01);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    // Due timers run in the order of their times: once this block ran, more ticks would have come.
    bool laterRan = false;
    loop.postAfter(0.05, [&] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&] { return laterRan; }));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(QtMainLoopTest, RepeatingTimerKeepsFiringWhenItsPointerIsDropped) {
    int ticks = 0;
    std::weak_ptr<RepeatingTimer> watch;
    {
        RepeatingTimerPtr timer = loop.scheduleRepeating(0.01, [&] { ++ticks; });
        watch = timer;
    }
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    RepeatingTimerPtr timer = watch.lock();
    ASSERT_TRUE(timer);
    timer->invalidate();
}

TEST(QtMainLoopLifetime, DestroyingTheLoopStopsItsTimersAndDropsPendingBlocks) {
    testing::ensureQApplication();
    int ticks = 0;
    bool posted = false;
    bool delayed = false;
    RepeatingTimerPtr timer;
    {
        QtMainLoop loop;
        timer = loop.scheduleRepeating(0.01, [&] { ++ticks; });
        loop.post([&] { posted = true; });
        loop.postAfter(0, [&] { delayed = true; });
    }
    EXPECT_FALSE(timer->isValid());
    // Another loop's blocks, posted later and due later, run after anything the destroyed loop left.
    QtMainLoop witness;
    bool witnessPosted = false;
    bool witnessDelayed = false;
    witness.post([&] { witnessPosted = true; });
    witness.postAfter(0.05, [&] { witnessDelayed = true; });
    ASSERT_TRUE(waitUntil([&] { return witnessPosted && witnessDelayed; }));
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(posted);
    EXPECT_FALSE(delayed);
}

TEST_F(QtMainLoopTest, ClocksTrackRealTime) {
    const double uptimeBefore = loop.uptime();
    const Date nowBefore = loop.now();
    EXPECT_NEAR(nowBefore.secondsSince1970(),
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
                1.0);
    std::this_thread::sleep_for(50ms);  // the time that passes is what is measured, not a wait
    EXPECT_GE(loop.uptime() - uptimeBefore, 0.049);
    EXPECT_GE(loop.now().secondsSince(nowBefore), 0.04);
}

// Opens a modal UI in its own nested event loop and returns once it is closed. Just before the loop
// starts, `opened` receives the function that closes it.
using CloseFunction = std::function<void()>;
struct ModalRunner {
    const char* name;
    void (*run)(const std::function<void(CloseFunction)>& opened);
};

void runMenu(const std::function<void(CloseFunction)>& opened) {
    QMenu menu;
    menu.addAction("Item");
    opened([&menu] { menu.close(); });
    menu.exec(QPoint(100, 100));
}

void runMessageBox(const std::function<void(CloseFunction)>& opened) {
    QMessageBox box(QMessageBox::Information, "Title", "Message");
    opened([&box] { box.done(0); });
    box.exec();
}

class QtMainLoopModalTest : public QtMainLoopTest, public ::testing::WithParamInterface<ModalRunner> {};

TEST_P(QtMainLoopModalTest, TimersAndBlocksRunInsideTheNestedLoop) {
    bool inModal = false;
    int ticksInModal = 0;
    bool postedRanInModal = false;
    bool delayedRanInModal = false;
    CloseFunction close;

    RepeatingTimerPtr timer = loop.scheduleRepeating(0.02, [&] {
        if (!inModal) return;
        ++ticksInModal;
        // Close only once the other kinds of work have also had their turn inside the nested loop.
        if (ticksInModal >= 5 && postedRanInModal && delayedRanInModal && close) close();
    });
    // A safety net so a broken loop fails the test instead of hanging it; it dies with the test.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        if (close) close();
    });
    safety.start(5000);

    inModal = true;
    GetParam().run([&](CloseFunction closer) {
        close = std::move(closer);
        loop.post([&] { postedRanInModal = inModal; });
        loop.postAfter(0.05, [&] { delayedRanInModal = inModal; });
    });
    inModal = false;
    close = nullptr;
    timer->invalidate();

    EXPECT_GE(ticksInModal, 5);
    EXPECT_TRUE(postedRanInModal);
    EXPECT_TRUE(delayedRanInModal);
}

INSTANTIATE_TEST_SUITE_P(NestedLoops, QtMainLoopModalTest,
                         ::testing::Values(ModalRunner{"Menu", runMenu},
                                           ModalRunner{"MessageBox", runMessageBox}),
                         [](const ::testing::TestParamInfo<ModalRunner>& info) { return info.param.name; });

TEST(ThreadSerialQueueTest, BlocksRunInOrderOneAtATimeOnOneWorkerThread) {
    ThreadSerialQueue queue("com.test.order");
    EXPECT_EQ(queue.label(), "com.test.order");
    std::vector<int> order;  // touched only by the queue's blocks: serial means no lock is needed
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread::id> threads;
    std::atomic<bool> done{false};
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0) ++overlaps;
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            running.fetch_sub(1);
        });
    }
    queue.async([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_EQ(overlaps, 0);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    for (const auto& id : threads) EXPECT_EQ(id, threads.front());
}

TEST(ThreadSerialQueueTest, ABackgroundQueueRunsItsBlocksAtALowerPriorityAndANormalOneDoesNot) {
    const auto isBackground = [] {
        return sched_getscheduler(0) == SCHED_BATCH &&
               getpriority(PRIO_PROCESS, gettid()) == ThreadSerialQueue::kBackgroundNiceValue;
    };
    for (auto priority : {ThreadSerialQueue::Priority::normal, ThreadSerialQueue::Priority::background}) {
        ThreadSerialQueue queue("com.test.priority", priority);
        bool background = false;
        queue.sync([&] { background = isBackground(); });
        EXPECT_EQ(background, priority == ThreadSerialQueue::Priority::background);
    }
    EXPECT_FALSE(isBackground());  // the caller's own thread keeps its priority
}

TEST(ThreadSerialQueueTest, DelayedBlocksJoinTheQueueWhenDueUnlessCancelled) {
    ThreadSerialQueue queue("com.test.delayed");
    std::mutex mutex;
    std::vector<std::string> ran;
    auto record = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
        };
    };
    queue.asyncAfter(0.10, record("second delayed"));
    WorkItemPtr cancelled = queue.asyncAfter(0.02, record("cancelled"));
    queue.asyncAfter(0.05, record("first delayed"));
    queue.async(record("immediate"));
    cancelled->cancel();
    WorkItemPtr last = queue.asyncAfter(0.15, record("last"));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return !ran.empty() && ran.back() == "last";
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<std::string>{"immediate", "first delayed", "second delayed", "last"}));
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_FALSE(last->isCancelled());
}

TEST(ThreadSerialQueueTest, DestructionFinishesTheRunningBlockAndDropsTheWaitingOnes) {
    std::atomic<bool> started{false};
    std::atomic<bool> leaving{false};
    std::atomic<bool> finished{false};
    std::atomic<int> laterRan{0};
    {
        ThreadSerialQueue queue("com.test.shutdown");
        queue.async([&] {
            started = true;
            // Runs on until the destruction is on its way, and a little longer, so that it meets it.
            waitUntil([&] { return leaving.load(); });
            std::this_thread::sleep_for(100ms);
            finished = true;
        });
        queue.async([&] { ++laterRan; });
        queue.asyncAfter(0, [&] { ++laterRan; });
        queue.asyncAfter(30, [&] { ++laterRan; });
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
        leaving = true;
    }  // joins here
    EXPECT_TRUE(finished);
    EXPECT_EQ(laterRan, 0);
}

TEST(ThreadSerialQueueTest, ABackgroundQueueLeavesALongBlockRunningInsteadOfHoldingItsDestruction) {
    // A block that finishes within the wait is waited for, as on any queue; one that runs on is left to
    // run, counted, and keeps what it shares alive.
    struct Case {
        std::chrono::milliseconds blockRuns;
        bool leftRunning;
    };
    for (const Case c : {Case{50ms, false}, Case{ThreadSerialQueue::kBackgroundFinishWait * 4, true}}) {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::atomic<bool> started{false};
        const auto abandonedBefore = ThreadSerialQueue::abandonedWorkers();
        const auto start = std::chrono::steady_clock::now();
        {
            ThreadSerialQueue queue("com.test.background-quit", ThreadSerialQueue::Priority::background);
            queue.async([&started, finished, runs = c.blockRuns] {
                started = true;
                std::this_thread::sleep_for(runs);
                *finished = true;
            });
            ASSERT_TRUE(waitUntil([&] { return started.load(); }));
        }
        EXPECT_EQ(finished->load(), !c.leftRunning) << c.blockRuns.count();
        EXPECT_EQ(ThreadSerialQueue::abandonedWorkers() - abandonedBefore, c.leftRunning ? 1u : 0u);
        if (c.leftRunning) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, c.blockRuns);
        }
        // The block left running still ends by itself, with what it shares.
        EXPECT_TRUE(waitUntil([&] { return finished->load(); }));
    }
}

TEST(RunInBackgroundTest, WorkRunsOnTheQueueAndTheResultArrivesOnTheMainThread) {
    testing::ensureQApplication();
    QtMainLoop loop;
    ThreadSerialQueue queue("com.test.background");
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> workOffMain{false};
    std::optional<std::string> result;
    bool doneOnMain = false;
    runInBackground<std::string>(
        queue, loop,
        [&] {
            workOffMain = std::this_thread::get_id() != mainThread;
            return std::string("recognised text");
        },
        [&](std::string text) {
            doneOnMain = std::this_thread::get_id() == mainThread;
            result = std::move(text);
        });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(workOffMain);
    EXPECT_TRUE(doneOnMain);
    EXPECT_EQ(*result, "recognised text");
}

}  // namespace
}  // namespace corvane
