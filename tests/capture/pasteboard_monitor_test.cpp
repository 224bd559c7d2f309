#include "capture/pasteboard_monitor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/log.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

Bytes encodedImage(const char* format, int w = 3, int h = 2) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

// The main loop of a main thread that is busy for a while (a large import being taken): what is posted
// to it waits until it is free, while the clock, the capture queue and the pasteboard's own thread go on.
// A queue that, `held`, is busy past every deadline: a wait for it ends with its blocks still to run.
class HeldQueue : public SimSerialQueue {
  public:
    HeldQueue(SimMainLoop& loop, std::string label, bool held)
        : SimSerialQueue(loop, std::move(label)), held_(held) {}
    bool syncUntil(std::chrono::steady_clock::time_point deadline, std::function<void()> work) override {
        if (!held_) return SimSerialQueue::syncUntil(deadline, std::move(work));
        async(std::move(work));
        return false;
    }

  private:
    bool held_;
};

class BusyMainLoop : public MainLoop {
  public:
    explicit BusyMainLoop(SimMainLoop& loop) : loop_(loop) {}
    void post(std::function<void()> block) override {
        if (busy) {
            held_.push_back(std::move(block));
            return;
        }
        loop_.post(std::move(block));
    }
    WorkItemPtr postAfter(double seconds, std::function<void()> block) override {
        return loop_.postAfter(seconds, [this, block = std::move(block)] { post(block); });
    }
    RepeatingTimerPtr scheduleRepeating(double seconds, std::function<void()> tick) override {
        return loop_.scheduleRepeating(seconds, [this, tick = std::move(tick)] { post(tick); });
    }
    Date now() const override { return loop_.now(); }
    double uptime() const override { return loop_.uptime(); }
    // Free again: what waited runs in the order it came.
    void free() {
        busy = false;
        for (auto& block : std::exchange(held_, {})) loop_.post(std::move(block));
    }
    bool busy = false;

  private:
    SimMainLoop& loop_;
    std::vector<std::function<void()>> held_;
};

class PasteboardMonitorTest : public ::testing::Test {
  protected:
    PasteboardMonitorTest() {
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
        pasteboard.simulateCopyString("on the pasteboard before launch");
        monitor = std::make_unique<PasteboardMonitor>(
            loop, pasteboard, workspace, queue, SmartPluginRegistry::shared(),
            PasteboardMonitor::Callbacks{
                .record = [this](const CapturedClip& c) { captured.push_back(c); },
                .translateClipboardIfNeeded = [this](const std::string& t,
                                                     bool force) { translated.emplace_back(t, force); }});
        monitor->startClipboardTimer();
    }
    ~PasteboardMonitorTest() override { setLogSink(nullptr); }

    // Moves the clock in small steps; after each, the capture queue runs what was handed to it and the
    // main loop records what came back, as the real queue would within a step.
    void advance(double seconds) {
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.01 - 1e-9)));
        for (int i = 0; i < steps; ++i) {
            loop.advance(seconds / steps);
            settleCapture();
        }
    }
    void settleCapture() {
        queue.drain();
        loop.runPending();
    }
    // A fresh monitor on `mainLoop` (a main thread that may be kept busy), with nothing captured yet,
    // changes announced and noticed at once, after a second of running.
    void restartMonitorOn(MainLoop& mainLoop) {
        monitor.reset();
        captured.clear();
        pasteboard.announcesChanges(true);
        pasteboard.noticesChangesAtOnce(true);
        monitor = std::make_unique<PasteboardMonitor>(mainLoop, pasteboard, workspace, queue,
                                                      SmartPluginRegistry::shared(), recordingOnly());
        monitor->startClipboardTimer();
        advance(1.0);
    }
    // The monitor started again with the pictures among copies checked on `pictures`, a queue of their
    // own.
    void restartMonitorCheckingPicturesOn(SimSerialQueue& pictures) {
        monitor = std::make_unique<PasteboardMonitor>(
            loop, pasteboard, workspace, queue, SmartPluginRegistry::shared(), recordingOnly(), &pictures);
        monitor->startClipboardTimer();
    }
    // A fresh monitor on a main thread that may be kept busy (see restartMonitorOn), the log kept.
    BusyMainLoop& restartMonitorOnBusyLoop() {
        monitor.reset();
        busyLoop = std::make_unique<BusyMainLoop>(loop);
        restartMonitorOn(*busyLoop);
        keepLog();
        return *busyLoop;
    }
    // From here on the log's lines are kept in `logged` rather than written out.
    void keepLog() {
        logged.clear();
        setLogSink([this](LogStream, std::string_view line) { logged.emplace_back(line); });
    }
    // Callbacks that record the clips captured and translate nothing.
    PasteboardMonitor::Callbacks recordingOnly() {
        return {.record = [this](const CapturedClip& clip) { captured.push_back(clip); },
                .translateClipboardIfNeeded = nullptr};
    }
    std::vector<std::string> capturedTexts() const {
        std::vector<std::string> texts;
        for (const auto& clip : captured) texts.emplace_back(clip.text);
        return texts;
    }

    SimMainLoop loop;
    SimSerialQueue queue{loop, "capture"};
    SimPasteboard pasteboard{50};
    SimWorkspace workspace;
    std::unique_ptr<BusyMainLoop> busyLoop;  // outlives the monitor that runs on it
    std::unique_ptr<PasteboardMonitor> monitor;
    std::vector<CapturedClip> captured;
    std::vector<std::pair<std::string, bool>> translated;
    std::vector<std::string> logged;
};

TEST_F(PasteboardMonitorTest, WhatIsOnThePasteboardAtLaunchIsNotCaptured) {
    advance(2.0);
    EXPECT_TRUE(captured.empty());
    pasteboard.simulateCopyString("  next copy \n");
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "next copy");
    EXPECT_EQ(captured[0].sourceAppName, "Text Editor");
    EXPECT_EQ(captured[0].sourceAppBundleIdentifier, "org.example.Editor");
    EXPECT_EQ(translated, (std::vector<std::pair<std::string, bool>>{{"next copy", false}}));
}

TEST_F(PasteboardMonitorTest, SeveralCopiesWithinOneIntervalGiveOneClipOfTheLast) {
    pasteboard.simulateCopyString("first");
    pasteboard.simulateCopyString("second");
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "second");
}

TEST_F(PasteboardMonitorTest, OwnWriteIsAdoptedWithoutAClipEvenInsideTheSuppressionWindow) {
    monitor->suppressClipboardCapture(1.2);
    ASSERT_TRUE(pasteboard.writeString("our paste"));
    monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
    advance(0.8);
    EXPECT_TRUE(monitor->ignoredPasteboardChangeCounts().empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
    advance(2.0);
    EXPECT_TRUE(captured.empty());
}

TEST_F(PasteboardMonitorTest, UserCopyAfterOwnWriteIsCapturedAndOwnCountStays) {
    ASSERT_TRUE(pasteboard.writeString("our paste"));
    const auto own = pasteboard.changeCount();
    monitor->markPasteboardChangeIgnored(own);
    pasteboard.simulateCopyString("user copy");
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "user copy");
    EXPECT_EQ(monitor->ignoredPasteboardChangeCounts().count(own), 1u);
}

TEST_F(PasteboardMonitorTest, ChangeInsideTheSuppressionWindowIsCapturedAtTheFirstPollAfterIt) {
    monitor->suppressClipboardCapture(1.2);
    pasteboard.simulateCopyString("copied during the window");
    advance(0.8);  // t = 0.8, inside the window
    EXPECT_TRUE(captured.empty());
    EXPECT_NE(monitor->pasteboardChangeCount(), pasteboard.changeCount());
    advance(0.8);  // t = 1.6, after it
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "copied during the window");
}

TEST_F(PasteboardMonitorTest, KeepsTheTwelveHighestOwnCountsOnceThirteenAreHeld) {
    for (int c = 1; c <= 12; ++c) monitor->markPasteboardChangeIgnored(c * 10);
    EXPECT_EQ(monitor->ignoredPasteboardChangeCounts().size(), 12u);
    monitor->markPasteboardChangeIgnored(5);
    const auto& kept = monitor->ignoredPasteboardChangeCounts();
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(*kept.begin(), 10);
    EXPECT_EQ(*kept.rbegin(), 120);
    monitor->markPasteboardChangeIgnored(130);
    EXPECT_EQ(monitor->ignoredPasteboardChangeCounts().size(), 12u);
    EXPECT_EQ(*monitor->ignoredPasteboardChangeCounts().begin(), 20);
}

