// The screenshot watcher on the simulated loop, queue and folder watcher, over a real temporary folder:
// seeding, the debounced scan, the order of imports and the life of the folder's descriptor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../history/temp_home.h"
#include "base/log.h"
#include "capture/screenshot_import.h"
#include "capture/screenshot_monitor.h"
#include "platform/sim/sim_folder_watcher.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"
#include "screenshot_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::imageWidth;
using testing::writeImage;

class ScreenshotMonitorTest : public ::testing::Test {
  protected:
    ScreenshotMonitorTest() {
        fs::create_directories(folder);
        monitor = makeMonitor();
    }

    std::unique_ptr<ScreenshotMonitor> makeMonitor() {
        return std::make_unique<ScreenshotMonitor>(
            loop, defaults, paths, watcher, queue,
            ScreenshotMonitor::Hooks{
                .isEnabled = [this] { return enabled; },
                .recordScreenshotClip = [this](const Bytes& png) { recorded.push_back(imageWidth(png)); }});
    }

    // Runs what is queued on the monitor's queue and the hand-offs to the main loop.
    void settle() {
        queue.drain();
        loop.runPending();
    }
    void advance(double seconds) {
        loop.advance(seconds);
        settle();
    }
    void start() {
        monitor->refreshScreenshotMonitoring();
        settle();
    }
    // The folder reports events; its source's handler runs.
    void folderChanged(FolderEventMask events = FolderEvent::write) {
        watcher.fireEvents(folder, events);
        settle();
    }
    // A screenshot appears: its file, then the folder's event.
    void save(const std::string& name, int width) {
        writeImage(folder / name, width);
        folderChanged();
    }

    testing::TempHome home;
    SimMainLoop loop;
    SimSerialQueue queue{loop, "screenshots"};
    SimUserDefaults defaults;
    SimPaths paths{home.root()};
    SimFolderWatcher watcher;
    fs::path folder = home.root() / "Pictures" / "Screenshots";
    bool enabled = true;
    std::vector<int> recorded;  // widths of the imported images, in recording order
    std::unique_ptr<ScreenshotMonitor> monitor;
};

TEST_F(ScreenshotMonitorTest, ScreenshotsPresentAtStartAreKnownAndOnlyNewOnesAreImportedOnce) {
    writeImage(folder / "Screenshot from before.png", 1);
    start();
    EXPECT_EQ(monitor->knownScreenshotPaths(),
              (std::set<std::string>{(folder / "Screenshot from before.png").string()}));
    ASSERT_EQ(watcher.openDescriptors().size(), 1u);
    EXPECT_EQ(watcher.openDescriptors().begin()->second, folder);

    writeImage(folder / "notes.png", 2);               // not a screenshot
    writeImage(folder / ".Screenshot_hidden.png", 3);  // hidden
    save("Screenshot_new.png", 4);
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{4}));

    folderChanged(FolderEvent::attrib);
    advance(1);
    EXPECT_EQ(recorded, (std::vector<int>{4}));
}

TEST_F(ScreenshotMonitorTest, ABurstOfEventsGivesOneScanAfterTheLastOfThem) {
    start();
    save("Screenshot_a.png", 5);
    advance(0.2);
    folderChanged();
    advance(0.34);  // 0.54 s after the first event, 0.34 s after the second
    EXPECT_TRUE(recorded.empty());
    advance(0.01);
    EXPECT_EQ(recorded, (std::vector<int>{5}));
}

TEST_F(ScreenshotMonitorTest, NewScreenshotsAreRecordedOldestFirst) {
    start();
    const Date base = Date::fromSecondsSince1970(1700000000);
    writeImage(folder / "Screenshot_c.png", 30);
    writeImage(folder / "Screenshot_a.png", 10);
    writeImage(folder / "Screenshot_b.png", 20);
    writeImage(folder / "Screenshot_undated.png", 40);
    watcher.setCreationDate(folder / "Screenshot_c.png", base.adding(3));
    watcher.setCreationDate(folder / "Screenshot_a.png", base.adding(1));
    watcher.setCreationDate(folder / "Screenshot_b.png", base.adding(2));
    folderChanged();
    advance(ScreenshotMonitor::kScanDelay);
    // A file without a creation date counts as the distant past.
    EXPECT_EQ(recorded, (std::vector<int>{40, 10, 20, 30}));
}

