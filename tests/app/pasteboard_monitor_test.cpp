/*
 * Tests a PasteboardMonitor run on a simulated main loop, pasteboard and workspace. Each test
 * changes the simulated pasteboard, advances simulated time, and checks which clips reached the
 * capture callback and which texts reached the translation callback with their force flag. The
 * fixture puts text on the pasteboard and an editor in front before the monitor starts, so that
 * pre-launch content is the baseline. The timings used show a poll every 0.8 seconds, with
 * announced changes also captured sooner.
 */
#include "app/pasteboard_monitor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

// Renders a solid w by h image and encodes it in the named Qt format, so tests can put real PNG or
// TIFF bytes on the pasteboard; Qt leaves the bytes empty if it cannot write that format.
Bytes encodedImage(const char* format, int w = 3, int h = 2) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

class PasteboardMonitorTest : public ::testing::Test {
protected:
    PasteboardMonitorTest() {
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
        pasteboard.simulateCopyString("on the pasteboard before launch");
        // The monitor is built after the pre-launch copy, so that copy's change count counts as
        // already seen.
        monitor = std::make_unique<PasteboardMonitor>(
            loop, pasteboard, workspace,
            PasteboardMonitor::Callbacks{[this](const CapturedClip& c) { captured.push_back(c); },
                                         [this](const std::string& t, bool force) {
                                             translated.emplace_back(t, force);
                                         }});
        monitor->startClipboardTimer();
    }

    SimMainLoop loop;
    SimPasteboard pasteboard{50};
    SimWorkspace workspace;
    std::unique_ptr<PasteboardMonitor> monitor;
    std::vector<CapturedClip> captured;
    std::vector<std::pair<std::string, bool>> translated;
};

TEST_F(PasteboardMonitorTest, WhatIsOnThePasteboardAtLaunchIsNotCaptured) {
    // Two seconds span two polls with no capture; the next copy's surrounding spaces and newline
    // are trimmed, and the frontmost application becomes its source.
    loop.advance(2.0);
    EXPECT_TRUE(captured.empty());
    pasteboard.simulateCopyString("  next copy \n");
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "next copy");
    EXPECT_EQ(captured[0].sourceAppName, "Text Editor");
    EXPECT_EQ(captured[0].sourceAppBundleIdentifier, "org.example.Editor");
    EXPECT_EQ(translated, (std::vector<std::pair<std::string, bool>>{{"next copy", false}}));
}

// Only the pasteboard's state at the poll is read, so the overwritten "first" never becomes a
// clip.
TEST_F(PasteboardMonitorTest, SeveralCopiesWithinOneIntervalGiveOneClipOfTheLast) {
    pasteboard.simulateCopyString("first");
    pasteboard.simulateCopyString("second");
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "second");
}

// A count marked as its own write is adopted at the next poll and dropped from the ignored set,
// even during suppression, so nothing surfaces once the window ends.
TEST_F(PasteboardMonitorTest, OwnWriteIsAdoptedWithoutAClipEvenInsideTheSuppressionWindow) {
    monitor->suppressClipboardCapture(1.2);
    pasteboard.writeString("our paste");
    monitor->markPasteboardChangeIgnored(pasteboard.changeCount());
    loop.advance(0.8);
    EXPECT_TRUE(monitor->ignoredPasteboardChangeCounts().empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
    loop.advance(2.0);
    EXPECT_TRUE(captured.empty());
}

// The user's copy moves the pasteboard past the marked count before the poll, so the mark is never
// consumed and stays in the set.
TEST_F(PasteboardMonitorTest, UserCopyAfterOwnWriteIsCapturedAndOwnCountStays) {
    pasteboard.writeString("our paste");
    const auto own = pasteboard.changeCount();
    monitor->markPasteboardChangeIgnored(own);
    pasteboard.simulateCopyString("user copy");
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "user copy");
    EXPECT_EQ(monitor->ignoredPasteboardChangeCounts().count(own), 1u);
}

// With a 1.2 second window the poll at 0.8 leaves the change unadopted; the poll at 1.6 falls
// after the window and captures it.
TEST_F(PasteboardMonitorTest, ChangeInsideTheSuppressionWindowIsCapturedAtTheFirstPollAfterIt) {
    monitor->suppressClipboardCapture(1.2);
    pasteboard.simulateCopyString("copied during the window");
    loop.advance(0.8);  // t = 0.8, inside the window
    EXPECT_TRUE(captured.empty());
    EXPECT_NE(monitor->pasteboardChangeCount(), pasteboard.changeCount());
    loop.advance(0.8);  // t = 1.6, after it
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "copied during the window");
}