TEST_F(PasteboardMonitorTest, AnImageIsKeptOnceAsPNGBesideTheOtherTypes) {
    const SharedBytes png = encodedImage("PNG");
    const Bytes tiff = encodedImage("TIFF");
    const Bytes bmp = encodedImage("BMP");
    ASSERT_FALSE(tiff.empty());
    ASSERT_FALSE(bmp.empty());
    const PasteboardItem html{{{PasteboardType::Html, bytesFromString("<b>caption</b>")}}};

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, SharedBytes>> offered;
        bool takenAsIs;  // the offered PNG buffer itself, not a re-encoding
    };
    const Case cases[] = {
        // A PNG pair is taken byte for byte, even behind another image type.
        {"png behind tiff",
         {{PasteboardType::Tiff, tiff}, {PasteboardType::Png, png}, {"image/bmp", bmp}},
         true},
        // Other image data is re-encoded as PNG.
        {"tiff only", {{PasteboardType::Tiff, tiff}}, false},
        {"bmp only", {{"image/bmp", bmp}}, false},
        // Bytes that claim to be PNG and are not give way to an image that decodes.
        {"text as png, then bmp",
         {{PasteboardType::Png, bytesFromString("NEXT COPY 1")}, {"image/bmp", bmp}},
         false},
    };
    for (const auto& c : cases) {
        captured.clear();
        auto pairs = c.offered;
        pairs.emplace_back(PasteboardType::String, bytesFromString("caption "));
        pairs.emplace_back(PasteboardType::Html, html.payloadByType[0].second);
        pasteboard.simulateCopy({PasteboardItem{pairs}});
        advance(0.8);
        ASSERT_EQ(captured.size(), 1u) << c.name;
        const auto& clip = captured[0];
        ASSERT_TRUE(clip.imagePNGData) << c.name;
        EXPECT_TRUE(decodesAsPNG(*clip.imagePNGData)) << c.name;
        EXPECT_EQ(clip.imagePNGData->sharesBufferWith(png), c.takenAsIs) << c.name;
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(clip.imagePNGData->data(),
                                         static_cast<int>(clip.imagePNGData->size()), "PNG"));
        EXPECT_EQ(decoded.size(), QSize(3, 2)) << c.name;
        EXPECT_EQ(clip.text, "caption") << c.name;
        // One image representation remains, and it is the clip's image buffer itself.
        ASSERT_EQ(clip.items.size(), 1u) << c.name;
        std::vector<std::string> types;
        for (const auto& [type, data] : clip.items[0].payloadByType) types.push_back(type);
        EXPECT_EQ(types, (std::vector<std::string>{PasteboardType::Png, PasteboardType::String,
                                                   PasteboardType::Html}))
            << c.name;
        EXPECT_TRUE(
            clip.items[0].sharedDataForType(PasteboardType::Png)->sharesBufferWith(*clip.imagePNGData))
            << c.name;
        EXPECT_TRUE(translated.empty()) << "an image clip starts no translation";
    }
}

// Checking a large picture takes seconds: a copy made meanwhile is recorded at once, and the picture, once
// checked, goes below it. A picture checked before the next copy is simply the newer clip then.
TEST_F(PasteboardMonitorTest, ACopyMadeWhileAPictureIsCheckedIsRecordedAtOnceAndThePictureBelowIt) {
    SimSerialQueue pictures{loop, "picture"};
    restartMonitorCheckingPicturesOn(pictures);
    const Bytes png = encodedImage("PNG");
    for (const bool checkedFirst : {false, true}) {
        SCOPED_TRACE(checkedFirst ? "checked before the next copy" : "checked after the next copy");
        captured.clear();
        pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, png}}}});
        advance(1.0);
        EXPECT_TRUE(captured.empty()) << "recorded before its picture was checked";
        if (checkedFirst) {
            pictures.drain();
            loop.runPending();
        }
        pasteboard.simulateCopyString(checkedFirst ? "after a checked picture"
                                                   : "while a picture is checked");
        advance(1.0);
        pictures.drain();
        loop.runPending();
        ASSERT_EQ(captured.size(), 2u);
        const auto& picture = checkedFirst ? captured[0] : captured[1];
        const auto& text = checkedFirst ? captured[1] : captured[0];
        EXPECT_FALSE(text.imagePNGData);
        ASSERT_TRUE(picture.imagePNGData);
        EXPECT_TRUE(*picture.imagePNGData == SharedBytes(png));
        // Recorded after the newer copy, it carries when it was copied, which puts it below that copy.
        EXPECT_EQ(picture.copiedAt.has_value(), !checkedFirst);
        EXPECT_FALSE(text.copiedAt);
    }
}

// An own write waits for the copy it replaces to be read: a picture among it is checked and recorded first.
TEST_F(PasteboardMonitorTest, AnOwnWriteWaitsForThePictureOfTheCopyItReplaces) {
    SimSerialQueue pictures{loop, "picture"};
    restartMonitorCheckingPicturesOn(pictures);
    pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, encodedImage("PNG")}}}});
    std::optional<std::size_t> recordedBefore;
    monitor->beforeOwnWrite(nullptr, [&] { recordedBefore = captured.size(); });
    for (int round = 0; round < 3; ++round) {
        queue.drain();
        loop.runPending();
        pictures.drain();
        loop.runPending();
    }
    ASSERT_TRUE(recordedBefore);
    EXPECT_EQ(*recordedBefore, 1u);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_TRUE(captured[0].imagePNGData);
}

// A copy read already whose picture is still being checked is not recorded yet: an own write (a quick
// paste that then picks the newest clip) waits for it as for a read, at most kOwnWriteWait.
TEST_F(PasteboardMonitorTest, AnOwnWriteWaitsForAPictureReadButStillBeingChecked) {
    struct Case {
        const char* name;
        bool checkedInTime;
        std::size_t recordedBeforeTheWrite;
    };
    const Case cases[] = {{"checked within the wait", true, 1}, {"a check that takes longer", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimSerialQueue pictures{loop, "picture"};
        restartMonitorCheckingPicturesOn(pictures);
        captured.clear();
        pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, encodedImage("PNG")}}}});
        advance(1.0);  // read, and its picture handed to the picture queue
        ASSERT_TRUE(captured.empty());
        std::optional<std::size_t> recordedBefore;
        monitor->beforeOwnWrite(nullptr, [&] { recordedBefore = captured.size(); });
        advance(0.5);
        EXPECT_FALSE(recordedBefore) << "written before the copy's picture was checked";
        if (c.checkedInTime) {
            pictures.drain();
            loop.runPending();
        }
        advance(0.6);
        ASSERT_TRUE(recordedBefore);
        EXPECT_EQ(*recordedBefore, c.recordedBeforeTheWrite);
        pictures.drain();
        loop.runPending();
        ASSERT_EQ(captured.size(), 1u) << "the picture is recorded all the same";
        EXPECT_TRUE(captured[0].imagePNGData);
        monitor.reset();
    }
}