TEST_F(ScreenshotMonitorTest, AFileThatCannotBeDecodedIsTriedAgainAtEveryScan) {
    start();
    writeFileAtomically(folder / "Screenshot_x.png", "not an image");
    folderChanged();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(monitor->knownScreenshotPaths().empty());

    save("Screenshot_x.png", 7);
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{7}));
}

TEST_F(ScreenshotMonitorTest, AFileStillBeingWrittenWaitsForTheScanAfterItIsComplete) {
    start();
    watcher.setBeingWritten(folder / "Screenshot_w.png", true);
    save("Screenshot_w.png", 8);
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_TRUE(recorded.empty());

    watcher.setBeingWritten(folder / "Screenshot_w.png", false);
    folderChanged();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{8}));
}

TEST_F(ScreenshotMonitorTest, AScreenshotThatLeftAndCameBackOrWasRenamedIsImportedAgain) {
    start();
    save("Screenshot_r.png", 6);
    advance(ScreenshotMonitor::kScanDelay);

    fs::remove(folder / "Screenshot_r.png");
    folderChanged();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_TRUE(monitor->knownScreenshotPaths().empty());
    save("Screenshot_r.png", 6);
    advance(ScreenshotMonitor::kScanDelay);

    fs::rename(folder / "Screenshot_r.png", folder / "Screenshot_renamed.png");
    folderChanged();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{6, 6, 6}));
}

TEST_F(ScreenshotMonitorTest, MovingTheFolderRestartsTheWatcherWithoutLosingItsNewDescriptor) {
    start();
    const int first = monitor->screenshotDirectoryFileDescriptor();
    // The folder is moved away and another takes its place, already holding a screenshot.
    fs::rename(folder, home.root() / "old");
    fs::create_directories(folder);
    writeImage(folder / "Screenshot_there.png", 2);
    folderChanged(FolderEvent::rename);  // the refresh goes by the main loop...
    settle();                            // ...and the restart by the queue

    // The system hands the new watcher the same descriptor number; the old source's cancel handler, which
    // ran after the restart, must not close it.
    EXPECT_EQ(monitor->screenshotDirectoryFileDescriptor(), first);
    EXPECT_EQ(watcher.openDescriptors().size(), 1u);
    EXPECT_EQ(watcher.badCloseCount(), 0);
    EXPECT_EQ(watcher.liveSourceCount(), 1u);
    EXPECT_EQ(monitor->knownScreenshotPaths(),
              (std::set<std::string>{(folder / "Screenshot_there.png").string()}));

    save("Screenshot_after.png", 3);
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{3}));
}

TEST_F(ScreenshotMonitorTest, StoppingClosesTheDescriptorOnceAndDropsThePendingScan) {
    start();
    save("Screenshot_s.png", 4);
    monitor->stopScreenshotMonitoring();
    settle();
    EXPECT_EQ(monitor->screenshotDirectoryFileDescriptor(), -1);
    EXPECT_FALSE(monitor->hasScreenshotDirectorySource());
    EXPECT_TRUE(watcher.openDescriptors().empty());
    EXPECT_EQ(watcher.liveSourceCount(), 0u);
    advance(1);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(watcher.badCloseCount(), 0);

    // Restarting closes nothing twice either.
    start();
    start();
    EXPECT_EQ(watcher.openDescriptors().size(), 1u);
    EXPECT_EQ(watcher.badCloseCount(), 0);
}

