/*
 * Tests the presenter that shows achievement celebration windows one at a time from a queue. It
 * opens the next window only on a later loop turn, and only after the current one is closed by its
 * own panel. A paste gate holds back presenting and activating until any paste in flight has
 * settled. The fixture drives everything through a simulated main loop, application and window
 * maker.
 */
#include "achievements/achievement_celebration_presenter.h"

#include <gtest/gtest.h>

#include "achievement_test_support.h"
#include "achievements/achievement_store.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"
#include "sim_celebration_windows.h"

namespace corvane {
namespace {

using testing::row;

class PresenterFixture : public ::testing::Test {
  protected:
    // The gate reads `pasteInFlight` each time it is asked, and collects the callbacks the
    // presenter wants run once the paste settles.
    AchievementCelebrationPresenter::PasteGate gate() {
        return {.isPasteInFlight = [this] { return pasteInFlight; },
                .whenPasteSettled =
                    [this](std::function<void()> settled) { whenSettled.push_back(std::move(settled)); }};
    }
    void settlePaste() {
        pasteInFlight = false;
        // Swapping the list out first means a callback that registers again goes to a fresh list
        // and is not run in this pass.
        for (auto& callback : std::exchange(whenSettled, {})) callback();
    }

    SimMainLoop loop;
    SimApplication application;
    SimAchievementCelebrationWindows windows;
    bool pasteInFlight = false;
    std::vector<std::function<void()>> whenSettled;
    // Declared last, so the loop, application and gate fields are constructed before the presenter
    // and destroyed after it.
    AchievementCelebrationPresenter presenter{loop, &application, gate()};
};

TEST_F(PresenterFixture, TwoUnlocksOfOneRecordShowOneAfterTheOther) {
    presenter.setWindows(&windows);
    SimUserDefaults defaults;
    LoopNotificationCenter center(loop);
    CorvaneAchievementStore store(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    auto observer = center.addObserver(
        kAchievementUnlockedNotification, store.notificationSender(), [&](const Notification& n) {
            const auto& d = *CorvaneAchievementDefinition::find(
                std::any_cast<std::string>(n.userInfo.at("achievementID")));
            presenter.enqueue(d, store.currentValue(d), std::any_cast<Date>(n.userInfo.at("unlockedAt")));
        });
    // A single record crosses two thresholds, so the store posts two unlock notifications; the
    // observer queues both.
    store.record([](CorvaneAchievementSnapshot& s) {
        s.pastes = 100;
        s.pins = 30;
    });
    // Running the loop delivers the notifications. The first window opens and is activated; the
    // second waits.
    loop.runPending();
    ASSERT_EQ(windows.records.size(), 1u);
    EXPECT_EQ(windows.records[0]->celebration.definition.id, "first-serving");
    EXPECT_EQ(windows.records[0]->presentCount, 1);
    EXPECT_EQ(application.activateCount(), 1);
    ASSERT_EQ(presenter.pending().size(), 1u);

    // Later uses raise the value; the queued one keeps the value of its announcement.
    store.record([](CorvaneAchievementSnapshot& s) { s.pins = 40; });
    // While a window is open, neither time passing nor a new record opens another.
    loop.advance(5);
    EXPECT_EQ(windows.records.size(), 1u) << "nothing else while the first is open";

    // The panel is let go at once, but destruction and the next window both wait for the next loop
    // turn.
    windows.records[0]->handlers.onDismiss();
    EXPECT_EQ(presenter.panel(), nullptr);
    EXPECT_EQ(windows.records.size(), 1u) << "the next opens on a later turn, not inside the close";
    EXPECT_FALSE(windows.records[0]->destroyed) << "the closing window outlives its close handler";
    loop.runPending();
    EXPECT_TRUE(windows.records[0]->destroyed);
    ASSERT_EQ(windows.records.size(), 2u);
    // The second window shows 30, the pin count when it unlocked, not the later 40.
    EXPECT_EQ(windows.records[1]->celebration,
              (AchievementCelebration{row("bookmark"), 30, store.snapshot().unlockedAt.at("bookmark")}));
    EXPECT_EQ(windows.records[1]->presentCount, 1);
    EXPECT_TRUE(presenter.pending().empty());
    // Removed while the store and presenter it refers to are still alive.
    center.removeObserver(observer);
}

TEST_F(PresenterFixture, TheCloseButtonAndDismissBothAdvanceAForeignCloseDoesNot) {
    presenter.setWindows(&windows);
    for (const char* id : {"bookmark", "regular", "fluent"}) presenter.enqueue(row(id), 1, loop.now());
    ASSERT_EQ(windows.records.size(), 1u);

    // Another window's close (even one this maker made earlier) changes nothing.
    SimAchievementCelebrationWindows::Panel stranger(
        std::make_shared<SimAchievementCelebrationWindows::Record>());
    presenter.windowWillClose(&stranger);
    presenter.windowWillClose(nullptr);
    loop.runPending();
    EXPECT_EQ(presenter.panel(), windows.records[0]->panel);
    EXPECT_EQ(presenter.pending().size(), 2u);

    // The window's own close button.
    windows.records[0]->handlers.windowWillClose(windows.records[0]->panel);
    loop.runPending();
    ASSERT_EQ(windows.records.size(), 2u);
    EXPECT_EQ(windows.records[1]->celebration.definition.id, "regular");

    // Dismiss from the view.
    windows.records[1]->handlers.onDismiss();
    EXPECT_TRUE(windows.records[1]->closed);
    loop.runPending();
    ASSERT_EQ(windows.records.size(), 3u);
    EXPECT_EQ(windows.records[2]->celebration.definition.id, "fluent");

    // A late close of an old panel is foreign now.
    windows.records[2]->handlers.windowWillClose(windows.records[0]->panel);
    loop.runPending();
    EXPECT_EQ(presenter.panel(), windows.records[2]->panel);
}

TEST_F(PresenterFixture, TwentyUnlocksShowTwentyWindowsInOrder) {
    presenter.setWindows(&windows);
    const auto& all = CorvaneAchievementDefinition::all();
    // Each celebration carries its index as its value, so the check below also confirms that
    // values stay attached to the right window.
    for (int i = 0; i < 20; ++i) presenter.enqueue(all[i], i, loop.now());
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(windows.records.size(), std::size_t(i + 1));
        EXPECT_EQ(windows.records[i]->celebration.definition.id, all[i].id);
        EXPECT_EQ(windows.records[i]->celebration.currentValue, i);
        windows.records[i]->handlers.onDismiss();
        // Every dismissal needs one loop turn before the next window appears.
        loop.runPending();
    }
    EXPECT_EQ(presenter.panel(), nullptr);
    EXPECT_TRUE(presenter.pending().empty());
}

TEST_F(PresenterFixture, APasteInFlightDelaysTheShowing) {
    presenter.setWindows(&windows);
    pasteInFlight = true;
    presenter.enqueue(row("first-serving"), 100, loop.now());
    // The window is made at once, but it is neither presented nor activated until the paste
    // settles.
    ASSERT_EQ(windows.records.size(), 1u);
    EXPECT_EQ(windows.records[0]->presentCount, 0);
    EXPECT_EQ(application.activateCount(), 0) << "activation would take the paste's keystroke";
    settlePaste();
    EXPECT_EQ(windows.records[0]->presentCount, 1);
    EXPECT_EQ(application.activateCount(), 1);
}

TEST_F(PresenterFixture, APanelClosedWhileWaitingForAPasteIsNeverShown) {
    presenter.setWindows(&windows);
    pasteInFlight = true;
    presenter.enqueue(row("first-serving"), 100, loop.now());
    presenter.enqueue(row("bookmark"), 25, loop.now());
    windows.records[0]->handlers.onDismiss();
    loop.runPending();
    // When the paste settles, the closed first panel is skipped and only the second window, made
    // on the earlier turn, is presented.
    settlePaste();
    EXPECT_EQ(windows.records[0]->presentCount, 0);
    ASSERT_EQ(windows.records.size(), 2u);
    EXPECT_EQ(windows.records[1]->presentCount, 1);
}

TEST_F(PresenterFixture, WithoutWindowsCelebrationsWaitAndDeferredWorkOutlivesNothing) {
    // Without a window maker the celebration stays queued; setWindows opens it at once.
    presenter.enqueue(row("bookmark"), 25, loop.now());
    EXPECT_EQ(presenter.pending().size(), 1u);
    presenter.setWindows(&windows);
    EXPECT_EQ(windows.records.size(), 1u);

    // A presenter gone before its queued next run: the run does nothing.
    auto shortLived = std::make_unique<AchievementCelebrationPresenter>(loop, &application);
    shortLived->setWindows(&windows);
    shortLived->enqueue(row("regular"), 1, loop.now());
    shortLived->enqueue(row("fluent"), 1, loop.now());
    auto record = windows.records.back();
    record->handlers.onDismiss();
    // The presenter is destroyed after the dismissal has queued its next run, so that run must
    // find nothing to open.
    shortLived.reset();
    loop.runPending();
    EXPECT_EQ(windows.records.size(), 2u);
    // The view's handler is called after its presenter is gone; the test only needs the call to
    // return.
    record->handlers.onDismiss();  // a view outliving its presenter
}

}  // namespace
}  // namespace corvane