// A quit records every copy read already: one whose hand-over still waits for the main loop, and one
// whose picture is still being checked, checked within the quit's wait or else kept as it was read. A
// picture that only a decode could keep is left out with a log line naming it.
TEST_F(PasteboardMonitorTest, AQuitRecordsTheCopiesReadAlreadyTheirPicturesCheckedOrKeptAsRead) {
    const Bytes png = encodedImage("PNG");
    Bytes cutPng = png;
    cutPng.resize(png.size() - 6);
    struct Case {
        const char* name;
        std::vector<PasteboardItem> copy;
        bool checkEndsInTime;
        std::optional<Bytes> keptPicture;
        const char* keptText;
        const char* logged;
        // Whether the capture queue came to the read before the quit.
        bool readMade = true;
    };
    const Case cases[] = {
        {"a picture checked within the wait",
         {PasteboardItem{{{PasteboardType::Png, png}}}},
         true,
         png,
         "",
         ""},
        {"a picture whose check takes longer",
         {PasteboardItem{{{PasteboardType::Png, png}}}},
         false,
         png,
         "",
         ""},
        {"a TIFF with a caption whose check takes longer",
         {PasteboardItem{{{PasteboardType::String, SharedBytes(Bytes{'c', 'a', 'p'})},
                          {PasteboardType::Tiff, encodedImage("TIFF")}}}},
         false,
         std::nullopt,
         "cap",
         "the picture of change"},
        {"a PNG cut short whose check takes longer",
         {PasteboardItem{{{PasteboardType::Png, cutPng}}}},
         false,
         std::nullopt,
         nullptr,
         "the picture of change"},
        {"a text read but not handed over",
         {PasteboardItem{{{PasteboardType::String, SharedBytes(Bytes{'t'})}}}},
         true,
         std::nullopt,
         "t",
         ""},
        {"a text whose read was queued but not made yet",
         {PasteboardItem{{{PasteboardType::String, SharedBytes(Bytes{'q'})}}}},
         true,
         std::nullopt,
         "q",
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pasteboard of its own: the quit ends its reads for good.
        SimPasteboard board{50};
        HeldQueue pictures{loop, "picture", !c.checkEndsInTime};
        PasteboardMonitor quitting(loop, board, workspace, queue, SmartPluginRegistry::shared(),
                                   recordingOnly(), &pictures);
        quitting.startClipboardTimer();
        captured.clear();
        keepLog();
        board.simulateCopy(c.copy);
        loop.advance(1.0);              // the poll step queues the read
        if (c.readMade) queue.drain();  // read; what it read waits for the main loop
        ASSERT_TRUE(captured.empty());
        quitting.finishBeforeQuit();
        if (c.keptText == nullptr) {
            EXPECT_TRUE(captured.empty());
        } else {
            ASSERT_EQ(captured.size(), 1u);
            EXPECT_EQ(std::string(captured[0].text), c.keptText);
            EXPECT_EQ(captured[0].imagePNGData.has_value(), c.keptPicture.has_value());
            if (c.keptPicture) {
                EXPECT_TRUE(*captured[0].imagePNGData == SharedBytes(*c.keptPicture));
            }
            std::vector<std::string> images;
            for (const auto& item : captured[0].items)
                for (const auto& [type, data] : item.payloadByType)
                    if (type == PasteboardType::Png || type == PasteboardType::Tiff) images.push_back(type);
            EXPECT_EQ(images.size(), c.keptPicture ? 1u : 0u) << "one image at most, as PNG";
        }
        const bool said = std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return *c.logged != '\0' && line.find(c.logged) != std::string::npos;
        });
        EXPECT_EQ(said, *c.logged != '\0');
        // A check that ends after the quit records nothing more.
        pictures.drain();
        loop.runPending();
        EXPECT_LE(captured.size(), 1u);
        setLogSink(nullptr);
    }
}

// A copy whose read the quit has to cut short is named in one notice, with its change, its type and how
// much of it had come; one whose read ends within the quit's wait is recorded, also one that went on
// beside a newer copy, below it.
TEST_F(PasteboardMonitorTest, AQuitRecordsTheReadsThatEndInItsWaitAndNamesTheOnesItCutsShort) {
    const Bytes png = encodedImage("PNG");
    struct Case {
        const char* name;
        // How the read of the copy ends.
        enum class Read { cutWhileSent, cutBeforeTypes, besideEndsInTheWait } read;
        std::vector<std::string> recordedTexts;  // in the order they were recorded
        const char* said;
    };
    const Case cases[] = {
        {"a picture its owner was still sending",
         Case::Read::cutWhileSent,
         {},
         "change 51 is not captured: the quit came while its owner was still sending its image/png "
         "(12.5 MB of it read)"},
        {"a copy whose owner had not said what it offers",
         Case::Read::cutBeforeTypes,
         {},
         "change 51 is not captured: the quit came before its owner had said what it offers"},
        {"a copy going on beside a newer one, ended in the wait",
         Case::Read::besideEndsInTheWait,
         {"newer copy", "big copy"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimPasteboard board{50};
        SimSerialQueue pictures{loop, "picture"};
        PasteboardMonitor quitting(loop, board, workspace, queue, SmartPluginRegistry::shared(),
                                   recordingOnly(), &pictures);
        quitting.startClipboardTimer();
        captured.clear();
        keepLog();
        if (c.read == Case::Read::besideEndsInTheWait) {
            board.simulateCopyString("big copy");
            board.continueNextSnapshotBeside();
            loop.advance(1.0);
            queue.drain();
            loop.runPending();
            board.simulateCopyString("newer copy");
            loop.advance(1.0);
            queue.drain();
            loop.runPending();
            ASSERT_EQ(captured.size(), 1u);
            // Its owner sends the rest while the quit waits.
            board.endReadsBeside();
        } else {
            board.simulateCopy({PasteboardItem{{{PasteboardType::Png, png}}}});
            if (c.read == Case::Read::cutWhileSent)
                board.quitEndsNextSnapshot(PasteboardType::Png, std::size_t{25} << 19);
            else
                board.failNextSnapshots(1, SnapshotFailure::readsEnded);
            loop.advance(1.0);  // the poll step queues the read, which the quit's wait comes to
        }
        quitting.finishBeforeQuit();
        EXPECT_EQ(capturedTexts(), c.recordedTexts);
        if (c.read == Case::Read::besideEndsInTheWait && captured.size() == 2) {
            EXPECT_TRUE(captured[1].copiedAt) << "dated when it was copied: below the newer copy";
        }
        std::vector<std::string> notices;
        for (const auto& line : logged)
            if (line.find("quit") != std::string::npos) notices.push_back(line);
        if (c.said) {
            ASSERT_EQ(notices.size(), 1u) << ::testing::PrintToString(logged);
            EXPECT_NE(notices[0].find(c.said), std::string::npos) << notices[0];
            EXPECT_NE(notices[0].find("notice:"), std::string::npos) << notices[0];
        } else {
            EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
        }
        setLogSink(nullptr);
    }
}

// A quit whose wait for the capture queue runs out (a block there still runs) names each copy that queue
// still holds, once, with what is known of it: a read kept ahead says its type and how much of it came;
// a step's read not made yet says that nothing of it is known. A secret copy is nobody's to name.
TEST_F(PasteboardMonitorTest, AQuitWhoseWaitForTheCaptureQueueRunsOutNamesEachCopyItHolds) {
    const Bytes png = encodedImage("PNG");
    struct Case {
        const char* name;
        // Makes the copies, calling `made` after each.
        std::function<void(SimPasteboard&, const std::function<void()>& made)> copy;
        // The copies are read as they happen, and their steps wait for a busy main thread; otherwise a
        // step is queued and nothing is read.
        bool readAhead;
        std::vector<std::string> said;  // each in a line of its own, in this order
    };
    const std::string late = ", but its reads not handed over within 3000 ms of the quit";
    const Case cases[] = {
        {"a text and a picture read as they happened",
         [&](SimPasteboard& board, const std::function<void()>& made) {
             board.simulateCopyString("kept ahead");
             made();
             board.simulateCopy({PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}});
             made();
         },
         true,
         {"change 51 is not captured: it was read whole, its text/plain;charset=utf-8 (all 10 bytes of it)" +
              late,
          "change 52 is not captured: it was read whole, its image/png (all " + std::to_string(png.size()) +
              " bytes of it)" + late}},
        {"a picture read as it happened, cut short while sent",
         [&](SimPasteboard& board, const std::function<void()>& made) {
             board.quitEndsNextSnapshot(PasteboardType::Png, std::size_t{25} << 19);
             board.simulateCopy({PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}});
             made();
         },
         true,
         {"change 51 is not captured: its owner had not sent all of its image/png (12.5 MB of it read), and "
          "its reads not handed over within 3000 ms of the quit"}},
        {"a copy whose step is queued, not read yet",
         [&](SimPasteboard& board, const std::function<void()>& made) {
             board.simulateCopyString("queued");
             made();
         },
         false,
         {"change 51 is not captured: its read had not ended, nothing of it known yet, and its reads not "
          "handed over within 3000 ms of the quit"}},
        {"a secret copy read as it happened",
         [&](SimPasteboard& board, const std::function<void()>& made) {
             board.simulateCopyString("secret", true);
             made();
         },
         true,
         {"the clipboard's reads did not end within 3000 ms of the quit; no copy it knows of was among "
          "them"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimPasteboard board{50};
        board.announcesChanges(true);
        board.noticesChangesAtOnce(true);
        HeldQueue capture{loop, "capture", true};
        BusyMainLoop mainThread(loop);
        PasteboardMonitor quitting(mainThread, board, workspace, capture, SmartPluginRegistry::shared(),
                                   recordingOnly());
        quitting.startClipboardTimer();
        captured.clear();
        keepLog();
        mainThread.busy = c.readAhead;
        c.copy(board, [&] {
            loop.advance(0.06);  // the read made as the copy happened, or the announced step, is queued
            if (c.readAhead) capture.drain();
        });
        quitting.finishBeforeQuit();
        EXPECT_TRUE(captured.empty());
        std::vector<std::string> lines;
        for (const auto& line : logged)
            if (line.find("quit") != std::string::npos) lines.push_back(line);
        ASSERT_EQ(lines.size(), c.said.size()) << ::testing::PrintToString(logged);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.said[i]), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find("notice:"), std::string::npos) << lines[i];
        }
        setLogSink(nullptr);
    }
}

