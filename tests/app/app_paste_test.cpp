// The paste road, built with the capture it works with: its writes and restores are our own (never captured
// as clips), the focus note steers the chord, and usage reaches the history.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "assemblies_fixture.h"

namespace corvane {
namespace {

using testing::SimApp;
using testing::SimPasteRoad;

// Pastes a recorded clip and checks the whole road: the outcome arrives through the callback once
// the clock has run, the paste chord goes to the window noted at focus, and the pasteboard ends up
// holding the user's copy again. Neither the paste's own write nor that restore becomes a clip, so
// the history stays at one entry while achievements count one paste.
TEST(AppPasteTest, AKeepClipboardPasteOfAClipCapturesNothingAndReachesTheNotedWindow) {
    SimApp sim;
    SimPasteRoad road(sim);
    road.launch();
    // The editor's window 31 and its editable focused field are what the focus note reads; the
    // last activation must come back to window 31.
    RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
    sim.workspace.setFrontmostApplication(editor);
    sim.workspace.setRunningApplications({editor});
    const AccessibilityElement field{777, 31};
    sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                   AccessibilityAttribute::focusedElement, field);
    sim.accessibility.setAttribute(field, AccessibilityAttribute::editable, 1.0);
    sim.pasteboard.simulateCopyString("the user's copy");
    // One simulated second lets the capture record the copy before the clip is taken from the
    // history.
    sim.advance(1.0);
    ASSERT_EQ(road.capture.history().recentClipboard().size(), 1u);
    const RecentClipboardEntry clip = road.capture.history().recentClipboard().front();

    std::optional<PasteOutcome> outcome;
    road.pasteRoad.pasteEntry(clip, false, true, false, [&](PasteOutcome o) { outcome = o; });
    sim.advance(3.0);
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    EXPECT_EQ(sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
    ASSERT_FALSE(sim.workspace.activations().empty());
    EXPECT_EQ(sim.workspace.activations().back().windowId, 31u);
    EXPECT_EQ(sim.pasteboard.string(), "the user's copy");
    EXPECT_EQ(road.capture.history().recentClipboard().size(), 1u);
    EXPECT_EQ(road.achievements.snapshot().pastes, 1);

    // Usage goes through the paste engine to the same history, so the stored entry's count rises
    // by exactly one.
    road.pasteRoad.pasteEngine().incrementUsage(clip.id);
    EXPECT_EQ(road.capture.history().recentClipboard().front().usageCount, clip.usageCount + 1);
}

// With accessibility not trusted, two pastes in a row raise only one alert and post no chord. The
// last text is still written to the pasteboard ("two"), yet it is neither counted as a paste nor
// captured as a clip.
TEST(AppPasteTest, WithoutThePermissionTheAlertIsShownOnceAndNothingIsCounted) {
    SimApp sim;
    SimPasteRoad road(sim);
    road.launch();
    sim.accessibility.setTrusted(false);
    const auto alertsBefore = sim.alerts.requests().size();
    road.pasteRoad.pasteText("one", false, false);
    road.pasteRoad.pasteText("two", false, false);
    sim.advance(1.0);
    EXPECT_EQ(sim.alerts.requests().size(), alertsBefore + 1);
    EXPECT_TRUE(sim.keyEvents.posted().empty());
    EXPECT_EQ(sim.pasteboard.string(), "two");
    EXPECT_EQ(road.achievements.snapshot().pastes, 0);
    EXPECT_TRUE(road.capture.history().recentClipboard().empty());
}

// A real PNG is encoded with Qt so the capture can decode it: the edited image is written as PNG
// and TIFF, in that order, and recorded as one image clip holding the same PNG bytes, with no
// chord posted.
TEST(AppPasteTest, CopyingAnEditedImageRecordsItAsANewImageClipAndPastesNothing) {
    SimApp sim;
    SimPasteRoad road(sim);
    road.launch();
    sim.advance(1.0);
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const Bytes png(encoded.begin(), encoded.end());

    road.capture.copyEditedImage(png);
    // Work queued on the app's serial queues runs first; the clock then lets the capture see the
    // new pasteboard content.
    sim.drainQueues();
    sim.advance(1.0);
    const auto items = sim.pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].payloadByType.size(), 2u);
    EXPECT_EQ(items[0].payloadByType[0].first, PasteboardType::Png);
    EXPECT_EQ(items[0].payloadByType[1].first, PasteboardType::Tiff);
    ASSERT_EQ(road.capture.history().recentClipboard().size(), 1u);
    const RecentClipboardEntry& clip = road.capture.history().recentClipboard().front();
    ASSERT_TRUE(clip.imagePNGData);
    EXPECT_EQ(*clip.imagePNGData, png);
    EXPECT_TRUE(sim.keyEvents.posted().empty());
    EXPECT_EQ(road.achievements.snapshot().pastes, 0);
}

// Items copied from the app's own windows land on the pasteboard but are neither recorded nor
// counted as captured clips.
TEST(AppPasteTest, OwnCopiesOfOurWindowsAreNotRecordedAsClips) {
    SimApp sim;
    SimPasteRoad road(sim);
    road.launch();
    sim.advance(1.0);
    const std::string text = "Little stack\nCollect 250 clips";
    road.capture.copyOwnItems(
        {PasteboardItem{{{PasteboardType::String, SharedBytes(Bytes(text.begin(), text.end()))}}}});
    sim.drainQueues();
    sim.advance(2.0);
    EXPECT_EQ(sim.pasteboard.string(), text);
    EXPECT_TRUE(road.capture.history().recentClipboard().empty());
    EXPECT_EQ(road.achievements.snapshot().clipsCaptured, 0);

    // A later copy by someone else is recorded as usual.
    ASSERT_TRUE(sim.pasteboard.writeString("from elsewhere"));
    sim.drainQueues();
    sim.advance(2.0);
    ASSERT_EQ(road.capture.history().recentClipboard().size(), 1u);
}

}  // namespace
}  // namespace corvane
