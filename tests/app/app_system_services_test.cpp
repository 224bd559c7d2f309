// The application delegate's wiring of focus tracking, the launch-at-login offer, the status item's icon
// and the settings pages.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::SimApp;

// Launch records pid 777 and its focused text field. One kInterval after the frontmost app
// changes, the tracker has moved to 888. After applicationWillTerminate, a new frontmost app is no
// longer picked up.
TEST(AppSystemServices, FocusIsTrackedFromLaunchUntilShutdown) {
    SimApp sim;
    const AccessibilityElement field{777, 5};
    // Element 5 of pid 777 gets a text-field role, while element 6 of pid 888 is marked editable
    // instead, so the test uses two kinds of focusable element.
    sim.accessibility.setAttribute(field, AccessibilityAttribute::role, std::string("AXTextField"));
    sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                   AccessibilityAttribute::focusedElement, field);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    EXPECT_EQ(app->pasteRoad().focusTracker().lastFocusedAppPID(), 777);
    EXPECT_EQ(app->pasteRoad().focusTracker().lastFocusedElement(), field);

    const AccessibilityElement body{888, 6};
    sim.accessibility.setAttribute(body, AccessibilityAttribute::editable, 1.0);
    sim.accessibility.setAttribute(sim.accessibility.applicationElement(888),
                                   AccessibilityAttribute::focusedElement, body);
    sim.workspace.setFrontmostApplication(
        RunningApplication{888, "Mail", std::string("org.example.Mail"), 0});
    // Advancing exactly one tracker interval is enough for the next poll to see the new frontmost
    // app.
    sim.advance(FocusTracker::kInterval);
    EXPECT_EQ(app->pasteRoad().focusTracker().lastFocusedAppPID(), 888);

    app->applicationWillTerminate();
    sim.workspace.setFrontmostApplication(
        RunningApplication{777, "Text Editor", std::string("org.example.Editor"), 0});
    // A second of virtual time passes with 777 in front, yet 888 is kept, so the tracking stopped
    // at termination.
    sim.advance(1.0);
    EXPECT_EQ(app->pasteRoad().focusTracker().lastFocusedAppPID(), 888);
}

// Both apps come from one SimApp and share its alerts and login item, so the second launch behaves
// as a later start.
TEST(AppSystemServices, LaunchAtLoginIsOfferedAtTheFirstLaunchOnly) {
    SimApp sim;
    sim.makeApp()->applicationDidFinishLaunching();
    ASSERT_EQ(sim.alerts.requests().size(), 1u);
    EXPECT_EQ(sim.alerts.requests()[0].messageText, texts::launchAtLoginPromptTitle());
    EXPECT_EQ(sim.loginItem.status(), LoginItemStatus::enabled);

    // The login item is set back to notRegistered, yet the request count stays at one. This shows
    // the offer is not repeated just because login is off again.
    sim.loginItem.setStatus(LoginItemStatus::notRegistered);
    sim.makeApp()->applicationDidFinishLaunching();
    EXPECT_EQ(sim.alerts.requests().size(), 1u);
}

// With no icon chosen, the status item shows asset "I". Once both defaults name a set and an icon,
// rebuildMenu reads them again and shows "MenuIcon.Corvane.bolt".
TEST(AppSystemServices, TheStatusItemShowsTheChosenIconAtLaunch) {
    SimApp sim;
    // Both assets are registered before launch so that either lookup finds its image.
    sim.assets.add("I");
    sim.assets.add("MenuIcon.Corvane.bolt");
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    EXPECT_EQ(sim.statusItem.image().assetName, "I");

    sim.defaults.set(SupportPreferences::kSelectedIconSetKey, "corvane");
    sim.defaults.set(SupportPreferences::kSelectedIconKey, "bolt");
    app->rebuildMenu();
    EXPECT_EQ(sim.statusItem.image().assetName, "MenuIcon.Corvane.bolt");
}

// Each settings action opens its page on a later main-loop turn, not inside performMenuAction.
TEST(AppSystemServices, SettingsMenuItemsOpenTheirPagesAfterTheMenuAction) {
    using Page = SettingsPageKind;
    struct Case {
        MenuAction action;
        Page page;
    };
    for (const auto& c : {Case{MenuAction::openGeneralSettings, Page::general},
                          Case{MenuAction::openAchievementsSettings, Page::achievements}}) {
        SimApp sim;
        auto app = sim.makeApp();
        app->performMenuAction(c.action, *MenuItem::make("Settings", c.action));
        // The call alone opens no window; the window appears only once the pending loop work runs.
        EXPECT_TRUE(sim.settingsWindows.empty());
        sim.loop.runPending();
        ASSERT_EQ(sim.settingsWindows.size(), 1u);
        // The window is shown once, with the single selection of the case's page.
        EXPECT_EQ(sim.settingsWindows.back()->shownSelections(),
                  std::vector<SettingsSelection>{SettingsSelection::of(c.page)});
    }
}

// The --show-feedback launch argument opens the feedback page. Like the menu actions, this waits
// for pending loop work.
TEST(AppSystemServices, TheFeedbackArgumentOpensTheFeedbackPage) {
    SimApp sim;
    sim.application.setArguments({"corvane", "--show-feedback"});
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.loop.runPending();
    ASSERT_EQ(sim.settingsWindows.size(), 1u);
    EXPECT_EQ(sim.settingsWindows.back()->shownSelections(),
              std::vector<SettingsSelection>{SettingsSelection::of(SettingsPageKind::feedback)});
}

}  // namespace
}  // namespace corvane