TEST_F(ScreenshotMonitorTest, SwitchedOffNoWatcherRunsAndScreenshotsSavedMeanwhileStayUnimported) {
    start();
    save("Screenshot_pending.png", 1);
    enabled = false;
    monitor->refreshScreenshotMonitoring();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_TRUE(watcher.openDescriptors().empty());
    EXPECT_TRUE(recorded.empty());

    writeImage(folder / "Screenshot_while_off.png", 2);
    enabled = true;
    start();
    save("Screenshot_on.png", 3);
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(recorded, (std::vector<int>{3}));
}

TEST_F(ScreenshotMonitorTest, AFolderThatCannotBeWatchedIsLoggedAndStillSeedsTheKnownSet) {
    std::vector<std::string> lines;
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    writeImage(folder / "Screenshot_1.png", 1);
    watcher.setOpenFails(folder, true);
    start();
    setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Corvane Screenshots] error: Could not watch " +
                                               folder.string() + ": Permission denied\n"}));
    EXPECT_EQ(monitor->screenshotDirectoryFileDescriptor(), -1);
    EXPECT_EQ(monitor->knownScreenshotPaths().size(), 1u);
}

// A screenshot folder that does not exist at the start (or at a settings change) is said once, and is
// watched from the moment it appears: what it holds by then is new, and so is what comes after. Without
// a location, the screenshot tools' folder takes over from the desktop folder the same way.
TEST_F(ScreenshotMonitorTest, AScreenshotFolderMadeAfterTheStartIsWatchedOnceItAppears) {
    struct Case {
        std::string name;
        std::optional<std::string> location;  // the screenshot tool's setting
        fs::path awaited;                     // the folder that appears later
        fs::path watchedMeanwhile;            // what is watched until then (empty for nothing)
        std::vector<std::string> lines;       // every line logged, in order
    };
    const fs::path shots = home.root() / "Captures" / "Shots";
    const fs::path tools = home.root() / "Pictures" / "Screenshots";
    const std::vector<Case> cases = {
        {"a folder the settings name, two levels missing",
         "~/Captures/Shots",
         shots,
         {},
         {"[Corvane Screenshots] notice: the screenshot folder " + shots.string() +
              " does not exist; it is watched once it appears\n",
          "[Corvane Screenshots] notice: the screenshot folder " + shots.string() +
              " exists now and is watched\n"}},
        {"the screenshot tools' folder, instead of the desktop folder",
         std::nullopt,
         tools,
         home.root() / "Desktop",
         {"[Corvane Screenshots] notice: the screenshot folder " + tools.string() +
          " exists now and is watched\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.parent_path());
        fs::remove_all(shots.parent_path());
        if (!c.watchedMeanwhile.empty()) fs::create_directories(c.watchedMeanwhile);
        if (c.location) {
            defaults.setDomain(kScreenCaptureDomain, {{"location", *c.location}});
        } else {
            defaults.setDomain(kScreenCaptureDomain, {});
        }
        recorded.clear();
        monitor = makeMonitor();
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        start();
        start();  // a settings change: nothing said again, nothing opened twice
        std::set<fs::path> watched;
        for (const auto& [descriptor, opened] : watcher.openDescriptors()) watched.insert(opened);
        // The nearest existing folder above the awaited one (the home folder for both), and the folder
        // watched meanwhile.
        std::set<fs::path> expected{home.root()};
        if (!c.watchedMeanwhile.empty()) expected.insert(c.watchedMeanwhile);
        EXPECT_EQ(watched, expected);

        // A screenshot tool makes the folder and saves into it before the folder above reports it.
        fs::create_directories(c.awaited);
        writeImage(c.awaited / "Screenshot_first.png", 7);
        watcher.fireEvents(home.root(), FolderEvent::write);
        settle();
        advance(ScreenshotMonitor::kScanDelay);
        EXPECT_EQ(recorded, (std::vector<int>{7}));
        ASSERT_EQ(watcher.openDescriptors().size(), 1u);
        EXPECT_EQ(watcher.openDescriptors().begin()->second, c.awaited);

        writeImage(c.awaited / "Screenshot_second.png", 8);
        watcher.fireEvents(c.awaited, FolderEvent::write);
        settle();
        advance(ScreenshotMonitor::kScanDelay);
        start();
        setLogSink(nullptr);
        EXPECT_EQ(recorded, (std::vector<int>{7, 8}));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(watcher.badCloseCount(), 0);
        monitor.reset();
        EXPECT_TRUE(watcher.openDescriptors().empty());
    }
}

// A folder made a level at a time: the watch goes down each level as it is made.
TEST_F(ScreenshotMonitorTest, AScreenshotFolderMadeALevelAtATimeIsFollowedDown) {
    const fs::path shots = home.root() / "Captures" / "Shots";
    defaults.setDomain(kScreenCaptureDomain, {{"location", "~/Captures/Shots"}});
    start();
    const auto watched = [this] {
        std::set<fs::path> folders;
        for (const auto& [descriptor, opened] : watcher.openDescriptors()) folders.insert(opened);
        return folders;
    };
    EXPECT_EQ(watched(), std::set<fs::path>{home.root()});

    fs::create_directories(shots.parent_path());
    watcher.fireEvents(home.root(), FolderEvent::write);
    settle();
    EXPECT_EQ(watched(), std::set<fs::path>{shots.parent_path()});

    fs::create_directories(shots);
    writeImage(shots / "Screenshot_made.png", 9);
    watcher.fireEvents(shots.parent_path(), FolderEvent::write);
    settle();
    advance(ScreenshotMonitor::kScanDelay);
    EXPECT_EQ(watched(), std::set<fs::path>{shots});
    EXPECT_EQ(recorded, (std::vector<int>{9}));
    EXPECT_EQ(watcher.badCloseCount(), 0);
}

TEST_F(ScreenshotMonitorTest, WatchesTheFolderTheScreenshotToolIsSetTo) {
    fs::create_directories(home.root() / "Shots");
    defaults.setDomain(kScreenCaptureDomain, {{"location", "~/Shots"}});
    start();
    ASSERT_EQ(watcher.openDescriptors().size(), 1u);
    EXPECT_EQ(watcher.openDescriptors().begin()->second, home.root() / "Shots");
}

TEST_F(ScreenshotMonitorTest, NothingIsHandedOverOnceTheMonitorIsGone) {
    start();
    save("Screenshot_late.png", 5);
    loop.advance(ScreenshotMonitor::kScanDelay);
    queue.drain();  // the scan ran and posted the clip to the main loop
    monitor.reset();
    loop.runPending();
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(watcher.openDescriptors().empty());
}

// Every settings change refreshes the watcher; on the folder it already watches, that must not cost a
// screenshot saved a moment before.
TEST_F(ScreenshotMonitorTest, ARefreshOnTheWatchedFolderKeepsItsKnownFilesAndPendingScan) {
    start();
    const int descriptor = monitor->screenshotDirectoryFileDescriptor();
    save("Screenshot_just_before.png", 7);
    advance(0.1);
    start();  // a settings change 0.1 s later
    EXPECT_EQ(monitor->screenshotDirectoryFileDescriptor(), descriptor);
    EXPECT_TRUE(monitor->knownScreenshotPaths().empty());
    advance(ScreenshotMonitor::kScanDelay - 0.1);
    EXPECT_EQ(recorded, (std::vector<int>{7}));
    EXPECT_EQ(watcher.openDescriptors().size(), 1u);
}

TEST_F(ScreenshotMonitorTest, ARefreshAfterTheFolderSettingChangedRestartsOnTheNewFolder) {
    start();
    const auto shots = home.root() / "Shots";
    fs::create_directories(shots);
    writeImage(shots / "Screenshot_there.png", 2);
    defaults.setDomain(kScreenCaptureDomain, {{"location", "~/Shots"}});
    start();
    ASSERT_EQ(watcher.openDescriptors().size(), 1u);
    EXPECT_EQ(watcher.openDescriptors().begin()->second, shots);
    EXPECT_EQ(monitor->knownScreenshotPaths(),
              (std::set<std::string>{(shots / "Screenshot_there.png").string()}));
}

}  // namespace
}  // namespace corvane
