/*
 * Checks how an unlock notification becomes an unlock, and how the relay and the celebration
 * presenter pass it on. The first test reads user-info maps case by case. The relay tests post
 * through a loop-driven notification center and look at what reaches the celebration callback. The
 * last test checks that a presenter call from another thread waits for the main loop.
 */
#include "achievements/achievement_unlocks.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <vector>

#include "achievements/achievement_celebration_presenter.h"
#include "achievements/achievement_store.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// Dereferences the table lookup unchecked, so it takes only identifiers the table has.
const CorvaneAchievementDefinition& row(const char* id) {
    return *CorvaneAchievementDefinition::find(id);
}

TEST(AchievementUnlock, ReadFromTheNotificationsUserInfo) {
    // The two dates differ so that a case falling back to now can be told from one that reads the
    // stamp.
    const Date now = Date::fromSecondsSince1970(1'800'000'000);
    const Date unlocked = Date::fromSecondsSince1970(1'700'000'000);
    struct Case {
        const char* what;
        std::map<std::string, std::any> userInfo;
        std::optional<AchievementUnlock> expected;
    };
    // The identifier is accepted only as a std::string that matches a row exactly, case included.
    // An unlockedAt holding anything but a Date, such as text or 12.5, gives now instead. The last
    // case stores a const char* in std::any, which is not a std::string, so it is rejected like
    // the integer 42.
    const Case cases[] = {
        {"identifier and date",
         {{"achievementID", std::string("bookmark")}, {"unlockedAt", unlocked}},
         AchievementUnlock{&row("bookmark"), unlocked}},
        {"no date", {{"achievementID", std::string("bookmark")}}, AchievementUnlock{&row("bookmark"), now}},
        {"a date that is not a date",
         {{"achievementID", std::string("bookmark")}, {"unlockedAt", std::string("yesterday")}},
         AchievementUnlock{&row("bookmark"), now}},
        {"a date as seconds",
         {{"achievementID", std::string("bookmark")}, {"unlockedAt", 12.5}},
         AchievementUnlock{&row("bookmark"), now}},
        {"an identifier the table lacks", {{"achievementID", std::string("first-copy")}}, std::nullopt},
        {"an identifier in other case", {{"achievementID", std::string("Bookmark")}}, std::nullopt},
        {"no identifier", {{"unlockedAt", unlocked}}, std::nullopt},
        {"an identifier that is not text", {{"achievementID", 42}}, std::nullopt},
        {"a C string identifier", {{"achievementID", "bookmark"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        Notification notification{kAchievementUnlockedNotification, nullptr, c.userInfo};
        EXPECT_EQ(achievementUnlockFromNotification(notification, now), c.expected) << c.what;
    }
}

TEST(AchievementUnlockRelay, OnlyTheStoresUnlocksAreCelebratedWhileObserved) {
    SimMainLoop loop;
    LoopNotificationCenter center(loop);
    SimUserDefaults defaults;
    // Both stores share defaults, center and loop, so only their notification senders tell them
    // apart, and that is what the relay is expected to filter on.
    const CorvaneAchievementStore store(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    const CorvaneAchievementStore somebodyElse(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    AchievementCelebrationPresenter presenter(loop);
    AchievementUnlockRelay relay(center, loop, store,
                                 [&](const CorvaneAchievementDefinition& definition, std::int64_t value,
                                     Date at) { presenter.enqueue(definition, value, at); });
    const auto token = relay.observeAchievementUnlocks();
    // Running the loop after each post lets its delivery, and any call to the presenter, finish
    // before the next step.
    auto post = [&](const void* sender, const std::string& id) {
        center.post(Notification{kAchievementUnlockedNotification, sender, {{"achievementID", id}}});
        loop.runPending();
    };
    // Only the first of these four posts should be celebrated: the second names no row, the third
    // comes from the other store and the fourth follows the observer's removal.
    post(store.notificationSender(), "bookmark");
    post(store.notificationSender(), "no-such-achievement");
    post(somebodyElse.notificationSender(), "regular");
    center.removeObserver(token);
    post(store.notificationSender(), "fluent");
    ASSERT_EQ(presenter.pending().size(), 1u);
    // The value is 0 from a fresh store, and the date is the loop's now because the post carried
    // no unlockedAt.
    EXPECT_EQ(presenter.pending()[0],
              (AchievementCelebrationPresenter::Presentation{row("bookmark"), 0, loop.now()}));
}

TEST(AchievementUnlockRelay, HandsOnTheStoresValueAfterTheUnlockingRecord) {
    SimMainLoop loop;
    LoopNotificationCenter center(loop);
    SimUserDefaults defaults;
    CorvaneAchievementStore store(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    std::vector<AchievementCelebrationPresenter::Presentation> celebrated;
    AchievementUnlockRelay relay(
        center, loop, store,
        [&](const CorvaneAchievementDefinition& definition, std::int64_t value, Date at) {
            celebrated.push_back({definition, value, at});
        });
    const auto token = relay.observeAchievementUnlocks();
    // Setting pins to 24 directly lets the single recordPin below raise it to 25 and, as the test
    // expects, stamp bookmark.
    store.record([](CorvaneAchievementSnapshot& s) { s.pins = 24; });
    store.recordPin();
    const Date stamped = store.snapshot().unlockedAt.at("bookmark");
    loop.advance(1.0);
    ASSERT_EQ(celebrated.size(), 1u);
    // The callback is expected to get 25, the value after the unlocking record, and the store's
    // own stamp rather than the time of delivery.
    EXPECT_EQ(celebrated[0], (AchievementCelebrationPresenter::Presentation{row("bookmark"), 25, stamped}));
    center.removeObserver(token);
}

TEST(AchievementCelebrationPresenter, ACallFromAnotherThreadIsQueuedFromTheMainLoop) {
#ifdef NDEBUG
    // Only release builds run this: enqueue from another thread is expected to go onto the main
    // loop, so nothing is pending until runPending.
    SimMainLoop loop;
    AchievementCelebrationPresenter presenter(loop);
    std::thread([&] { presenter.enqueue(row("regular"), 5000, loop.now()); }).join();
    EXPECT_TRUE(presenter.pending().empty());
    loop.runPending();
    ASSERT_EQ(presenter.pending().size(), 1u);
    EXPECT_EQ(presenter.pending()[0].currentValue, 5000);
#else
    GTEST_SKIP() << "debug builds stop at the assertion";
#endif
}

}  // namespace
}  // namespace corvane
