#include "capture/clipboard_text_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_serial_queue.h"

namespace corvane {
namespace {

// The service alone, with the capture stood in for by `captureReading` (the change a read of the capture's
// will tell the text of) and by calls of textKnown, as the capture's reads make them.
class ClipboardTextServiceTest : public ::testing::Test {
  protected:
    ~ClipboardTextServiceTest() override { setLogSink(nullptr); }

    // Made with whatever the clipboard holds now as the change found at launch.
    void makeService() {
        reads = std::make_shared<ReadsAhead>(pasteboard.changeCount());
        service = std::make_unique<ClipboardTextService>(
            loop, pasteboard, queue, SmartPluginRegistry::shared(), reads,
            ClipboardTextService::Callbacks{
                .captureReads = [this](std::int64_t count) { return captureReading == count; }});
    }
    void ask() {
        service->clipboardText([this](const ClipboardText& read) {
            answers.push_back(read.text ? std::string(*read.text) : "(none: " + read.whyNot + ")");
        });
    }
    // The clock in small steps; after each, the capture queue runs and the main loop takes what it posted.
    void advance(double seconds) {
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.01 - 1e-9)));
        for (int i = 0; i < steps; ++i) {
            loop.advance(seconds / steps);
            queue.drain();
            loop.runPending();
        }
    }

    SimMainLoop loop;
    SimSerialQueue queue{loop, "capture"};
    SimPasteboard pasteboard{50};
    std::shared_ptr<ReadsAhead> reads;
    std::unique_ptr<ClipboardTextService> service;
    std::optional<std::int64_t> captureReading;
    std::vector<std::string> answers;
};

// Nobody else reads the change: the service reads it once on the capture queue for every asker. A copy of
// this session is kept there as a read made ahead, for the capture to take; the launch's is not (the next
// copy's step would record it), and a long launch text is let go once told, read again for the next asker.
TEST_F(ClipboardTextServiceTest, AChangeNobodyElseReadsIsReadOnceOnTheCaptureQueueForEveryAsker) {
    const std::string longText(ClipboardTextService::kLaunchTextKept + 1, 'x');
    struct Case {
        const char* name;
        bool atLaunch;  // copied before the service was made, else after
        std::string text;
        bool keptForTheCapture;
        bool knownAfter;        // the text is still known once told
        int readsForALaterAsk;  // how many more reads an asker after the first two costs
    };
    const Case cases[] = {
        {"a short launch text", true, "  launch words\n", false, true, 0},
        {"a long launch text", true, longText, false, false, 1},
        {"a copy of this session", false, "  copied words\n", true, true, 0},
        {"a long copy of this session", false, longText, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        if (c.atLaunch) pasteboard.simulateCopyString(c.text);
        makeService();
        if (!c.atLaunch) pasteboard.simulateCopyString(c.text);
        const int readsBefore = pasteboard.snapshotsAsked();
        ask();
        ask();
        EXPECT_TRUE(service->isReading(pasteboard.changeCount()));
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore) << "nothing is read on the main thread";
        EXPECT_TRUE(answers.empty());
        advance(0.1);
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore + 1);
        EXPECT_EQ(answers, std::vector<std::string>(2, c.text));
        EXPECT_FALSE(service->isReading(pasteboard.changeCount()));
        EXPECT_EQ(reads->find(pasteboard.changeCount()) != nullptr, c.keptForTheCapture);
        const auto known = service->knownClipboardText();
        ASSERT_TRUE(known);
        EXPECT_EQ(known->text.has_value(), c.knownAfter);
        EXPECT_EQ(known->letGo, !c.knownAfter);

        ask();
        EXPECT_EQ(answers.size(), c.readsForALaterAsk == 0 ? 3u : 2u) << "answered at once when known";
        advance(0.1);
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore + 1 + c.readsForALaterAsk);
        EXPECT_EQ(answers, std::vector<std::string>(3, c.text));
    }
}

// While a read of the capture's will tell the text, the service reads nothing itself: the capture's read
// answers every asker, once. A change the capture stops reading while it is still the clipboard's is read
// at the next look; one a newer copy replaced first is given up, its askers told so with one log line.
TEST_F(ClipboardTextServiceTest, WhileTheCaptureReadsTheChangeItsReadAnswersEveryAskerOnce) {
    struct Case {
        const char* name;
        std::function<void(std::int64_t count)> meanwhile;  // after the asks, while nothing read it yet
        std::string answer;
        int readsOnTheQueue;
        std::size_t loggedLines;
    };
    const Case cases[] = {
        {"the capture tells",
         [&](std::int64_t count) {
             captureReading.reset();
             service->textKnown(count, ClipboardText{SharedText("  copied words\n"), ""});
             // A later read of the same change tells nobody again.
             service->textKnown(count, ClipboardText{SharedText("  copied words\n"), ""});
         },
         "  copied words\n", 0, 0},
        {"the capture stops reading it", [&](std::int64_t) { captureReading.reset(); }, "  copied words\n", 1,
         0},
        {"a newer copy comes first",
         [&](std::int64_t) {
             captureReading.reset();
             pasteboard.simulateCopyString("a newer copy");
         },
         "(none: a newer copy replaced the clipboard's content before its text could be read)", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeService();
        answers.clear();
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        const auto count = pasteboard.simulateCopyString("  copied words\n");
        captureReading = count;
        const int readsBefore = pasteboard.snapshotsAsked();
        ask();
        ask();
        advance(0.5);
        EXPECT_TRUE(answers.empty());
        c.meanwhile(count);
        advance(ClipboardTextService::kTextWaitCheck * 2);
        setLogSink(nullptr);
        EXPECT_EQ(answers, std::vector<std::string>(2, c.answer));
        EXPECT_EQ(pasteboard.snapshotsAsked() - readsBefore, c.readsOnTheQueue);
        EXPECT_EQ(logged.size(), c.loggedLines) << ::testing::PrintToString(logged);
    }
}

}  // namespace
}  // namespace corvane