// Whoever waits for the clipboard's text gets it, or, when a newer copy comes before any read of the
// change could tell it, is told so within a second, with a log line: a hot key never waits for ever.
TEST_F(PasteboardMonitorTest, AWaiterForTheClipboardTextIsToldWithinASecondWhenANewerCopyComesFirst) {
    struct Case {
        const char* name;
        bool firstReadUnanswered;  // the capture must read the change again
    };
    const Case cases[] = {{"the capture has yet to read it", false},
                          {"the capture must read it again", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monitor = std::make_unique<PasteboardMonitor>(loop, pasteboard, workspace, queue,
                                                      SmartPluginRegistry::shared(), recordingOnly());
        monitor->startClipboardTimer();
        ASSERT_TRUE(monitor->isPolling());
        advance(1.0);
        captured.clear();
        keepLog();
        pasteboard.simulateCopyString("the copy asked for");
        if (c.firstReadUnanswered) {
            pasteboard.failNextSnapshots(1);
            // Up to the poll that reads it and finds no answer.
            for (const int readsBefore = pasteboard.snapshotsAsked();
                 pasteboard.snapshotsAsked() == readsBefore;)
                advance(0.01);
            ASSERT_TRUE(captured.empty());
        }
        std::vector<PasteboardMonitor::ClipboardText> answers;
        monitor->clipboardText(
            [&](const PasteboardMonitor::ClipboardText& read) { answers.push_back(read); });
        pasteboard.simulateCopyString("a newer copy");
        advance(1.05);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].text);
        EXPECT_EQ(answers[0].whyNot,
                  "a newer copy replaced the clipboard's content before its text could be read");
        // A copy the capture had begun on and lost to the newer one is named too, once.
        auto saying = [&](const char* words) {
            return std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
                return line.find(words) != std::string::npos;
            });
        };
        EXPECT_EQ(logged.size(), c.firstReadUnanswered ? 2u : 1u) << ::testing::PrintToString(logged);
        EXPECT_EQ(saying("was not read: a newer copy replaced it first"), 1);
        EXPECT_EQ(saying("is not captured: a newer copy replaced it before its content could be read"),
                  c.firstReadUnanswered ? 1 : 0);
        EXPECT_EQ(capturedTexts(), std::vector<std::string>{"a newer copy"});
        // The newer copy's text is there for the next asker.
        monitor->clipboardText(
            [&](const PasteboardMonitor::ClipboardText& read) { answers.push_back(read); });
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(std::string(answers[1].text.value_or(SharedText())), "a newer copy");
        setLogSink(nullptr);
    }
}

// A paste that keeps the clipboard, made once the capture has read the change, takes that read: the
// owner is not asked to send everything again. A secret copy, whose data the capture never reads, and a
// change the capture has not read are read for it.
TEST_F(PasteboardMonitorTest, AKeepClipboardReadTakesTheCapturesReadOfTheSameChange) {
    struct Case {
        const char* name;
        bool concealed;
        bool newerCopyUnread;
        int ownerReads;
    };
    const Case cases[] = {{"a copy the capture read", false, false, 0},
                          {"a secret copy", true, false, 1},
                          {"a newer copy the capture has not read", false, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.simulateCopyString("  the copy as sent \n", c.concealed);
        advance(1.0);
        if (c.newerCopyUnread) pasteboard.simulateCopyString("  the copy as sent \n");
        const int readsBefore = pasteboard.snapshotsAsked();
        std::optional<PasteboardContentRead> kept;
        monitor->readContentToKeep([&](PasteboardContentRead read) { kept = std::move(read); });
        settleCapture();
        ASSERT_TRUE(kept);
        ASSERT_TRUE(kept->snapshot) << kept->whyNot;
        EXPECT_EQ(kept->snapshot->changeCount, pasteboard.changeCount());
        EXPECT_EQ(kept->snapshot->concealed, c.concealed);
        ASSERT_EQ(kept->snapshot->items.size(), 1u);
        const auto* text = kept->snapshot->items[0].dataForType(PasteboardType::String);
        ASSERT_TRUE(text);
        EXPECT_EQ(stringFromBytes(*text), "  the copy as sent \n") << "given back as the owner sent it";
        EXPECT_EQ(pasteboard.snapshotsAsked() - readsBefore, c.ownerReads);
        advance(1.0);
    }
}

// The read for a paste that keeps the clipboard waits behind the reads queued before it (a slow owner's
// copy): it is answered within kContentToKeepWait all the same, as a read that failed, with a log line,
// and the owner is not asked for it once nobody waits.
TEST_F(PasteboardMonitorTest, AKeepClipboardReadHeldUpBehindAnotherReadIsGivenUpInTime) {
    keepLog();
    pasteboard.simulateCopyString("a slow owner's copy");
    std::optional<PasteboardContentRead> kept;
    monitor->readContentToKeep([&](PasteboardContentRead read) { kept = std::move(read); });
    // The capture queue is held up: the main loop goes on.
    loop.advance(PasteboardMonitor::kContentToKeepWait - 0.1);
    EXPECT_FALSE(kept);
    loop.advance(0.2);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->snapshot);
    EXPECT_EQ(kept->whyNot, "the clipboard could not be read within 4 s");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("could not be read within 4 s: earlier reads held it up"), std::string::npos)
        << logged[0];
    const int readsBefore = pasteboard.snapshotsAsked();
    advance(1.0);
    EXPECT_EQ(pasteboard.snapshotsAsked() - readsBefore, 1) << "the capture's read only";
    EXPECT_EQ(capturedTexts(), std::vector<std::string>{"a slow owner's copy"});
}

// A paste that keeps the clipboard reads the whole content on the capture queue, never on the main
// loop, and hands it to the own write: the copy it replaces is recorded from that one read (a secret one
// is read to be given back, never recorded).
TEST_F(PasteboardMonitorTest, TheContentKeptForAPasteIsReadOnTheQueueOnceForTheCaptureToo) {
    struct Case {
        const char* name;
        bool concealed;
        std::size_t recorded;
    };
    const Case cases[] = {{"a copy", false, 1}, {"a secret copy", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        advance(1.0);
        captured.clear();
        pasteboard.simulateCopyString("copied just before the paste", c.concealed);
        const int readsBefore = pasteboard.snapshotsAsked();
        std::optional<PasteboardContentRead> kept;
        monitor->readContentToKeep([&](PasteboardContentRead read) { kept = std::move(read); });
        loop.runPending();
        EXPECT_FALSE(kept);
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore);
        settleCapture();
        ASSERT_TRUE(kept);
        ASSERT_TRUE(kept->snapshot) << kept->whyNot;
        const std::vector<PasteboardItem> copied{
            {{{PasteboardType::String, bytesFromString("copied just before the paste")}}}};
        EXPECT_EQ(kept->snapshot->items, copied);
        bool written = false;
        monitor->beforeOwnWrite(&*kept->snapshot, [&] { written = true; });
        settleCapture();
        EXPECT_TRUE(written);
        ASSERT_EQ(captured.size(), c.recorded);
        if (c.recorded == 1) {
            EXPECT_EQ(captured[0].text, "copied just before the paste");
        }
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore + 1);
    }
}

