/*
 * Tests SettingsOpener on a simulated main loop. The open... requests wait until
 * loop.runPending(), while presentSettingsWindow acts at once. The fixture's factory builds
 * TestController instances, recording "make" and keeping each one in made, and the refresh
 * callback records "refresh", so events shows the order in which the opener uses its two
 * callbacks. windowlessControllers and invisibleControllers make the first few controllers lack a
 * window or never become visible, which drives the replacement cases.
 */
#include "settings/settings_opener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_main_loop.h"
#include "recording_settings_window.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

// A window controller whose window can be missing or refuse to become visible.
class TestController : public RecordingSettingsWindowController {
  public:
    // hasWindow false and becomesVisible false simulate the two ways a controller can fail the
    // opener.
    TestController(bool hasWindow, bool becomesVisible)
        : hasWindow_(hasWindow), becomesVisible_(becomesVisible) {}
    bool hasWindow() const override { return hasWindow_; }
    // After this, hasWindow() answers false, and the next present makes a new controller instead
    // of reusing this one.
    void closeForGood() { hasWindow_ = false; }
    // Visible only once something has been shown, and only if becomesVisible; a controller that
    // was never shown always reads invisible.
    bool isWindowVisible() const override { return becomesVisible_ && !shownSelections().empty(); }

  private:
    bool hasWindow_;
    bool becomesVisible_;
};

class SettingsOpenerTest : public ::testing::Test {
  protected:
    // Each controller's traits come from made.size() before the push. With windowlessControllers =
    // 1, the first controller (size 0) has no window and the second (size 1) has one.
    std::unique_ptr<SettingsOpener> makeOpener() {
        return std::make_unique<SettingsOpener>(
            loop, [this] { events.push_back("refresh"); },
            [this] {
                // For example, with invisibleControllers = 2, the controllers made at sizes 0 and
                // 1 stay invisible, and a third would become visible.
                const bool visible = made.size() >= invisibleControllers;
                auto controller =
                    std::make_shared<TestController>(made.size() >= windowlessControllers, visible);
                made.push_back(controller);
                events.push_back("make");
                return controller;
            });
    }

    SimMainLoop loop;
    std::vector<std::string> events;
    std::vector<std::shared_ptr<TestController>> made;
    std::size_t windowlessControllers = 0;  // the first this many controllers have no window
    std::size_t invisibleControllers = 0;   // the first this many never become visible
};

// openSettings itself does nothing; after runPending, refresh runs before make, and the new
// controller becomes the stored one.
TEST_F(SettingsOpenerTest, AnOpenRequestIsShownAfterTheCurrentEventOnly) {
    auto opener = makeOpener();
    opener->openSettings(SettingsSelection::of(Page::feedback));
    EXPECT_TRUE(events.empty());
    loop.runPending();
    EXPECT_EQ(events, (std::vector<std::string>{"refresh", "make"}));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->shownSelections(),
              std::vector<SettingsSelection>{SettingsSelection::of(Page::feedback)});
    EXPECT_EQ(opener->settingsWindowController(), made[0]);
}

// Three requests before a single runPending give one controller, which shows every selection in
// request order, with one refresh per request.
TEST_F(SettingsOpenerTest, TwoRequestsInOneEventShareOneControllerAndShowBothPages) {
    auto opener = makeOpener();
    const auto group = SettingsSelection::group(Uuid::random());
    opener->openGeneralSettings();
    opener->openSettings(group);
    opener->openAchievementsSettings();
    loop.runPending();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->shownSelections(),
              (std::vector<SettingsSelection>{SettingsSelection::of(Page::general), group,
                                              SettingsSelection::of(Page::achievements)}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "refresh"), 3);
}

TEST_F(SettingsOpenerTest, AControllerWithoutAWindowOrAnInvisibleWindowIsReplacedOnce) {
    struct Case {
        const char* what;
        std::size_t windowless;
        std::size_t invisible;
        std::size_t expectedMade;
    };
    // In "invisible twice", the opener stops after one replacement: the second controller, still
    // invisible, is kept, stored and shown once.
    const Case cases[] = {
        {"visible at once", 0, 0, 1},
        {"invisible first", 0, 1, 2},
        {"invisible twice: no third try", 0, 2, 2},
        {"no window", 1, 0, 2},
    };
    for (const auto& c : cases) {
        // made is cleared for each case, but events is not; events is not checked in this test.
        made.clear();
        windowlessControllers = c.windowless;
        invisibleControllers = c.invisible;
        auto opener = makeOpener();
        opener->presentSettingsWindow(SettingsSelection::of(Page::about));
        EXPECT_EQ(made.size(), c.expectedMade) << c.what;
        EXPECT_EQ(opener->settingsWindowController(), made.back()) << c.what;
        EXPECT_EQ(made.back()->shownSelections().size(), 1u) << c.what;
    }
}

TEST_F(SettingsOpenerTest, TheStoredControllerIsReusedUntilItLosesItsWindow) {
    auto opener = makeOpener();
    opener->presentSettingsWindow(SettingsSelection::of(Page::general));
    opener->presentSettingsWindow(SettingsSelection::of(Page::shortcuts));
    ASSERT_EQ(made.size(), 1u);
    made[0]->closeForGood();
    opener->presentSettingsWindow(SettingsSelection::of(Page::privacy));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->shownSelections(),
              std::vector<SettingsSelection>{SettingsSelection::of(Page::privacy)});
    EXPECT_EQ(opener->settingsWindowController(), made[1]);
}

// Work that is still pending must not run once the opener is destroyed, so neither callback fires.
TEST_F(SettingsOpenerTest, ARequestPendingWhenTheOpenerGoesDoesNothing) {
    auto opener = makeOpener();
    opener->openGeneralSettings();
    opener.reset();
    loop.runPending();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace corvane