// The set holds twelve counts: adding 5 to 10..120 gives thirteen and drops the lowest, 5 itself;
// adding 130 then drops 10, leaving 20..130.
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

TEST_F(PasteboardMonitorTest, CapturesImagesAsPNG) {
    const Bytes png = encodedImage("PNG");
    const Bytes tiff = encodedImage("TIFF");
    ASSERT_FALSE(tiff.empty());

    // A PNG pair is taken byte for byte, even behind another image type.
    pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Tiff, tiff},
                                             {PasteboardType::Png, png},
                                             {PasteboardType::String, bytesFromString("caption ")}}}});
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].imagePNGData, png);
    EXPECT_EQ(captured[0].text, "caption");
    // The trimmed caption is kept as the clip's text, yet an image clip never reaches the
    // translation callback.
    EXPECT_TRUE(translated.empty()) << "an image clip starts no translation";

    // Other image data is re-encoded as PNG.
    pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Tiff, tiff}}}});
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 2u);
    ASSERT_TRUE(captured[1].imagePNGData);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(captured[1].imagePNGData->data(), static_cast<int>(captured[1].imagePNGData->size()), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(3, 2));
}

TEST_F(PasteboardMonitorTest, ContentWithoutTextOrImageIsAdoptedAndNotRecorded) {
    // An item whose only type is neither text nor image still has its change count adopted, so it
    // is not looked at again.
    pasteboard.simulateCopy({PasteboardItem{{{"com.example.custom", bytesFromString("P1\n1 1\n0")}}}});
    loop.advance(0.8);
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
}

TEST_F(PasteboardMonitorTest, ConcealedCopyIsAdoptedWithoutAClipOrTranslation) {
    // A concealed copy is treated the same way: it is adopted but never recorded or translated.
    pasteboard.simulateCopyString("hunter2", /*concealed=*/true);
    loop.advance(0.8);
    EXPECT_TRUE(captured.empty());
    EXPECT_TRUE(translated.empty());
    EXPECT_EQ(monitor->pasteboardChangeCount(), pasteboard.changeCount());
}

TEST_F(PasteboardMonitorTest, NoFrontmostApplicationGivesNoSource) {
    workspace.setFrontmostApplication(std::nullopt);
    pasteboard.simulateCopyString("x");
    loop.advance(0.8);
    ASSERT_EQ(captured.size(), 1u);
    // Without a frontmost application both source fields are left empty rather than filled with a
    // stale value.
    EXPECT_FALSE(captured[0].sourceAppName);
    EXPECT_FALSE(captured[0].sourceAppBundleIdentifier);
}

TEST_F(PasteboardMonitorTest, AnnouncedChangeIsCapturedShortlyAfterAndABurstGivesOneCapture) {
    // After the copy at 0.1, nothing is captured at 0.14 but the clip is there at 0.16, well
    // before the 0.8 poll; three copies 0.01 apart then give one capture, of the last.
    loop.advance(0.1);  // the poll fires at 0.8, 1.6, …
    pasteboard.simulateCopyString("one");
    loop.advance(0.04);
    EXPECT_TRUE(captured.empty());
    loop.advance(0.02);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "one");

    pasteboard.simulateCopyString("two");
    loop.advance(0.01);
    pasteboard.simulateCopyString("three");
    loop.advance(0.01);
    pasteboard.simulateCopyString("four");
    loop.advance(0.1);
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].text, "four");
}

TEST_F(PasteboardMonitorTest, CopiesAQuarterSecondApartAreEachCaptured) {
    // The copies at 0, 0.25, 0.5 and 0.75 all come before the first poll, so only the
    // announcements can capture all four.
    for (const char* text : {"a", "b", "c", "d"}) {
        pasteboard.simulateCopyString(text);
        loop.advance(0.25);
    }
    ASSERT_EQ(captured.size(), 4u);
    EXPECT_EQ(captured[3].text, "d");
}

TEST_F(PasteboardMonitorTest, StoppedMonitorIgnoresAnnouncements) {
    // Once stopped, neither polls nor announcements produce captures.
    monitor->stopClipboardTimer();
    pasteboard.simulateCopyString("after stop");
    loop.advance(2.0);
    EXPECT_TRUE(captured.empty());
}

}  // namespace
}  // namespace corvane
