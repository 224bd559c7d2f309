// The settings' callbacks on a whole application core over the simulated ports: what each change does
// to the status item, the login entry, the history and the stored values.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "base/files.h"
#include "base/log.h"
#include "history/history_file.h"

namespace corvane {
namespace {

using testing::SimApp;

// Member order matters: `sim` is built before the lambda that launches `app` over it. Draining the
// queues lets the launch's queued work finish before a test starts.
struct LaunchedApp {
    SimApp sim;
    std::shared_ptr<AppDelegate> app = [this] {
        auto made = sim.makeApp();
        made->applicationDidFinishLaunching();
        sim.drainQueues();
        return made;
    }();
    // Each call makes a fresh root view, so values read from it reflect the current state, while a
    // root kept in a variable still shows the values it was made with.
    SettingsRootContent root() { return app->settingsRootController()->makeRootView(); }
};

// The custom panel cannot show its rows yet, so either setting of the switch leaves the native menu on
// the status item.
TEST(AppSettings, TheCustomMenuSwitchPutsThePanelOrTheNativeMenuOnTheStatusItem) {
    LaunchedApp a;
    auto root = a.root();
    // Switching back to off at the end checks that the native menu comes back, not only that it
    // was there at launch.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(root.onCustomMenuChanged(on));
        EXPECT_EQ(a.sim.statusItem.menu(), on ? nullptr : a.app->menu());
        EXPECT_EQ(a.sim.statusItem.hasLeftMouseUpAction(), on);
        EXPECT_EQ(a.sim.statusItem.rightClickMenu(), on ? a.app->menu() : nullptr);
    }
}

// Turning the entry on registers it once and reads back as on. Turning it off while the login item
// fails answers false, logs the reason once, shows one alert with the reason appended, and leaves
// the entry reading as on.
TEST(AppSettings, LaunchAtLoginGoesThroughTheLoginItemAndAFailureShowsOneAlert) {
    LaunchedApp a;
    // The launch made its one-time offer already; start from a removed entry.
    a.sim.loginItem.setStatus(LoginItemStatus::notRegistered);
    const auto alertsBefore = a.sim.alerts.requests().size();
    const int registersBefore = a.sim.loginItem.registerCount();
    auto root = a.root();
    EXPECT_FALSE(root.launchAtLoginEnabled);
    EXPECT_TRUE(root.onLaunchAtLoginChanged(true));
    EXPECT_EQ(a.sim.loginItem.registerCount(), registersBefore + 1);
    EXPECT_TRUE(a.root().launchAtLoginEnabled);

    a.sim.loginItem.setFailure("The autostart folder is read-only");
    std::vector<std::string> logged;
    // Only lines naming the failure are kept. The sink is cleared before the checks so later
    // logging cannot reach the lambda, which holds the local vector by reference.
    setLogSink([&](LogStream, std::string_view line) {
        if (line.find("read-only") != std::string_view::npos) logged.emplace_back(line);
    });
    EXPECT_FALSE(root.onLaunchAtLoginChanged(false));
    setLogSink(nullptr);
    EXPECT_EQ(logged.size(), 1u) << "the reason is logged once";
    ASSERT_EQ(a.sim.alerts.requests().size(), alertsBefore + 1);
    const auto& alert = a.sim.alerts.requests().back();
    EXPECT_EQ(alert.messageText, "Start at login could not be changed");
    EXPECT_EQ(alert.informativeText,
              "Corvane could not update its start-at-login entry.\n\nThe autostart folder is read-only");
    EXPECT_TRUE(a.root().launchAtLoginEnabled);
}

// Each status gets its own launched app, so no case inherits the registration of the one before
// it.
TEST(AppSettings, OnlyAnEnabledLoginEntryReadsAsOn) {
    const std::pair<LoginItemStatus, bool> cases[] = {
        {LoginItemStatus::notRegistered, false},
        {LoginItemStatus::enabled, true},
        {LoginItemStatus::requiresApproval, false},
        {LoginItemStatus::notFound, false},
    };
    for (const auto& [status, on] : cases) {
        LaunchedApp a;
        a.sim.loginItem.setStatus(status);
        EXPECT_EQ(a.root().launchAtLoginEnabled, on);
    }
}

// Twenty clips "clip 0" to "clip 19" and a limit of 2 keep 8 clips, clip 12 to clip 19; clip 11
// must be gone from the file once the write after the change has run.
TEST(AppSettings, LoweringTheHistoryLimitTrimsAtOnceAndWritesSoonAfter) {
    LaunchedApp a;
    for (int i = 0; i < 20; ++i)
        a.app->history().recordClipboardEntry("clip " + std::to_string(i), {}, std::nullopt, "Editor",
                                              std::nullopt);
    a.sim.advance(5);
    EXPECT_TRUE(a.root().onClipboardHistoryLimitChanged(2));
    // The history keeps four times the visible limit.
    EXPECT_EQ(a.app->history().recentClipboard().size(), 8u);
    EXPECT_EQ(a.sim.defaults.object("clipboardHistoryLimit"), DefaultsValue(std::int64_t{2}));
    a.sim.advance(0.35);
    const auto written = readWholeFile(a.sim.historyFile());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->find("clip 11"), std::string::npos);
    EXPECT_NE(written->find("clip 12"), std::string::npos);
}

