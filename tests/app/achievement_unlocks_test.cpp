/*
 * Tests how an achievement unlock is read from a notification's user info and how unlocks are
 * relayed to a callback. When reading, "achievementID" must hold a string, or there is no unlock.
 * A missing or non-date "unlockedAt" falls back to the time passed in. The relay test posts
 * through a center backed by a simulated main loop. It checks that the callback receives only
 * notifications sent by the observed store, and only while the observer token is still registered.
 */
#include "app/achievement_unlocks.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <vector>

#include "achievements/achievement_store.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

TEST(AchievementUnlock, ReadFromTheNotificationsUserInfo) {
    // The two dates differ, so a case can show whether the stored date or the fallback was used.
    const Date now = Date::fromSecondsSince1970(1'800'000'000);
    const Date unlocked = Date::fromSecondsSince1970(1'700'000'000);
    struct Case {
        const char* what;
        std::map<std::string, std::any> userInfo;
        std::optional<AchievementUnlock> expected;
    };
    const Case cases[] = {
        {"identifier and date",
         {{"achievementID", std::string("first-copy")}, {"unlockedAt", unlocked}},
         AchievementUnlock{"first-copy", unlocked}},
        {"no date", {{"achievementID", std::string("first-copy")}}, AchievementUnlock{"first-copy", now}},
        {"a date that is not a date",
         {{"achievementID", std::string("first-copy")}, {"unlockedAt", std::string("yesterday")}},
         AchievementUnlock{"first-copy", now}},
        {"no identifier", {{"unlockedAt", unlocked}}, std::nullopt},
        {"an identifier that is not text", {{"achievementID", 42}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The sender is null because the reader looks only at the user info.
        Notification notification{kAchievementUnlockedNotification, nullptr, c.userInfo};
        EXPECT_EQ(achievementUnlockFromNotification(notification, now), c.expected) << c.what;
    }
}

TEST(AchievementUnlockRelay, OnlyTheStoresUnlocksAreCelebratedWhileObserved) {
    SimMainLoop loop;
    LoopNotificationCenter center(loop);
    SimUserDefaults defaults;
    const CorvaneAchievementStore store(defaults, center);
    // This second store shares the defaults and the center; only its sender differs, so its unlock
    // must be ignored.
    const CorvaneAchievementStore somebodyElse(defaults, center);
    std::vector<AchievementUnlock> celebrated;
    AchievementUnlockRelay relay(center, loop, store,
                                 [&](const AchievementUnlock& unlock) { celebrated.push_back(unlock); });
    const auto token = relay.observeAchievementUnlocks();
    auto post = [&](const void* sender, const std::string& id) {
        center.post(Notification{kAchievementUnlockedNotification, sender, {{"achievementID", id}}});
        // Delivery goes through the loop, so pending work has to run before the next post or
        // check.
        loop.runPending();
    };
    post(store.notificationSender(), "one");
    post(somebodyElse.notificationSender(), "two");
    center.removeObserver(token);
    post(store.notificationSender(), "three");
    ASSERT_EQ(celebrated.size(), 1u);
    EXPECT_EQ(celebrated[0].achievementID, "one");
    // The posted info has no date, so the unlock is stamped with the loop's current time.
    EXPECT_EQ(celebrated[0].unlockedAt, loop.now());
}

}  // namespace
}  // namespace corvane