TEST_F(PasteboardMonitorTest, TextAnsweredAsPNGIsNeverTheImage) {
    // With a caption: a text clip without the false image.
    pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, bytesFromString("NEXT COPY 1")},
                                             {PasteboardType::String, bytesFromString("caption")}}}});
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured[0].imagePNGData);
    EXPECT_EQ(captured[0].textTags, std::vector<ClipboardAutoTag>{});
    EXPECT_EQ(captured[0].items,
              (std::vector<PasteboardItem>{{{{PasteboardType::String, bytesFromString("caption")}}}}));
    // Alone: nothing to record.
    pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, bytesFromString("NEXT COPY 2")}}}});
    advance(0.8);
    EXPECT_EQ(captured.size(), 1u);
}

TEST_F(PasteboardMonitorTest, ATextClipAndThePlainTextOfItsPayloadAreOneBuffer) {
    // What the desktop pasteboard gives: the text in the string it was read into.
    const SharedText readAsText("copied words");
    struct Case {
        const char* name;
        SharedBytes offered;
        std::string expectedText;
        bool takenAsIs;  // the clip's text is the offered buffer itself
    };
    const Case cases[] = {
        {"a text read into a string", SharedBytes(readAsText), "copied words", true},
        {"a text read as bytes", bytesFromString("copied words"), "copied words", false},
        // The payload then holds the trimmed text, which is what a paste of the clip writes anyway.
        {"a text that needs trimming", bytesFromString("  padded words\n"), "padded words", false},
    };
    for (const auto& c : cases) {
        captured.clear();
        pasteboard.simulateCopy({PasteboardItem{
            {{PasteboardType::Html, bytesFromString("<i>x</i>")}, {PasteboardType::String, c.offered}}}});
        advance(0.8);
        ASSERT_EQ(captured.size(), 1u) << c.name;
        const auto& clip = captured[0];
        EXPECT_EQ(clip.text, c.expectedText) << c.name;
        EXPECT_EQ(clip.text.sharesBufferWith(readAsText), c.takenAsIs) << c.name;
        ASSERT_EQ(clip.items.size(), 1u) << c.name;
        const SharedBytes* plain = clip.items[0].dataForType(PasteboardType::String);
        ASSERT_NE(plain, nullptr) << c.name;
        EXPECT_TRUE(plain->isTextOf(clip.text)) << c.name;
        EXPECT_EQ(stringViewOfBytes(plain->bytes()), c.expectedText) << c.name;
    }
    // A blank text beside an image is no clip text: the payload keeps the owner's bytes.
    captured.clear();
    const SharedBytes blank = bytesFromString(" \n");
    pasteboard.simulateCopy(
        {PasteboardItem{{{PasteboardType::Png, encodedImage("PNG")}, {PasteboardType::String, blank}}}});
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_TRUE(captured[0].text.empty());
    EXPECT_TRUE(captured[0].items[0].dataForType(PasteboardType::String)->sharesBufferWith(blank));
}

TEST_F(PasteboardMonitorTest, ContentWithoutTextOrImageIsAdoptedAndNotRecorded) {
    pasteboard.simulateCopy({PasteboardItem{{{"com.example.custom", bytesFromString("P1\n1 1\n0")}}}});
    advance(0.8);
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
}

TEST_F(PasteboardMonitorTest, ConcealedCopyIsAdoptedWithoutAClipOrTranslation) {
    pasteboard.simulateCopyString("hunter2", /*concealed=*/true);
    advance(0.8);
    EXPECT_TRUE(captured.empty());
    EXPECT_TRUE(translated.empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
}

TEST_F(PasteboardMonitorTest, NoFrontmostApplicationGivesNoSource) {
    workspace.setFrontmostApplication(std::nullopt);
    pasteboard.simulateCopyString("x");
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured[0].sourceAppName);
    EXPECT_FALSE(captured[0].sourceAppBundleIdentifier);
}

TEST_F(PasteboardMonitorTest, AnnouncedChangeIsCapturedShortlyAfterAndABurstGivesOneCapture) {
    advance(0.1);  // the poll fires at 0.8, 1.6, …
    pasteboard.simulateCopyString("one");
    advance(0.04);
    EXPECT_TRUE(captured.empty());
    advance(0.02);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "one");

    pasteboard.simulateCopyString("two");
    advance(0.01);
    pasteboard.simulateCopyString("three");
    advance(0.01);
    pasteboard.simulateCopyString("four");
    advance(0.1);
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].text, "four");
}

TEST_F(PasteboardMonitorTest, CopiesAQuarterSecondApartAreEachCaptured) {
    for (const char* text : {"a", "b", "c", "d"}) {
        pasteboard.simulateCopyString(text);
        advance(0.25);
    }
    ASSERT_EQ(captured.size(), 4u);
    EXPECT_EQ(captured[3].text, "d");
}

TEST_F(PasteboardMonitorTest, StoppedMonitorIgnoresAnnouncements) {
    monitor->stopClipboardTimer();
    pasteboard.simulateCopyString("after stop");
    advance(2.0);
    EXPECT_TRUE(captured.empty());
}

TEST_F(PasteboardMonitorTest, ThePasteboardIsReadOnTheCaptureQueueAndTheClipRecordedOnTheMainLoop) {
    pasteboard.simulateCopyString("https://example.com/page");
    loop.advance(0.8);
    // The poll step adopted the change and handed the read to the queue; nothing is read yet.
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_TRUE(captured.empty());
    queue.drain();
    // Read and tagged, but recorded only when the main loop runs.
    EXPECT_TRUE(captured.empty());
    loop.runPending();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "https://example.com/page");
    EXPECT_EQ(captured[0].textTags, std::vector<ClipboardAutoTag>{ClipboardAutoTag::url});
}

TEST_F(PasteboardMonitorTest, ACaptureInFlightWhenTheNextChangeComesIsRecordedOnceOrDropped) {
    // Read before the next copy: both copies are recorded, in order, once each.
    pasteboard.simulateCopyString("first");
    loop.advance(0.06);
    queue.drain();
    pasteboard.simulateCopyString("second");
    advance(0.8);
    EXPECT_EQ(capturedTexts(), (std::vector<std::string>{"first", "second"}));

    // Still queued when the next copy lands: the stale read is dropped and the next change gives
    // the one clip.
    captured.clear();
    pasteboard.simulateCopyString("third");
    loop.advance(0.06);
    EXPECT_EQ(queue.pendingCount(), 1u);
    pasteboard.simulateCopyString("fourth");
    advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "fourth");

    // The same change asked for twice while its read is queued is recorded once.
    captured.clear();
    pasteboard.simulateCopyString("fifth");
    monitor->captureClipboard(false);
    monitor->captureClipboard(true);
    advance(2.0);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "fifth");
}

