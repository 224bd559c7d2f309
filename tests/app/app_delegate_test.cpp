#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.h"
#include "base/files.h"

namespace corvane {
namespace {

using testing::SimApp;

std::vector<std::string> traceOf(AppDelegate& app, void (AppDelegate::*run)()) {
    std::vector<std::string> steps;
    app.setStepTrace([&](std::string_view s) { steps.emplace_back(s); });
    (app.*run)();
    app.setStepTrace(nullptr);
    return steps;
}

TEST(AppDelegate, LaunchRunsEveryStepInOrder) {
    SimApp sim;
    auto app = sim.makeApp();
    const std::vector<std::string> expected{"isAnotherInstanceRunning",
                                            "setActivationPolicy",
                                            "checkAccessibilityWithPrompt",
                                            "observeAchievementUnlocks",
                                            "setToolTip",
                                            "updateStatusItemIcon",
                                            "setMenuDelegate",
                                            "loadClipboardHistory",
                                            "startClipboardTimer",
                                            "learnClipboardText",
                                            "screenshotMonitoring",
                                            "startFocusTracking",
                                            "loadKeyboardLayoutMaps",
                                            "refreshTranslationAvailability",
                                            "registerHotKeys",
                                            "rebuildMenu",
                                            "configurePopover",
                                            "applyStatusItemMode",
                                            "scheduleCustomMenuRefresh",
                                            "startUpdateProvider",
                                            "promptLaunchAtLoginIfNeeded",
                                            "scheduleReviewPromptIfNeeded",
                                            "showFeedbackIfAsked"};
    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationDidFinishLaunching), expected);
    EXPECT_EQ(sim.application.activationPolicy(), ActivationPolicy::accessory);
    EXPECT_TRUE(app->capture().pasteboardMonitor().isPolling());
    EXPECT_FALSE(sim.statusItem.toolTip().empty());
    EXPECT_EQ(app->menu()->delegate().get(), static_cast<MenuDelegate*>(app.get()));
}

TEST(AppDelegate, ShutdownRunsEveryStepInOrderAndWritesTheHistory) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopyString("hello");
    sim.advance(0.8);
    // The reads end first: stopping the watch waits for a look at the content under way.
    const std::vector<std::string> expected{"finishClipboardCaptures",
                                            "stopTimers",
                                            "stopScreenshotMonitoring",
                                            "cancelTranslationTasks",
                                            "cancelImageOCR",
                                            "removeAchievementObserver",
                                            "persistHistoryNow",
                                            "removeMenuShortcutMonitor",
                                            "removeModifierFlagsMonitors",
                                            "unregisterHotKeys"};
    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationWillTerminate), expected);
    EXPECT_FALSE(app->capture().pasteboardMonitor().isPolling());
    auto written = readWholeFile(sim.historyFile());
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("\"text\" : \"hello\""), std::string::npos);
}

TEST(AppDelegate, SecondInstanceQuitsAtOnceAndLeavesTheHistoryFileAlone) {
    SimApp sim;
    std::filesystem::create_directories(sim.dataFolder());
    const std::string original = "{\"entries\":[]} ";
    ASSERT_TRUE(writeFileAtomically(sim.historyFile(), original));
    sim.workspace.setRunningApplications({RunningApplication{1234, "Corvane", kBundleIdentifier, 0},
                                          RunningApplication{4242, "Corvane", kBundleIdentifier, 0}});
    auto app = sim.makeApp();

    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationDidFinishLaunching),
              std::vector<std::string>{"isAnotherInstanceRunning"});
    EXPECT_TRUE(sim.application.isTerminated());
    EXPECT_FALSE(app->capture().pasteboardMonitor().isPolling());
    app->applicationWillTerminate();
    sim.drainQueues();
    EXPECT_EQ(readWholeFile(sim.historyFile()), original);
}

TEST(AppDelegate, OnlyOurOwnProcessIsNotAnotherInstance) {
    SimApp sim;
    sim.workspace.setRunningApplications(
        {RunningApplication{4242, "Corvane", kBundleIdentifier, 0},
         RunningApplication{99, "Other", std::string("org.example.Other"), 0}});
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    EXPECT_FALSE(sim.application.isTerminated());
}

TEST(AppDelegate, StatusItemFollowsTheCustomMenuSwitchAtLaunch) {
    struct Case {
        std::optional<bool> stored;
        bool panelWindows;
        bool panel;
    };
    for (const Case c : {Case{std::nullopt, true, true}, Case{true, true, true}, Case{false, true, false},
                         // A desktop without panel windows keeps the native menu.
                         Case{true, false, false}}) {
        SimApp sim;
        if (c.stored) sim.defaults.set("customMenuEnabled", *c.stored);
        auto app = [&] {
            if (c.panelWindows) return sim.makeApp();
            AppPorts ports = sim.portsForTest();
            ports.panelWindows = nullptr;
            return std::make_shared<AppDelegate>(ports);
        }();
        app->applicationDidFinishLaunching();
        EXPECT_EQ(sim.statusItem.menu(), c.panel ? nullptr : app->menu());
        EXPECT_EQ(sim.statusItem.hasLeftMouseUpAction(), c.panel);
        // With the panel, a right click opens the status menu in its native form.
        EXPECT_EQ(sim.statusItem.rightClickMenu(), c.panel ? app->menu() : nullptr);
        if (!c.panel) continue;
        // A click opens the panel over the rows; a second one closes it.
        EXPECT_TRUE(sim.statusItem.simulateClick());
        EXPECT_TRUE(app->menus().customMenu().isPopoverShown());
        ASSERT_FALSE(sim.customMenuContent.made.empty());
        EXPECT_FALSE(sim.customMenuContent.made.back().nodes.empty());
        sim.advance(0.6);
        EXPECT_TRUE(sim.statusItem.simulateClick());
        EXPECT_FALSE(app->menus().customMenu().isPopoverShown());
        EXPECT_FALSE(app->menus().customMenu().hasCustomMenuMonitors());
    }
}

TEST(AppDelegate, ConstructionSettlesTheDataFolderFromTheOldName) {
    SimApp sim;
    const auto support = sim.paths.applicationSupportFolder();
    std::filesystem::create_directories(support / "VossaMenuBar");
    ASSERT_TRUE(writeFileAtomically(support / "VossaMenuBar" / "clipboard-history.json", "{\"entries\":[]}"));
    auto app = sim.makeApp();
    EXPECT_FALSE(std::filesystem::exists(support / "VossaMenuBar"));
    EXPECT_TRUE(std::filesystem::exists(sim.historyFile()));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(AppDelegate, TrackerBasesComeFromTheSettingsOrTheEnvironment) {
    testing::SimApp sim;
    sim.application.setEnvironment("CORVANE_JIRA_BASE_URL", std::string("https://env.example.com"));
    TrackerBaseURLs bases(sim.defaults, sim.application, [] {});
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), std::vector<std::string>{"https://env.example.com"});
    bases.saveTicketTrackerBaseURLs({"jira.example.org", "not a url"});
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), std::vector<std::string>{"https://jira.example.org"});
}

}  // namespace
}  // namespace corvane
