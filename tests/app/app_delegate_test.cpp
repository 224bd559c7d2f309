/*
 * Drives AppDelegate through a simulated app (SimApp) whose pasteboard, queues, main loop, status
 * item and files the tests control. traceOf records the names of the steps that launch and
 * shutdown run, so the tests can check their order. Other tests check what follows from them:
 * polling starts and stops, the history is written or left alone, and a second instance stops
 * after one step. They also cover how the status item is set up for panel or native menus, how
 * copies merge with a history that is still loading, and how the timed quit notice, folder
 * renaming and tracker base URLs behave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app_fixture.h"
#include "base/files.h"
#include "base/log.h"

namespace corvane {
namespace {

using testing::SimApp;

// Installs a step recorder, runs the given member function, then removes the recorder. Removing it
// matters: the recorder holds a reference to the local vector, which is gone once this returns.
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
    // All 23 launch steps must run in exactly this order.
    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationDidFinishLaunching), expected);
    EXPECT_EQ(sim.application.activationPolicy(), ActivationPolicy::accessory);
    EXPECT_TRUE(app->capture().pasteboardMonitor().isPolling());
    EXPECT_FALSE(sim.statusItem.toolTip().empty());
    // The app itself is the menu's delegate.
    EXPECT_EQ(app->menu()->delegate().get(), static_cast<MenuDelegate*>(app.get()));
}

TEST(AppDelegate, ShutdownRunsEveryStepInOrderAndWritesTheHistory) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopyString("hello");
    // Time passes so the simulated copy is picked up and "hello" is in the history before the
    // quit.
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
    // After shutdown, polling has stopped and the history file holds the copied text.
    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationWillTerminate), expected);
    EXPECT_FALSE(app->capture().pasteboardMonitor().isPolling());
    auto written = readWholeFile(sim.historyFile());
    ASSERT_TRUE(written);
    // The match is on the writer's spacing, `"text" : "hello"`.
    EXPECT_NE(written->find("\"text\" : \"hello\""), std::string::npos);
}

// A quit asked while the main loop was busy (a signal that waits for the loop to read it) counts from
// when it was asked: its notice gives the whole wait and names the part before the loop took it up.
TEST(AppDelegate, AQuitIsTimedFromWhenItWasAskedWhateverTheLoopWasBusyWith) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.advance(1.0);
    // The quit is marked as asked 4.2 s ago, so the notice must count from then and not from this
    // call.
    sim.application.setQuitAskedSecondsAgo(4.2);
    std::vector<std::string> logged;
    // Log lines are captured here. The sink is reset right after, so later logging cannot write
    // into this vector once it is gone.
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    app->applicationWillTerminate();
    setLogSink(nullptr);
    const auto notice = std::find_if(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("the quit took") != std::string::npos;
    });
    // On failure, this prints every captured line.
    ASSERT_NE(notice, logged.end()) << ::testing::PrintToString(logged);
    EXPECT_NE(notice->find("the quit took 4.2 s from when it was asked"), std::string::npos) << *notice;
    EXPECT_NE(notice->find("it waited for the work under way when the quit was asked (4.2 s)"),
              std::string::npos)
        << *notice;
}

// The history is read on its queue while the launch goes on: the hot keys are grabbed before it is in
// place, copies made while it loads are recorded above its clips in the order they were made, and the
// file is not written before it is in place.
TEST(AppDelegate, CopiesMadeWhileTheHistoryLoadsGoAboveItsClipsAndTheFileIsKept) {
    SimApp sim;
    std::filesystem::create_directories(sim.dataFolder());
    // Two stored clips, with "old one" the newer (copiedAt 2 against 1).
    const std::string original = R"({"entries":[
      {"id":"11111111-0000-4000-8000-000000000001","text":"old one","autoTags":[],"copiedAt":2,"pinned":false,"usageCount":0},
      {"id":"11111111-0000-4000-8000-000000000002","text":"old two","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0}
    ]})";
    ASSERT_TRUE(writeFileAtomically(sim.historyFile(), original));
    // Right after launch the history is still loading, yet the hot keys are already grabbed.
    auto app = sim.launchWithoutHints();
    EXPECT_TRUE(app->history().isLoading());
    EXPECT_FALSE(sim.hotKeys.grabs().empty());

    // Every queue but the one the history is read on runs, for as long as the copies take.
    const auto runAllButTheLoad = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) {
            sim.loop.advance(0.01);
            for (auto* q : sim.queues)
                if (q->label() != CaptureAssembly::kHistoryWriteQueueLabel) q->drain();
            sim.loop.runPending();
        }
    };
    sim.pasteboard.simulateCopyString("copy one");
    runAllButTheLoad(0.5);
    sim.pasteboard.simulateCopyString("copy two");
    runAllButTheLoad(3.0);
    // While the load is blocked, no clip is visible and the file is byte-for-byte unchanged.
    EXPECT_TRUE(app->history().recentClipboard().empty());
    EXPECT_EQ(readWholeFile(sim.historyFile()), original);

    // This runs every queue, including the history one, so the load completes and the pending
    // copies merge in.
    sim.advance(3.0);
    std::vector<std::string> texts;
    for (const auto& e : app->history().recentClipboard()) texts.emplace_back(std::string_view(e.text));
    // The copies sit above the loaded clips, newest first.
    EXPECT_EQ(texts, (std::vector<std::string>{"copy two", "copy one", "old one", "old two"}));
    const auto written = readWholeFile(sim.historyFile()).value_or("");
    const auto at = [&](const char* text) { return written.find(std::string("\"text\" : \"") + text); };
    EXPECT_LT(at("copy two"), at("copy one"));
    EXPECT_LT(at("copy one"), at("old one"));
    EXPECT_LT(at("old one"), at("old two"));
    // npos is the largest position, so once "old two" is found, the less-than chain above proves
    // all four texts were written in order.
    EXPECT_NE(at("old two"), std::string::npos);
}

TEST(AppDelegate, SecondInstanceQuitsAtOnceAndLeavesTheHistoryFileAlone) {
    SimApp sim;
    std::filesystem::create_directories(sim.dataFolder());
    // The comparison is byte-exact, so even the trailing blank must survive.
    const std::string original = "{\"entries\":[]} ";
    ASSERT_TRUE(writeFileAtomically(sim.historyFile(), original));
    // 4242 is the simulated app's own process, as the next test shows; 1234 is another instance
    // with the same bundle identifier.
    sim.workspace.setRunningApplications({RunningApplication{1234, "Corvane", kBundleIdentifier, 0},
                                          RunningApplication{4242, "Corvane", kBundleIdentifier, 0}});
    auto app = sim.makeApp();

    // Finding another instance stops the launch after its first step and ends the app without
    // starting polling.
    EXPECT_EQ(traceOf(*app, &AppDelegate::applicationDidFinishLaunching),
              std::vector<std::string>{"isAnotherInstanceRunning"});
    EXPECT_TRUE(sim.application.isTerminated());
    EXPECT_FALSE(app->capture().pasteboardMonitor().isPolling());
    app->applicationWillTerminate();
    sim.drainQueues();
    // A shutdown after that cut-short launch, even with all queues drained, must not rewrite the
    // history file.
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
    // With no stored setting the panel is used; a stored false keeps the native menu.
    for (const Case c : {Case{std::nullopt, true, true}, Case{true, true, true}, Case{false, true, false},
                         // A desktop without panel windows keeps the native menu.
                         Case{true, false, false}}) {
        SimApp sim;
        if (c.stored) sim.defaults.set("customMenuEnabled", *c.stored);
        auto app = [&] {
            if (c.panelWindows) return sim.makeApp();
            AppPorts ports = sim.portsForTest();
            // These ports have no panel windows, which forces the native menu whatever the setting
            // says.
            ports.panelWindows = nullptr;
            return std::make_shared<AppDelegate>(ports);
        }();
        app->applicationDidFinishLaunching();
        // In panel mode, the status item has no menu and takes a left mouse-up action; in native
        // mode, it shows the app menu directly.
        EXPECT_EQ(sim.statusItem.menu(), c.panel ? nullptr : app->menu());
        EXPECT_EQ(sim.statusItem.hasLeftMouseUpAction(), c.panel);
        // With the panel, a right click opens the status menu in its native form.
        EXPECT_EQ(sim.statusItem.rightClickMenu(), c.panel ? app->menu() : nullptr);
        if (!c.panel) continue;
        // A click opens the panel over the rows; a second one closes it.
        EXPECT_TRUE(sim.statusItem.simulateClick());
        EXPECT_TRUE(app->menus().customMenu().isPopoverShown());
        ASSERT_FALSE(sim.customMenuContent.made.empty());
        // Opening the panel builds content with at least one node.
        EXPECT_FALSE(sim.customMenuContent.made.back().nodes.empty());
        sim.advance(0.6);
        EXPECT_TRUE(sim.statusItem.simulateClick());
        EXPECT_FALSE(app->menus().customMenu().isPopoverShown());
        // Closing the panel also removes its monitors.
        EXPECT_FALSE(app->menus().customMenu().hasCustomMenuMonitors());
    }
}

TEST(AppDelegate, ConstructionSettlesTheDataFolderFromTheOldName) {
    SimApp sim;
    const auto support = sim.paths.applicationSupportFolder();
    std::filesystem::create_directories(support / "VossaMenuBar");
    ASSERT_TRUE(writeFileAtomically(support / "VossaMenuBar" / "clipboard-history.json", "{\"entries\":[]}"));
    auto app = sim.makeApp();
    // The old "VossaMenuBar" folder is gone after construction, and its history file now sits at
    // the new path.
    EXPECT_FALSE(std::filesystem::exists(support / "VossaMenuBar"));
    EXPECT_TRUE(std::filesystem::exists(sim.historyFile()));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(AppDelegate, TrackerBasesComeFromTheSettingsOrTheEnvironment) {
    testing::SimApp sim;
    // The environment supplies the base URL while none is saved.
    sim.application.setEnvironment("CORVANE_JIRA_BASE_URL", std::string("https://env.example.com"));
    TrackerBaseURLs bases(sim.defaults, sim.application, [] {});
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), std::vector<std::string>{"https://env.example.com"});
    bases.saveTicketTrackerBaseURLs({"jira.example.org", "not a url"});
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), std::vector<std::string>{"https://jira.example.org"});
}

}  // namespace
}  // namespace corvane
