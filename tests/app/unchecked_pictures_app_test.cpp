// A picture whose check has not ended when the quit comes is kept as it was read, and its record in the
// history file says so; the next start checks it on the picture queue: it keeps its place and loses the
// mark when it decodes, and leaves the history and the file, with a notice, when it does not.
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

TEST(UncheckedPicturesApp, APictureKeptAsReadAtTheQuitIsCheckedAtTheNextStart) {
    // 2 × 2 RGB: its chunks whole, its data a row short.
    const Bytes rowShort =
        testing_png::rawPng({.height = 3, .rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}});
    const struct {
        const char* name;
        Bytes png;
        bool decodes;
    } cases[] = {
        {"a picture that decodes", testing_png::plainPng(40, 30), true},
        {"a picture whose data is a row short", rowShort, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string written;
        {
            SimApp sim;
            const auto makeQueue = sim.makeSerialQueue;
            sim.makeSerialQueue = [&sim,
                                   makeQueue](const std::string& label) -> std::unique_ptr<SerialQueue> {
                if (label == CaptureAssembly::kCapturedPictureQueueLabel)
                    return std::make_unique<HeldQueue>(sim.loop, label);
                return makeQueue(label);
            };
            auto app = sim.makeApp();
            app->applicationDidFinishLaunching();
            sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, SharedBytes(c.png)}}}});
            sim.advance(1.0);  // read; its check waits on the held queue
            ASSERT_TRUE(app->capture().history().recentClipboard().empty());
            app->applicationWillTerminate();
            sim.drainQueues();
            written = readWholeFile(sim.historyFile()).value_or("");
            EXPECT_NE(written.find("\"imageUnchecked\" : true"), std::string::npos) << written;
        }
        SimApp next;
        std::filesystem::create_directories(next.dataFolder());
        ASSERT_TRUE(writeFileAtomically(next.historyFile(), written));
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        auto app = next.makeApp();
        app->applicationDidFinishLaunching();
        // The launch reads the history on its queue; the picture queue waits, so the check has not run.
        for (auto* queue : next.queues)
            if (queue->label() == CaptureAssembly::kHistoryWriteQueueLabel) queue->drain();
        next.loop.runPending();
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

}  // namespace
}  // namespace corvane