// A copy whose read finishes after the next copy was made is recorded (the user made both), but only
// the newest copy, which the clipboard holds, is translated.
TEST_F(PasteboardMonitorTest, ACopyReadBeforeTheNextIsRecordedButOnlyTheNewestIsTranslated) {
    pasteboard.simulateCopyString("first");
    loop.advance(0.06);
    queue.drain();  // read, its outcome not yet back on the main loop
    pasteboard.simulateCopyString("second");
    monitor->captureClipboard(false);
    advance(0.8);
    EXPECT_EQ(capturedTexts(), (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(translated.size(), 1u);
    EXPECT_EQ(translated[0].first, "second");
}

// The recorded copy stays on the clipboard when the application that made it quits, as the same
// change, so it is not captured again; a secret copy (never recorded) and a copy not read yet are not.
TEST_F(PasteboardMonitorTest, TheRecordedCopyOutlivesTheApplicationThatMadeIt) {
    struct Case {
        const char* name;
        bool concealed;
        bool newerCopyUnread;
        std::optional<std::string> expectedAfterQuit;
    };
    const std::vector<Case> cases{
        {"a recorded copy", false, false, "kept text"},
        {"a secret copy", true, false, std::nullopt},
        {"a newer copy not read yet", false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captured.clear();
        pasteboard.simulateCopyString("kept text", c.concealed);
        advance(0.8);
        if (c.newerCopyUnread) pasteboard.simulateCopyString("newer text");
        const auto before = pasteboard.changeCount();
        const auto after = pasteboard.simulateOwnerQuits();
        EXPECT_EQ(pasteboard.string(), c.expectedAfterQuit);
        EXPECT_EQ(after == before, c.expectedAfterQuit.has_value());
        advance(0.8);
        EXPECT_EQ(captured.size(), c.concealed ? 0u : 1u);
    }
}

TEST_F(PasteboardMonitorTest, AnOwnWriteLandingWhileAReadIsQueuedIsNotRecorded) {
    pasteboard.simulateCopyString("user copy");
    loop.advance(0.06);
    EXPECT_EQ(queue.pendingCount(), 1u);
    ASSERT_TRUE(pasteboard.writeString("our paste"));
    monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
    advance(2.0);
    EXPECT_TRUE(captured.empty());
    EXPECT_TRUE(monitor->ignoredPasteboardChangeCounts().empty());
}

TEST_F(PasteboardMonitorTest, AnUnansweredOrDisturbedReadIsReadAgainAndAnOwnerThatNeverAnswersIsGivenUp) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::size_t clipsInTheEnd;
    };
    const Case cases[] = {
        {"no answer within the deadline once", [&] { pasteboard.failNextSnapshots(1); }, 1},
        {"no answer twice", [&] { pasteboard.failNextSnapshots(2); }, 1},
        {"an owner that never answers", [&] { pasteboard.failNextSnapshots(1000); }, 0},
        {"owner changed during the read", [&] { pasteboard.duringNextSnapshot([] {}); }, 1},
        // Waiting for the data had its own, long limit already: reading again would wait as long.
        {"data that did not come in time", [&] { pasteboard.lateDataInNextSnapshot(PasteboardType::String); },
         0},
    };
    for (const auto& c : cases) {
        captured.clear();
        pasteboard.simulateCopyString(std::string("copy: ") + c.name);
        c.arrange();
        advance(0.1);
        EXPECT_TRUE(captured.empty()) << c.name;
        advance(3.0);
        EXPECT_EQ(captured.size(), c.clipsInTheEnd) << c.name;
        pasteboard.failNextSnapshots(0);
    }
}

// A pasteboard that announces every change is read when it does, and nothing else runs meanwhile; the
// steps a poll would take later (a reread, a change while capture was suppressed) are taken once each.
TEST_F(PasteboardMonitorTest, AnAnnouncingPasteboardIsReadWhenItAnnouncesAndNothingRunsMeanwhile) {
    monitor->stopClipboardTimer();
    pasteboard.announcesChanges(true);
    monitor->startClipboardTimer();
    advance(5.0);
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_TRUE(monitor->isPolling());

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a plain copy", [] {}},
        {"an owner that did not answer once", [&] { pasteboard.failNextSnapshots(1); }},
        {"an owner that changed during the read", [&] { pasteboard.duringNextSnapshot([] {}); }},
        {"a copy while capture is suppressed", [&] { monitor->suppressClipboardCapture(0.02); }},
    };
    for (const auto& c : cases) {
        captured.clear();
        c.arrange();
        pasteboard.simulateCopyString(std::string("announced: ") + c.name);
        advance(3.0);
        ASSERT_EQ(captured.size(), 1u) << c.name;
        EXPECT_EQ(captured[0].text, std::string("announced: ") + c.name);
        EXPECT_EQ(loop.pendingCount(), 0u) << c.name;
    }
}

// Copies made while the main thread is busy for seconds are read as they happen, on the capture queue,
// and recorded in order once it is free; our own writes and what was copied while capture was suppressed
// are not. Without reading ahead, only the copy still on the clipboard at the end would be.
TEST_F(PasteboardMonitorTest, CopiesMadeWhileTheMainThreadIsBusyAreAllRecordedInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // a copy of that text; "own" for an own write, "suppress" for a
                                         // suppression of 0.1 s then a copy within it
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"three copies 0.2 s apart", {"first", "second", "third"}, {"first", "second", "third"}},
        {"a copy, our own write, a copy", {"mine", "own", "yours"}, {"mine", "yours"}},
        {"a copy, a suppressed copy, a copy", {"before", "suppress", "after"}, {"before", "after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyMainLoop& busy = restartMonitorOnBusyLoop();

        busy.busy = true;
        for (const auto& step : c.steps) {
            if (step == "own") {
                ASSERT_TRUE(pasteboard.writeString("our paste"));
                monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
            } else if (step == "suppress") {
                // A hot key taken once the main thread is free, after what waited for it; the copy it
                // makes comes while the main thread is busy again.
                busy.free();
                advance(0.01);
                monitor->suppressClipboardCapture(0.1);
                busy.busy = true;
                pasteboard.simulateCopyString("the hot key's own copy");
            } else {
                pasteboard.simulateCopyString(step);
            }
            advance(0.2);
        }
        advance(2.0);
        busy.free();
        advance(1.0);
        EXPECT_EQ(capturedTexts(), c.recorded);
        monitor->stopClipboardTimer();
    }
}