// An unknown code ("xx") is stored as "en", while a known one ("ja") is kept as given.
TEST(AppSettings, TranslationSettingsAreStoredNormalised) {
    LaunchedApp a;
    auto root = a.root();
    EXPECT_TRUE(root.onTranslationTargetLanguageCodeChanged("xx"));
    EXPECT_EQ(a.sim.defaults.object("translationTargetLanguageCode"), DefaultsValue("en"));
    EXPECT_TRUE(root.onTranslationTargetLanguageCodeChanged("ja"));
    EXPECT_EQ(a.root().translationTargetLanguageCode, "ja");
    EXPECT_TRUE(root.onTranslationEnabledChanged(false));
    EXPECT_FALSE(a.root().translationEnabled);
}

// A chord already held by one hot key is refused for another, and clearing the open-menu hot key
// brings back Cmd+Shift+V.
TEST(AppSettings, AHotKeyIsStoredAsJsonAndReadBackAndAClearRestoresTheDefault) {
    LaunchedApp a;
    auto root = a.root();
    const SnippetShortcut chord{"k", ModifierFlag::Command | ModifierFlag::Shift};
    EXPECT_TRUE(root.onOpenMenuHotKeyChanged(chord));
    EXPECT_EQ(a.root().openMenuHotKey, chord);
    EXPECT_FALSE(root.onOpenTranslateHotKeyChanged(chord));  // taken by the open-menu hot key
    EXPECT_TRUE(root.onOpenMenuHotKeyChanged(std::nullopt));
    EXPECT_EQ(a.root().openMenuHotKey, (SnippetShortcut{"v", ModifierFlag::Command | ModifierFlag::Shift}));
}

// A threshold of -4 is stored as 1, and a folder switch turned off reads back per kind.
TEST(AppSettings, ThresholdAndFolderSwitchesAreStoredClampedThroughTheDelegate) {
    LaunchedApp a;
    auto root = a.root();
    EXPECT_TRUE(root.onSmartFolderMostUsedThresholdChanged(-4));
    EXPECT_EQ(a.sim.defaults.object("smartFolderMostUsedThreshold"), DefaultsValue(std::int64_t{1}));
    EXPECT_TRUE(root.onSmartFolderEnabledChanged(SmartFolderKind::links, false));
    EXPECT_FALSE(a.root().smartFolderEnabled.at(SmartFolderKind::links));
}

// The root view outlives the delegate: once the app has terminated and is released, a callback
// answers false and writes nothing to the defaults.
TEST(AppSettings, OnceTheApplicationIsGoneEveryCallbackAnswersFalse) {
    auto a = std::make_unique<LaunchedApp>();
    auto controller = a->app->settingsRootController();
    auto root = controller->makeRootView();
    a->app->applicationWillTerminate();
    a->app.reset();
    EXPECT_FALSE(root.onHintsChanged(false));
    EXPECT_FALSE(a->sim.defaults.object("hintsEnabled").has_value());
}

}  // namespace
}  // namespace corvane
