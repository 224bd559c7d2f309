// The inotify folder watcher: which changes of a real folder it reports and how, files still being
// written, cancelling, and the attributes and creation dates it reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/files.h"
#include "platform/desktop/inotify_folder_watcher.h"
#include "platform/desktop/thread_serial_queue.h"
#include "wait_until.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;
constexpr FolderEventMask kAll = FolderEvent::write | FolderEvent::extend | FolderEvent::attrib |
                                 FolderEvent::rename | FolderEvent::deleted;

class InotifyWatcherTest : public ::testing::Test {
  protected:
    InotifyWatcherTest() {
        root = fs::temp_directory_path() / ("corvane-inotify-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        folder = root / "watched";
        fs::create_directories(folder);
        // Present before the watch starts, so that only its later attribute changes are reported.
        marker = folder / "marker";
        std::ofstream(marker) << "m";
    }
    ~InotifyWatcherTest() override {
        if (source) source->cancel();
        if (descriptor >= 0) watcher.closeDescriptor(descriptor);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void watch() {
        descriptor = watcher.openForEvents(folder);
        ASSERT_GE(descriptor, 0);
        source = watcher.makeEventSource(descriptor, kAll, queue);
        source->setEventHandler([this](FolderEventMask events) {
            std::lock_guard lock(mutex);
            received |= events;
        });
        source->resume();
    }
    FolderEventMask takeEvents() {
        std::lock_guard lock(mutex);
        return std::exchange(received, 0);
    }
    // Waits until the events seen since the last take include `wanted`; those seen are taken.
    bool waitForEvents(FolderEventMask wanted) {
        FolderEventMask seen = 0;
        waitUntil([&] {
            seen |= takeEvents();
            return (seen & wanted) == wanted;
        });
        return (seen & wanted) == wanted;
    }
    // Changes the marker's attributes and waits for that report: the kernel reports a folder's changes
    // in order, so everything changed before has been reported by then. Returns the other events seen.
    FolderEventMask eventsBeforeTheMarker() {
        FolderEventMask seen = 0;
        ::chmod(marker.c_str(), (++markerTurn % 2) ? 0600 : 0644);
        waitUntil([&] {
            seen |= takeEvents();
            return (seen & FolderEvent::attrib) != 0;
        });
        EXPECT_NE(seen & FolderEvent::attrib, 0u) << "the marker's change was not reported";
        return seen & ~FolderEventMask(FolderEvent::attrib);
    }

    fs::path root;
    fs::path folder;
    fs::path marker;
    int markerTurn = 0;
    InotifyFolderWatcher watcher;
    ThreadSerialQueue queue{"inotify-test"};
    int descriptor = -1;
    std::shared_ptr<FolderEventSource> source;
    std::mutex mutex;
    FolderEventMask received = 0;
};

TEST_F(InotifyWatcherTest, AFileIsReportedOnceItIsClosedAndIsBeingWrittenUntilThen) {
    watch();
    const fs::path file = folder / "shot.png";
    {
        std::ofstream out(file, std::ios::binary);
        out << "first part";
        out.flush();
        ASSERT_TRUE(waitUntil([&] { return source->isBeingWritten(file); }));
        EXPECT_EQ(eventsBeforeTheMarker(), 0u);
        out << "second part";
    }
    EXPECT_TRUE(waitForEvents(FolderEvent::write));
    EXPECT_FALSE(source->isBeingWritten(file));
    EXPECT_FALSE(source->isBeingWritten(root / "shot.png"));
}

TEST_F(InotifyWatcherTest, EntriesMovedInOrOutDeletedOrChangedInTheirAttributesAreReported) {
    ASSERT_TRUE(writeFileAtomically(root / "outside.png", "x"));  // written outside the folder
    ASSERT_TRUE(writeFileAtomically(folder / "inside.png", "y"));
    watch();
    struct Case {
        const char* what;
        std::function<void()> change;
        FolderEventMask expected;
    };
    const Case cases[] = {
        {"moved in", [&] { fs::rename(root / "outside.png", folder / "moved.png"); }, FolderEvent::write},
        {"moved out", [&] { fs::rename(folder / "moved.png", root / "back.png"); }, FolderEvent::write},
        {"attributes", [&] { ::chmod((folder / "inside.png").c_str(), 0600); }, FolderEvent::attrib},
        {"deleted", [&] { fs::remove(folder / "inside.png"); }, FolderEvent::write},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(waitForEvents(c.expected)) << c.what;
        eventsBeforeTheMarker();  // what else the change caused, so that the next case starts afresh
    }
}

TEST_F(InotifyWatcherTest, TheFolderItselfMovedOrDeletedIsReported) {
    watch();
    fs::rename(folder, root / "moved-away");
    EXPECT_TRUE(waitForEvents(FolderEvent::rename));
    fs::remove_all(root / "moved-away");
    EXPECT_TRUE(waitForEvents(FolderEvent::deleted));
}

TEST_F(InotifyWatcherTest, AfterCancelNothingIsDeliveredAndTheCancelHandlerRunsOnce) {
    watch();
    std::atomic<int> cancelled{0};
    source->setCancelHandler([&] { ++cancelled; });
    source->cancel();
    source->cancel();
    EXPECT_TRUE(source->isCancelled());
    // The source no longer reads the descriptor, so it may be closed at once.
    watcher.closeDescriptor(descriptor);
    descriptor = -1;
    ASSERT_TRUE(writeFileAtomically(folder / "late.png", "z"));
    // Handlers run on the queue in order: once a block queued now ran, anything queued before it did.
    ASSERT_TRUE(waitUntil([&] { return cancelled.load() == 1; }));
    std::atomic<bool> drained{false};
    queue.async([&] { drained = true; });
    ASSERT_TRUE(waitUntil([&] { return drained.load(); }));
    EXPECT_EQ(takeEvents(), 0u);
    EXPECT_EQ(cancelled.load(), 1);
}

TEST_F(InotifyWatcherTest, OnlyAnExistingFolderCanBeWatched) {
    ASSERT_TRUE(writeFileAtomically(root / "file.txt", "f"));
    EXPECT_EQ(watcher.openForEvents(root / "missing"), -1);
    EXPECT_EQ(watcher.openForEvents(root / "file.txt"), -1);
}

TEST_F(InotifyWatcherTest, ReadsExtendedAttributesAndCreationDates) {
    const fs::path marked = folder / "marked.png";
    const fs::path plain = folder / "plain.png";
    ASSERT_TRUE(writeFileAtomically(marked, "m"));
    ASSERT_TRUE(writeFileAtomically(plain, "p"));
    const auto now = Date::systemNow();
    auto created = watcher.creationDate(plain);
    ASSERT_TRUE(created);
    EXPECT_LT(std::abs(created->secondsSince(now)), 60.0);
    EXPECT_EQ(watcher.creationDate(folder / "missing.png"), std::nullopt);

    const char* name = "user.com.apple.metadata:kMDItemIsScreenCapture";
    if (::setxattr(marked.c_str(), name, "1", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    EXPECT_TRUE(watcher.hasExtendedAttribute(marked, name));
    EXPECT_FALSE(watcher.hasExtendedAttribute(plain, name));
    EXPECT_FALSE(watcher.hasExtendedAttribute(folder / "missing.png", name));
}

}  // namespace
}  // namespace corvane