// A change that only the read made as it happened saw, while the main thread was busy, is never dropped
// without a word: one that a newer copy replaced before any of its data came is logged as not captured,
// and one whose read goes on beside newer copies is recorded below them once it ends, also when an own
// write was adopted in between without a step of the capture's.
TEST_F(PasteboardMonitorTest, AChangeOnlyReadAheadIsRecordedOrLoggedAsNotCaptured) {
    struct Case {
        const char* name;
        // Runs while the main thread is busy.
        std::function<void()> copies;
        std::vector<std::string> recorded;
        std::optional<std::string> logged;
    };
    const Case cases[] = {
        {"replaced during its read",
         [&] {
             pasteboard.simulateCopyString("a copy replaced at once");
             pasteboard.duringNextSnapshot([&] { pasteboard.simulateCopyString("the newer copy"); });
             advance(0.2);
         },
         {"the newer copy"},
         "is not captured: a newer copy replaced it before its content could be read"},
        {"read beside, then an own write",
         [&] {
             pasteboard.simulateCopyString("a copy still sending");
             pasteboard.continueNextSnapshotBeside();
             advance(0.2);
             pasteboard.simulateCopyString("the newer copy");
             advance(0.2);
             // A paste taken on the main thread before the steps waiting there: it reads the unread
             // copy, and its own write is adopted without a step.
             monitor->beforeOwnWrite(nullptr, [&] {
                 ASSERT_TRUE(pasteboard.writeString("our paste"));
                 monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
             });
         },
         {"the newer copy", "a copy made after the paste", "a copy still sending"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyMainLoop& busy = restartMonitorOnBusyLoop();
        busy.busy = true;
        c.copies();
        busy.free();
        advance(1.0);
        if (c.recorded.size() > 2) {
            pasteboard.simulateCopyString("a copy made after the paste");
            advance(1.0);
            pasteboard.endReadsBeside();
            advance(1.0);
        }
        setLogSink(nullptr);
        EXPECT_EQ(capturedTexts(), c.recorded);
        if (c.recorded.size() > 2) {
            EXPECT_TRUE(captured.back().copiedAt.has_value());
        }
        if (c.logged) {
            EXPECT_EQ(logged.size(), 1u);
            for (const auto& line : logged) EXPECT_NE(line.find(*c.logged), std::string::npos) << line;
        } else {
            EXPECT_TRUE(logged.empty()) << logged.front();
        }
        monitor->stopClipboardTimer();
    }
}

// Two copies made while the main thread is busy, then the main thread's next work adopts the second
// without a step of the capture's (a paste's write, a hot key that suppresses capture, a flow that
// adopts the change): both copies, which only the reads made as they happened hold, are recorded in
// order, and nothing is logged.
TEST_F(PasteboardMonitorTest, CopiesReadAheadAreRecordedWhenTheMainThreadAdoptsALaterChange) {
    struct Case {
        const char* name;
        // The main thread's next work, run while the steps of the copies still wait for it.
        std::function<void()> nextWork;
    };
    const Case cases[] = {
        {"a paste",
         [&] {
             monitor->beforeOwnWrite(nullptr, [&] {
                 ASSERT_TRUE(pasteboard.writeString("our paste"));
                 monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
             });
         }},
        {"a hot key that suppresses capture, copies and adopts its copy",
         [&] {
             monitor->suppressClipboardCapture(1.2);
             pasteboard.simulateCopyString("the hot key's own copy");
             advance(0.2);
             monitor->adoptPasteboardChangeCount(pasteboard.changeCount());
         }},
        {"a flow that adopts the present change",
         [&] { monitor->adoptPasteboardChangeCount(pasteboard.changeCount()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyMainLoop& busy = restartMonitorOnBusyLoop();
        busy.busy = true;
        pasteboard.simulateCopyString("copy A");
        advance(0.2);
        pasteboard.simulateCopyString("copy B");
        advance(0.2);
        c.nextWork();
        busy.free();
        advance(2.0);
        setLogSink(nullptr);
        EXPECT_EQ(capturedTexts(), (std::vector<std::string>{"copy A", "copy B"}));
        EXPECT_TRUE(logged.empty()) << logged.front();
        monitor->stopClipboardTimer();
    }
}

// The read of a change is made once, by whoever asks first: an own write about to replace a change takes
// the read made as it happened, or waits for the capture's read under way, and never asks the owner
// itself; the main thread is never held meanwhile. The write waits for that read at most kOwnWriteWait;
// a read that ends after the write has replaced its change is logged as not captured.
TEST_F(PasteboardMonitorTest, AnOwnWriteTakesTheReadOfTheChangeItReplacesFromTheCapture) {
    struct Case {
        const char* name;
        bool mainThreadBusy;  // the copy's step waits for the main thread
        bool queueStuck;      // the capture queue does not come to the read before the write's deadline
        std::size_t recordedAtWrite;
        int readsAtWrite;
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"read as it happened, its step waiting", true, false, 1, 1, {"the copy", "a later copy"}},
        {"its capture step queued, not yet read", false, false, 1, 1, {"the copy", "a later copy"}},
        {"not yet read when the write may wait no longer", false, true, 0, 0, {"a later copy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyMainLoop& busy = restartMonitorOnBusyLoop();
        const int readsBefore = pasteboard.snapshotsAsked();
        busy.busy = c.mainThreadBusy;
        pasteboard.simulateCopyString("the copy");
        if (c.mainThreadBusy) {
            advance(0.2);
        } else {
            loop.advance(0.06);  // the announced step queued the read; the queue has not run
            ASSERT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
        }
        std::optional<std::size_t> recordedAtWrite;
        int readsAtWrite = -1;
        monitor->beforeOwnWrite(nullptr, [&] {
            recordedAtWrite = captured.size();
            readsAtWrite = pasteboard.snapshotsAsked() - readsBefore;
            ASSERT_TRUE(pasteboard.writeString("our paste"));
            monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
        });
        EXPECT_FALSE(recordedAtWrite) << "the write waits on the main loop, which is not held";
        busy.free();
        if (c.queueStuck) {
            loop.advance(PasteboardMonitor::kOwnWriteWait);
            EXPECT_TRUE(recordedAtWrite) << "the write waited no longer than kOwnWriteWait";
        }
        advance(1.0);
        ASSERT_TRUE(recordedAtWrite);
        EXPECT_EQ(*recordedAtWrite, c.recordedAtWrite);
        EXPECT_EQ(readsAtWrite, c.readsAtWrite);
        pasteboard.simulateCopyString("a later copy");
        advance(1.0);
        setLogSink(nullptr);
        EXPECT_EQ(capturedTexts(), c.recorded);
        ASSERT_EQ(logged.size(), c.queueStuck ? 1u : 0u) << (logged.empty() ? "" : logged.front());
        if (c.queueStuck) {
            EXPECT_NE(logged[0].find("is not captured"), std::string::npos) << logged[0];
        }
        monitor->stopClipboardTimer();
    }
}

// Whoever else wants the clipboard's text (the menus, the hot keys) gets it from the one read of its
// change: the capture's, when the change is the capture's to read, or one read on the capture queue that
// every later asker (and the capture) shares. The owner is never asked on the main thread: the answer
// comes on the main loop once the queue has read it, at once when it is known already.
TEST_F(PasteboardMonitorTest, TheClipboardTextIsTakenFromTheOneReadOfItsChange) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after the copy, before the asks
        bool answeredAtOnce;
        std::optional<std::string> text;
        std::string whyNot;
    };
    const Case cases[] = {
        {"a copy the capture has yet to read", [] {}, false, "  the copied text\n", ""},
        {"a copy recorded already", [&] { advance(1.0); }, true, "  the copied text\n", ""},
        {"a copy a flow adopted", [&] { monitor->adoptPasteboardChangeCount(pasteboard.changeCount()); },
         false, "  the copied text\n", ""},
        {"a copy made while capture is suppressed",
         [&] {
             monitor->suppressClipboardCapture(1.2);
             pasteboard.simulateCopyString("  the copied text\n");
         },
         false, "  the copied text\n", ""},
        {"a concealed copy", [&] { pasteboard.simulateCopyString("hunter2", true); }, false, std::nullopt,
         "the clipboard holds a concealed copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyMainLoop mainLoop(loop);  // never busy here
        restartMonitorOn(mainLoop);
        pasteboard.simulateCopyString("  the copied text\n");
        c.arrange();
        const int readsBefore = pasteboard.snapshotsAsked();
        std::vector<PasteboardMonitor::ClipboardText> answers;
        for (int ask = 0; ask < 2; ++ask)
            monitor->clipboardText(
                [&](const PasteboardMonitor::ClipboardText& read) { answers.push_back(read); });
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore) << "nothing is read on the main thread";
        EXPECT_EQ(answers.size(), c.answeredAtOnce ? 2u : 0u);
        advance(2.0);
        ASSERT_EQ(answers.size(), 2u);
        for (const auto& answer : answers) {
            EXPECT_EQ(answer.text ? std::optional<std::string>(std::string(*answer.text)) : std::nullopt,
                      c.text);
            EXPECT_EQ(answer.whyNot, c.whyNot);
        }
        EXPECT_LE(pasteboard.snapshotsAsked() - readsBefore, 1) << "one read for every asker";
        ASSERT_TRUE(monitor->knownClipboardText());
        monitor->stopClipboardTimer();
    }
}

// A copy made after the monitor was made and before it starts watching (while the launch loads the
// history) is adopted with the start, as what the clipboard held at launch: its text is read once for the
// menus, whenever they ask, and it is never recorded, neither on its own nor later beside the next copy
// (under that copy's application).
TEST_F(PasteboardMonitorTest, ACopyMadeBeforeTheWatchStartsIsNeverRecordedWhetherOrNotItsTextWasRead) {
    enum class Ask { never, beforeTheStart, afterTheStart };
    struct Case {
        const char* name;
        bool announced;  // changes announced and read as they happen, else polled
        Ask ask;
    };
    const Case cases[] = {
        {"polled, text never asked", false, Ask::never},
        {"polled, text asked after the start", false, Ask::afterTheStart},
        {"polled, text asked before the start", false, Ask::beforeTheStart},
        {"announced, text never asked", true, Ask::never},
        {"announced, text asked after the start", true, Ask::afterTheStart},
        {"announced, text asked before the start", true, Ask::beforeTheStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.reset();
        captured.clear();
        pasteboard.announcesChanges(c.announced);
        pasteboard.noticesChangesAtOnce(c.announced);
        monitor = std::make_unique<PasteboardMonitor>(loop, pasteboard, workspace, queue,
                                                      SmartPluginRegistry::shared(), recordingOnly());
        workspace.setFrontmostApplication(RunningApplication{801, "Notes", "org.example.Notes", 0});
        pasteboard.simulateCopyString("copied while the history loads");
        std::vector<std::string> answers;
        const auto ask = [&] {
            monitor->clipboardText([&](const PasteboardMonitor::ClipboardText& read) {
                answers.push_back(read.text ? std::string(*read.text) : read.whyNot);
            });
        };
        if (c.ask == Ask::beforeTheStart) ask();
        monitor->startClipboardTimer();
        if (c.ask == Ask::afterTheStart) ask();
        advance(2.0);
        if (c.ask != Ask::never) {
            EXPECT_EQ(answers, std::vector<std::string>{"copied while the history loads"});
        }
        workspace.setFrontmostApplication(RunningApplication{802, "Browser", "org.example.Browser", 0});
        pasteboard.simulateCopyString("the next copy");
        advance(2.0);
        EXPECT_EQ(capturedTexts(), std::vector<std::string>{"the next copy"});
        monitor->stopClipboardTimer();
    }
}

// The log names the type whose data did not come by the MIME type a user of this desktop knows, never by
// the identifier a clip stores it under; a type with no MIME type of its own is named as it is.
TEST_F(PasteboardMonitorTest, DataThatDidNotComeInTimeIsNamedInTheLogByItsMimeType) {
    struct Case {
        const char* name;
        std::string type;
        // How the read ends: given up in time, or beside a newer copy for a shortfall.
        std::optional<PasteboardSnapshot::Shortfall> beside;
        std::string said;
    };
    using Shortfall = PasteboardSnapshot::Shortfall;
    const Case cases[] = {
        {"a slow picture", PasteboardType::Png, std::nullopt, "did not send all of its image/png data"},
        {"a slow text", PasteboardType::String, std::nullopt,
         "did not send all of its text/plain;charset=utf-8 data"},
        {"a type of its own", "application/x-own-thing", std::nullopt,
         "did not send all of its application/x-own-thing data"},
        {"a text passing the largest clip", PasteboardType::String, Shortfall::tooLarge,
         "the clipboard owner's text/plain;charset=utf-8 data passed the largest clip"},
        {"a page whose owner went", PasteboardType::Html, Shortfall::ownerGone,
         "before it had sent all of its text/html data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keepLog();
        if (c.beside) {
            pasteboard.simulateCopyString(std::string("big copy ") + c.name);
            pasteboard.continueNextSnapshotBeside();
            advance(1.0);
            pasteboard.simulateCopyString(std::string("newer copy ") + c.name);
            advance(1.0);
            pasteboard.endReadsBeside(c.type, *c.beside);
        } else {
            pasteboard.simulateCopyString(std::string("copy made slowly ") + c.name);
            pasteboard.lateDataInNextSnapshot(c.type);
        }
        advance(3.0);
        setLogSink(nullptr);
        ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
        EXPECT_NE(logged[0].find(c.said), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("is not captured"), std::string::npos) << logged[0];
        EXPECT_EQ(logged[0].find("public."), std::string::npos) << logged[0];
    }
}

// A change given up after its rereads is logged once with the true reason: an owner that did not list
// its types, or another read that held the clipboard so long that the owner was never asked. Reads ended
// for the quit are neither read again nor logged.
TEST_F(PasteboardMonitorTest, AChangeGivenUpIsLoggedWithWhyItWasNotRead) {
    struct Case {
        const char* name;
        SnapshotFailure failure;
        std::optional<std::string> logged;
    };
    const Case cases[] = {
        {"owner silent", SnapshotFailure::typesNotListed, "the clipboard owner did not list its types"},
        {"reader busy", SnapshotFailure::readerBusy, "another read held the clipboard for over 1000 ms"},
        {"reads ended", SnapshotFailure::readsEnded, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keepLog();
        pasteboard.simulateCopyString(std::string("copy: ") + c.name);
        pasteboard.failNextSnapshots(1000, c.failure);
        advance(5.0);
        setLogSink(nullptr);
        pasteboard.failNextSnapshots(0);
        EXPECT_TRUE(captured.empty());
        if (!c.logged) {
            EXPECT_TRUE(logged.empty());
            continue;
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(*c.logged), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("is not captured"), std::string::npos) << logged[0];
    }
}

TEST_F(PasteboardMonitorTest, AnOwnWriteAdoptedAfterADisturbedReadIsNotReadAgain) {
    pasteboard.simulateCopyString("user copy");
    pasteboard.duringNextSnapshot([&] {
        ASSERT_TRUE(pasteboard.writeString("our paste"));
        monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
    });
    advance(2.0);
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
}

// A copy whose owner was still sending when a newer copy came is read beside it: the newer copy is
// recorded first, the older one once its read ends, marked with the time it was made so that it goes
// below; only the newest is translated. One given up beside is logged once and recorded never.
TEST_F(PasteboardMonitorTest, AReadGoingOnBesideANewerCopyIsRecordedAfterItWithItsOwnTime) {
    struct Case {
        const char* name;
        std::string lateType;
        std::size_t loggedLines;
    };
    const Case cases[] = {
        {"ended", {}, 0},
        {"given up", PasteboardType::String, 1},
    };
    for (const auto& c : cases) {
        captured.clear();
        translated.clear();
        keepLog();
        pasteboard.simulateCopyString(std::string("big copy ") + c.name);
        pasteboard.continueNextSnapshotBeside();
        advance(1.0);
        const Date bigMadeBy = loop.now();
        EXPECT_TRUE(captured.empty()) << c.name;
        pasteboard.simulateCopyString(std::string("newer copy ") + c.name);
        advance(1.0);
        ASSERT_EQ(captured.size(), 1u) << c.name;
        EXPECT_FALSE(captured[0].copiedAt) << c.name;
        pasteboard.endReadsBeside(c.lateType);
        advance(1.0);
        setLogSink(nullptr);
        ASSERT_EQ(captured.size(), c.lateType.empty() ? 2u : 1u) << c.name;
        if (c.lateType.empty()) {
            EXPECT_EQ(captured[1].text, std::string("big copy ") + c.name);
            ASSERT_TRUE(captured[1].copiedAt) << c.name;
            EXPECT_LT(*captured[1].copiedAt, bigMadeBy) << c.name;
        }
        ASSERT_EQ(translated.size(), 1u) << c.name;
        EXPECT_EQ(translated[0].first, std::string("newer copy ") + c.name);
        EXPECT_EQ(logged.size(), c.loggedLines) << c.name;
        // Nothing goes on beside any more: the next copy is read and recorded as usual.
        pasteboard.simulateCopyString(std::string("after ") + c.name);
        advance(1.0);
        EXPECT_EQ(captured.back().text, std::string("after ") + c.name);
    }
}

// Whoever else wants the clipboard's text (the menus) leaves a change to the capture while the capture
// has yet to read it, is reading it or gave it up: asking its owner again would fetch it twice, and on
// the main thread for as long as the owner takes.
TEST_F(PasteboardMonitorTest, AChangeIsLeftToTheCaptureUntilItsReadIsSettled) {
    struct Case {
        const char* name;
        std::function<std::int64_t()> arrange;  // gives the change looked at
        bool leftToCapture;
    };
    const Case cases[] = {
        {"a copy not adopted yet", [&] { return pasteboard.simulateCopyString("new copy"); }, true},
        {"a copy whose read is queued",
         [&] {
             const auto count = pasteboard.simulateCopyString("queued copy");
             monitor->checkPasteboard();
             return count;
         },
         true},
        {"a copy recorded",
         [&] {
             const auto count = pasteboard.simulateCopyString("recorded copy");
             advance(1.0);
             return count;
         },
         false},
        {"a copy read again after its owner changed",
         [&] {
             const auto count = pasteboard.simulateCopyString("disturbed copy");
             pasteboard.duringNextSnapshot([] {});
             monitor->checkPasteboard();
             settleCapture();
             return count;
         },
         true},
        {"a copy given up",
         [&] {
             const auto count = pasteboard.simulateCopyString("late copy");
             pasteboard.lateDataInNextSnapshot(PasteboardType::String);
             setLogSink([](LogStream, std::string_view) {});
             advance(3.0);
             setLogSink(nullptr);
             return count;
         },
         true},
        {"our own write",
         [&] {
             EXPECT_TRUE(pasteboard.writeString("our paste"));
             monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
             return pasteboard.changeCount();
         },
         false},
    };
    for (const auto& c : cases) {
        const auto count = c.arrange();
        EXPECT_EQ(monitor->isLeftToCapture(count), c.leftToCapture) << c.name;
        advance(3.0);
    }
}

}  // namespace
}  // namespace corvane
