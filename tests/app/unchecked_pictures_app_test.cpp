// A picture whose check has not ended when the quit comes is kept as it was read, and its record in the
// history file says so; the next start checks it on the picture queue: it keeps its place and loses the
// mark when it decodes, and leaves the history and the file, with a notice, when it does not, taking its
// pins and its line in the key cache with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../capture/png_bytes.h"
#include "app/capture_assembly.h"
#include "app_fixture.h"
#include "base/files.h"
#include "base/log.h"

namespace corvane {
namespace {

using testing::SimApp;

// The picture queue, held: a check on it has not ended when the quit looks, and never runs.
class HeldQueue : public SimSerialQueue {
  public:
    using SimSerialQueue::SimSerialQueue;
    bool syncUntil(std::chrono::steady_clock::time_point, std::function<void()> work) override {
        async(std::move(work));
        return false;
    }
};

// 2 × 2 RGB: its chunks whole, its data a row short.
Bytes rowShortPng() {
    return testing_png::rawPng({.height = 3, .rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}});
}

// The history file a quit writes when the check of this copied picture has not ended: its record is
// marked unchecked.
std::string historyKeptUnchecked(const Bytes& png) {
    SimApp sim;
    const auto makeQueue = sim.makeSerialQueue;
    sim.makeSerialQueue = [&sim, makeQueue](const std::string& label) -> std::unique_ptr<SerialQueue> {
        if (label == CaptureAssembly::kCapturedPictureQueueLabel)
            return std::make_unique<HeldQueue>(sim.loop, label);
        return makeQueue(label);
    };
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}});
    sim.advance(1.0);  // read; its check waits on the held queue
    EXPECT_TRUE(app->capture().history().recentClipboard().empty());
    app->applicationWillTerminate();
    sim.drainQueues();
    std::string written = readWholeFile(sim.historyFile()).value_or("");
    EXPECT_NE(written.find("\"imageUnchecked\" : true"), std::string::npos) << written;
    return written;
}

// Starts with this history file and puts its clips in place; the picture queue has not run yet.
std::shared_ptr<AppDelegate> startWithHistory(SimApp& sim, const std::string& written) {
    std::filesystem::create_directories(sim.dataFolder());
    EXPECT_TRUE(writeFileAtomically(sim.historyFile(), written));
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    // The launch reads the history on its queue; the picture queue waits, so the check has not run.
    for (auto* queue : sim.queues)
        if (queue->label() == CaptureAssembly::kHistoryWriteQueueLabel) queue->drain();
    sim.loop.runPending();
    return app;
}

TEST(UncheckedPicturesApp, APictureKeptAsReadAtTheQuitIsCheckedAtTheNextStart) {
    const struct {
        const char* name;
        Bytes png;
        bool decodes;
    } cases[] = {
        {"a picture that decodes", testing_png::plainPng(40, 30), true},
        {"a picture whose data is a row short", rowShortPng(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = historyKeptUnchecked(c.png);
        SimApp next;
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        auto app = startWithHistory(next, written);
        const auto& clips = app->capture().history().recentClipboard();
        ASSERT_EQ(clips.size(), 1u) << "loaded as it was kept, until checked";
        next.advance(3.0);  // checked on the picture queue, then written
        setLogSink(nullptr);
        const std::string rewritten = readWholeFile(next.historyFile()).value_or("");
        EXPECT_EQ(rewritten.find("imageUnchecked"), std::string::npos) << rewritten;
        if (c.decodes) {
            ASSERT_EQ(clips.size(), 1u);
            EXPECT_TRUE(clips[0].imagePNGData && *clips[0].imagePNGData == SharedBytes(c.png));
            EXPECT_FALSE(clips[0].imageUnchecked);
        } else {
            EXPECT_TRUE(clips.empty());
            EXPECT_EQ(rewritten.find("imagePNGData"), std::string::npos) << rewritten;
        }
        const auto notices = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("notice:") != std::string::npos &&
                   line.find("does not decode") != std::string::npos;
        });
        EXPECT_EQ(notices, c.decodes ? 0 : 1) << ::testing::PrintToString(logged);
        app->applicationWillTerminate();
        next.drainQueues();
    }
}

// The user pinned the picture, for good and in two folders (one for an hour), before its check found it
// does not decode: the clip goes with its line in the key cache and every pin of its key, so nothing of
// it is kept in the defaults or in memory.
TEST(UncheckedPicturesApp, APictureThatDoesNotDecodeTakesItsPinsAndItsCacheLineWithIt) {
    const std::string written = historyKeptUnchecked(rowShortPng());
    SimApp next;
    auto app = startWithHistory(next, written);
    ClipHistory& history = app->capture().history();
    ASSERT_EQ(history.recentClipboard().size(), 1u);
    const Uuid id = history.recentClipboard()[0].id;
    const std::string key = history.storageKey(history.recentClipboard()[0]);
    ClipPins& pins = app->capture().clipPins();
    pins.togglePin(id, std::nullopt);
    pins.togglePin(id, SmartFolderKind::images);
    pins.pinForDuration(id, SmartFolderKind::screenshots, 3600);
    PinStore& store = history.pins();
    ASSERT_EQ(store.loadPinnedTexts(), std::vector<std::string>{key});
    ASSERT_EQ(store.smartFolderPinnedTexts(SmartFolderKind::images).count(key), 1u);
    ASSERT_EQ(store.smartFolderPinnedTexts(SmartFolderKind::screenshots).count(key), 1u);
    ASSERT_EQ(history.imageStorageKeyCacheSize(), 1u);

    next.advance(3.0);  // checked on the picture queue, then written
    EXPECT_TRUE(history.recentClipboard().empty());
    for (const auto& [kind, list] : history.smartFolderClipboard()) EXPECT_TRUE(list.empty());
    EXPECT_EQ(history.imageStorageKeyCacheSize(), 0u);
    EXPECT_TRUE(store.loadPinnedTexts().empty());
    EXPECT_TRUE(store.loadPinExpirations().empty());
    for (const auto kind : kAllSmartFolderKinds) EXPECT_TRUE(store.smartFolderPinnedTexts(kind).empty());
    EXPECT_TRUE(store.loadSmartFolderPinExpirations().empty());
    app->applicationWillTerminate();
    next.drainQueues();
}

}  // namespace
}  // namespace corvane
