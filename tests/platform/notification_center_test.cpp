/*
 * Tests LoopNotificationCenter. post() only queues a delivery on the simulated loop, and observers
 * run when the loop runs, never inside post(). Observers are matched by name, and optionally by
 * sender pointer identity. They run in the order they were added, and only observers present when
 * the post is made hear it. An observer removed before its delivery, even by another observer
 * during that delivery, is not called. Posts from other threads are delivered on the loop thread.
 * Deliveries still queued when the center is destroyed are dropped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// loop is declared before center because center is built from it, and members are constructed in
// declaration order.
class NotificationCenterTest : public ::testing::Test {
  protected:
    // Adds an observer that writes `label` to the log when it runs.
    ObserverToken observe(const std::string& name, const void* sender, std::string label) {
        // label is captured by value, so each observer writes its own label to the fixture's log.
        return center.addObserver(name, sender, [this, label](const Notification&) { log.push_back(label); });
    }

    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, DeliversOnTheLoopToObserversInTheOrderAdded) {
    observe("changed", nullptr, "first");
    observe("changed", nullptr, "second");
    observe("other", nullptr, "other");
    observe("changed", nullptr, "third");

    center.post({"changed", nullptr, {}});
    EXPECT_THAT(log, IsEmpty());  // never inside post()

    loop.runPending();
    EXPECT_THAT(log, ElementsAre("first", "second", "third"));
}

TEST_F(NotificationCenterTest, NotificationsArriveInPostingOrderWithTheirUserInfo) {
    std::vector<std::pair<std::string, std::string>> received;
    center.addObserver("unlocked", nullptr, [&](const Notification& n) {
        // userInfo values are std::any. any_cast must name the stored type exactly, which is
        // std::string here, not a string literal.
        received.emplace_back(n.name, std::any_cast<std::string>(n.userInfo.at("achievementID")));
    });
    center.post({"unlocked", nullptr, {{"achievementID", std::string("first-copy")}}});
    center.post({"unlocked", nullptr, {{"achievementID", std::string("tenth-paste")}}});
    loop.runPending();
    EXPECT_THAT(received, ElementsAre(std::pair<std::string, std::string>{"unlocked", "first-copy"},
                                      std::pair<std::string, std::string>{"unlocked", "tenth-paste"}));
}

TEST_F(NotificationCenterTest, SenderFilterMatchesByIdentity) {
    int panel = 0, other = 0;
    struct Case {
        const char* label;
        const void* sender;
        std::vector<std::string> expected;
    };
    observe("closeSubmenus", nullptr, "any sender");
    // A null sender observer hears every post of the name. The &panel observer hears only posts
    // whose sender is that same address.
    observe("closeSubmenus", &panel, "panel only");
    const std::vector<Case> cases = {
        {"from the panel", &panel, {"any sender", "panel only"}},
        {"from another object", &other, {"any sender"}},
        {"from nobody", nullptr, {"any sender"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        center.post({"closeSubmenus", c.sender, {}});
        loop.runPending();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(NotificationCenterTest, RemovedObserversAreNotCalled) {
    ObserverToken early = observe("n", nullptr, "early");
    // late starts at 0 and is assigned before the post, so the remover removes the real token when
    // it runs.
    ObserverToken late = 0;
    center.addObserver("n", nullptr, [&](const Notification&) {
        log.push_back("remover");
        center.removeObserver(late);
    });
    late = observe("n", nullptr, "late");

    center.post({"n", nullptr, {}});
    // Removing after post but before delivery still stops "early". The remover then removes "late"
    // during the same delivery, so only "remover" is logged.
    center.removeObserver(early);  // after post, before delivery
    loop.runPending();
    EXPECT_THAT(log, ElementsAre("remover"));
}

TEST_F(NotificationCenterTest, ObserverAddedAfterPostHearsOnlyLaterPosts) {
    center.post({"n", nullptr, {}});
    observe("n", nullptr, "newcomer");
    // The newcomer was added after the first post, so that delivery does not reach it. Only the
    // second post does.
    loop.runPending();
    EXPECT_THAT(log, IsEmpty());

    center.post({"n", nullptr, {}});
    loop.runPending();
    EXPECT_THAT(log, ElementsAre("newcomer"));
}

TEST_F(NotificationCenterTest, PostsFromAnotherThreadAreDeliveredOnTheLoopThread) {
    std::vector<std::thread::id> deliveredOn;
    std::vector<int> values;
    center.addObserver("result", nullptr, [&](const Notification& n) {
        deliveredOn.push_back(std::this_thread::get_id());
        values.push_back(std::any_cast<int>(n.userInfo.at("value")));
    });
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) center.post({"result", nullptr, {{"value", i}}});
    });
    worker.join();
    // Posts from the worker queue their deliveries but do not run them, so nothing arrives before
    // runPending.
    EXPECT_THAT(values, IsEmpty());

    loop.runPending();
    ASSERT_EQ(values.size(), 50u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    for (auto id : deliveredOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(LoopNotificationCenterLifetimeTest, DeliveryQueuedBeforeTheCenterIsGoneIsDropped) {
    SimMainLoop loop;
    int calls = 0;
    {
        LoopNotificationCenter center(loop);
        center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
        // The delivery is queued on the loop while the center exists. Destroying the center before
        // the loop runs means the observer is never called.
        center.post({"n", nullptr, {}});
    }
    loop.runPending();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace corvane
