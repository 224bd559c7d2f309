// The clipboard between the user's copies and our own writes, on the simulated ports and the virtual
// clock: a copy made a moment before one of our writes is still recorded, a clipboard that cannot be read
// is never put back as an empty one, and a clipboard that another program takes straight back is neither
// pasted nor appended.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../capture/png_bytes.h"
#include "base/log.h"
#include "editor_in_front.h"
#include "paste/hot_key_shortcuts.h"
#include "paste/newest_copy_paste.h"

namespace corvane {
namespace {

using testing::SimApp;
using testing::SimPasteRoad;

Bytes smallPng() {
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return testing_png::encodedPng(image);
}

// An editor is in front with its text field focused; "older clip" was copied and recorded.
struct Desk : testing::EditorInFront {
    explicit Desk(bool announced) : EditorInFront(announced) {}

    RecentClipboardEntry clip(const std::string& text) {
        for (const auto& entry : road.capture.history().recentClipboard())
            if (entry.text == text) return entry;
        ADD_FAILURE() << "no clip " << text;
        return {};
    }
    // The texts of the history, newest first; an image clip reads "<image>".
    std::vector<std::string> history() {
        std::vector<std::string> texts;
        for (const auto& entry : road.capture.history().recentClipboard())
            texts.push_back(entry.imagePNGData ? "<image>" : std::string(entry.text));
        return texts;
    }
    void hotKey(std::uint32_t id) { road.pasteRoad.hotKeys().handleHotKey(id); }
    // A program that holds "reclaimed" takes the clipboard back 10 ms after anyone else takes it: after
    // each of our writes, and after the copy that `takesBack` is called for. `atOnce`: before our write
    // is even counted, as a program the server serves first does.
    void reclaimer(bool atOnce = false) {
        sim.pasteboard.afterEachWrite([this, atOnce] {
            if (atOnce) {
                sim.pasteboard.simulateCopyString("reclaimed");
            } else {
                takesBack();
            }
        });
        sim.pasteboard.simulateCopyString("reclaimed");
        sim.advance(1.0);
    }
    void takesBack() {
        sim.loop.postAfter(0.01, [this] { sim.pasteboard.simulateCopyString("reclaimed"); });
    }
    // The queue no longer runs as the clock advances (a read on it that takes long); push it back in
    // `queues` to let it run again.
    SimSerialQueue* hold(const char* label) {
        auto& queues = sim.queues;
        const auto held = std::find_if(queues.begin(), queues.end(),
                                       [&](SimSerialQueue* q) { return q->label() == label; });
        if (held == queues.end()) {
            ADD_FAILURE() << "no queue " << label;
            return nullptr;
        }
        SimSerialQueue* queue = *held;
        queues.erase(held);
        return queue;
    }
};

// The numbered paste hot keys count the clips as the user made them: a copy made a moment before the key
// is the first clip, not the clip before it, even when the capture has not read it yet.
TEST(ClipboardRacesTest, ANumberedPasteRightAfterACopyCountsThatCopyFirst) {
    struct Timing {
        const char* name;
        bool announced;
        double after;  // seconds between the copy and the key
    };
    const Timing timings[] = {
        {"at once, polled", false, 0},
        {"at once, announced", true, 0},
        {"20 ms later, polled", false, 0.02},
        {"20 ms later, announced", true, 0.02},
        {"a second later, announced", true, 1.0},
    };
    for (const auto& timing : timings) {
        for (const std::uint32_t number : {1u, 2u}) {
            SCOPED_TRACE(std::string(timing.name) + ", key " + std::to_string(number));
            Desk d(timing.announced);
            d.sim.pasteboard.simulateCopyString("the user's copy");
            d.sim.advance(timing.after);
            d.hotKey(HotKeyId::firstQuickPaste + number - 1);
            d.sim.advance(3.0);
            EXPECT_EQ(d.history(), (std::vector<std::string>{"the user's copy", "older clip"}));
            EXPECT_EQ(d.sim.pasteboard.string().value_or("<no text>"),
                      number == 1 ? "the user's copy" : "older clip");
            EXPECT_TRUE(d.linesSaying("error").empty()) << ::testing::PrintToString(d.lines);
        }
    }
}

TEST(ClipboardRacesTest, ACopyMadeJustBeforeOneOfOurWritesIsRecordedOnce) {
    struct Writer {
        const char* name;
        std::function<void(Desk&)> write;
        // The history after it, newest first, and what the clipboard holds in the end.
        std::vector<std::string> history;
        std::string clipboard;
    };
    const Writer writers[] = {
        {"a keep-clipboard paste",
         [](Desk& d) { d.road.pasteRoad.pasteText("pasted text", false, true); },
         {"the user's copy", "older clip"},
         "the user's copy"},
        {"a paste",
         [](Desk& d) { d.road.pasteRoad.pasteText("pasted text", false, false); },
         {"the user's copy", "older clip"},
         "pasted text"},
        {"the image editor's Copy",
         [](Desk& d) { d.road.capture.copyEditedImage(smallPng()); },
         {"<image>", "the user's copy", "older clip"},
         "<no text>"},
    };
    struct Timing {
        const char* name;
        bool announced;
        // What runs between the copy and the write.
        std::function<void(Desk&)> meanwhile;
    };
    const Timing timings[] = {
        {"at once, polled", false, [](Desk&) {}},
        {"at once, announced", true, [](Desk&) {}},
        {"20 ms later, polled", false, [](Desk& d) { d.sim.advance(0.02); }},
        {"20 ms later, announced", true, [](Desk& d) { d.sim.advance(0.02); }},
        // The announced change's read is queued but has not run when the write comes.
        {"its read queued, not run", true, [](Desk& d) { d.sim.loop.advance(0.06); }},
    };
    for (const auto& writer : writers) {
        for (const auto& timing : timings) {
            SCOPED_TRACE(std::string(writer.name) + ", " + timing.name);
            Desk d(timing.announced);
            d.sim.pasteboard.simulateCopyString("the user's copy");
            timing.meanwhile(d);
            writer.write(d);
            d.sim.advance(3.0);
            EXPECT_EQ(d.history(), writer.history);
            EXPECT_EQ(d.sim.pasteboard.string().value_or("<no text>"), writer.clipboard);
            EXPECT_TRUE(d.linesSaying("error").empty()) << ::testing::PrintToString(d.lines);
        }
    }
}

// The owner of a copy just made is slow to send it: the capture queue's read takes seconds. A paste that
// keeps the clipboard, and an append, read the clipboard there, never on the main loop, which runs on
// meanwhile with nothing written; each goes on once the read ends, and its read of the copy is the
// capture's read too: the owner sends it once.
TEST(ClipboardRacesTest, ASlowOwnerHoldsAKeepClipboardPasteOrAnAppendButNeverTheMainLoop) {
    struct Writer {
        const char* name;
        std::function<void(Desk&)> write;
        std::string clipboard;  // in the end
        std::vector<std::string> history;
    };
    const Writer writers[] = {
        {"a keep-clipboard paste",
         [](Desk& d) { d.road.pasteRoad.pasteText("pasted text", false, true); },
         "the user's copy",
         {"the user's copy", "older clip"}},
        {"an append",
         [](Desk& d) {
             d.sim.accessibility.setAttribute(d.field, AccessibilityAttribute::selectedText, "second part");
             d.hotKey(HotKeyId::appendSelection);
         },
         "the user's copy second part",
         {"the user's copy second part", "the user's copy", "older clip"}},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        Desk d(true);
        const int readsBefore = d.sim.pasteboard.snapshotsAsked();
        d.sim.pasteboard.simulateCopyString("the user's copy");
        writer.write(d);
        // The capture queue does not run: the main loop goes on, and nothing is written or posted.
        d.sim.loop.advance(3.0);
        EXPECT_TRUE(d.sim.pasteboard.writes().empty());
        EXPECT_TRUE(d.sim.keyEvents.posted().empty());
        EXPECT_EQ(d.sim.pasteboard.snapshotsAsked(), readsBefore);
        d.sim.advance(3.0);
        EXPECT_EQ(d.sim.pasteboard.string().value_or("<no text>"), writer.clipboard);
        EXPECT_EQ(d.sim.pasteboard.snapshotsAsked(), readsBefore + 1);
        EXPECT_EQ(d.history(), writer.history);
        EXPECT_TRUE(d.linesSaying("error").empty()) << ::testing::PrintToString(d.lines);
    }
}

TEST(ClipboardRacesTest, ACopyThatCannotBeReadBeforeOurWriteIsLoggedAsNotCaptured) {
    Desk d(true);
    d.sim.pasteboard.simulateCopyString("the user's copy");
    d.sim.pasteboard.failNextSnapshots(1);
    d.road.pasteRoad.pasteText("pasted text", false, false);
    d.sim.advance(3.0);
    EXPECT_EQ(d.history(), std::vector<std::string>{"older clip"});
    EXPECT_EQ(
        d.linesSaying("could not be read before Corvane wrote to the clipboard; it is not captured").size(),
        1u)
        << ::testing::PrintToString(d.lines);
    EXPECT_EQ(d.sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
}

// A read that fails is no empty clipboard: written back, it would wipe what the user had. The copy is
// made just before, so that the read for the paste or the append is the one that asks its owner.
TEST(ClipboardRacesTest, AFailedReadIsNeverPutBackAsAnEmptyClipboard) {
    struct Failure {
        const char* name;
        std::function<void(SimPasteboard&)> arrange;
        std::string why;
    };
    const Failure failures[] = {
        {"no answer in time", [](SimPasteboard& p) { p.failNextSnapshots(1); },
         "the clipboard could not be read within 2000 ms"},
        {"data given up", [](SimPasteboard& p) { p.lateDataInNextSnapshot(PasteboardType::String); },
         "the clipboard's owner did not send its text/plain;charset=utf-8 in time"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        {
            SCOPED_TRACE("a keep-clipboard paste");
            Desk d(false);
            d.sim.pasteboard.simulateCopyString("the user's copy");
            failure.arrange(d.sim.pasteboard);
            std::optional<PasteOutcome> outcome;
            d.road.pasteRoad.pasteText("pasted text", false, true, [&](PasteOutcome o) { outcome = o; });
            d.sim.advance(3.0);
            // Pasted, and the pasted text stays: nothing is given back.
            EXPECT_EQ(outcome, PasteOutcome::pasted);
            EXPECT_EQ(d.sim.pasteboard.string(), "pasted text");
            EXPECT_EQ(d.sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
            EXPECT_EQ(d.linesSaying("the clipboard could not be read (" + failure.why +
                                    "); the pasted content stays on it after the paste")
                          .size(),
                      1u)
                << ::testing::PrintToString(d.lines);
            EXPECT_TRUE(d.linesSaying("given back").empty());
        }
        {
            SCOPED_TRACE("an append");
            Desk d(false);
            d.sim.accessibility.setAttribute(d.field, AccessibilityAttribute::selectedText, "second part");
            d.sim.pasteboard.simulateCopyString("the user's copy");
            failure.arrange(d.sim.pasteboard);
            d.hotKey(HotKeyId::appendSelection);
            d.sim.advance(3.0);
            EXPECT_EQ(d.sim.pasteboard.string(), "the user's copy");
            EXPECT_TRUE(d.sim.pasteboard.writes().empty());
            EXPECT_EQ(d.road.achievements.snapshot().appendCopies, 0);
            EXPECT_EQ(d.history(), (std::vector<std::string>{"the user's copy", "older clip"}));
            EXPECT_EQ(d.linesSaying("failed: the clipboard could not be read (").size(), 1u)
                << ::testing::PrintToString(d.lines);
        }
    }
}

TEST(ClipboardRacesTest, AClipboardTakenStraightBackIsNotPasted) {
    for (const bool atOnce : {false, true}) {
        for (const bool keepClipboard : {false, true}) {
            SCOPED_TRACE(std::string(keepClipboard ? "keeping the clipboard" : "a paste") +
                         (atOnce ? ", taken back at once" : ", taken back 10 ms later"));
            Desk d(true);
            d.reclaimer(atOnce);
            std::optional<PasteOutcome> outcome;
            d.road.pasteRoad.pasteEntry(d.clip("older clip"), false, keepClipboard, false,
                                        [&](PasteOutcome o) { outcome = o; });
            d.sim.advance(3.0);
            EXPECT_NE(outcome, PasteOutcome::pasted);
            EXPECT_TRUE(d.sim.keyEvents.posted().empty());
            EXPECT_EQ(d.road.achievements.snapshot().pastes, 0);
            // Nothing was given back over the other program's content.
            EXPECT_EQ(d.sim.pasteboard.string(), "reclaimed");
            EXPECT_EQ(d.sim.pasteboard.writes().size(), 1u);
            EXPECT_EQ(d.linesSaying("error: no paste chord: another program took the clipboard back").size(),
                      1u)
                << ::testing::PrintToString(d.lines);
        }
    }
}

TEST(ClipboardRacesTest, AppendNeverTakesAClipboardTakenBackAsTheSelection) {
    {
        SCOPED_TRACE("the application's copy taken back");
        Desk d(true);
        d.reclaimer();
        d.sim.keyEvents.setOnPosted([&d](StandardChord chord) {
            if (chord != StandardChord::copy) return;
            d.sim.pasteboard.simulateCopyString("second part");
            d.takesBack();
        });
        d.hotKey(HotKeyId::appendSelection);
        d.sim.advance(3.0);
        EXPECT_EQ(d.road.achievements.snapshot().appendCopies, 0);
        EXPECT_TRUE(d.linesSaying("appended").empty());
        EXPECT_TRUE(d.sim.pasteboard.writes().empty());
        EXPECT_EQ(d.linesSaying("failed: the clipboard changed 2 times after the copy").size(), 1u)
            << ::testing::PrintToString(d.lines);
    }
    {
        // What is recorded is the joined text that was written, not what the clipboard holds once read.
        SCOPED_TRACE("the joined text taken back");
        Desk d(true);
        d.reclaimer();
        d.sim.accessibility.setAttribute(d.field, AccessibilityAttribute::selectedText, "second part");
        d.hotKey(HotKeyId::appendSelection);
        d.sim.advance(3.0);
        const auto history = d.history();
        EXPECT_NE(std::find(history.begin(), history.end(), "reclaimed second part"), history.end())
            << ::testing::PrintToString(history);
        EXPECT_EQ(d.road.achievements.snapshot().appendCopies, 1);
    }
}

// A quick paste right after a picture was copied pastes that picture: its read has ended, but its check
// on the picture queue has not, and the picture is pasted at once from the capture's read of it.
TEST(ClipboardRacesTest, AQuickPasteRightAfterAPictureIsCopiedPastesThePicture) {
    Desk d(true);
    // The picture queue is held: its check takes as long as a big picture's.
    auto& queues = d.sim.queues;
    const auto held = std::find_if(queues.begin(), queues.end(), [](SimSerialQueue* q) {
        return q->label() == CaptureAssembly::kCapturedPictureQueueLabel;
    });
    ASSERT_NE(held, queues.end());
    SimSerialQueue* pictures = *held;
    queues.erase(held);
    const Bytes png = smallPng();
    d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, png}}}});
    d.sim.advance(0.5);
    ASSERT_EQ(pictures->pendingCount(), 1u) << "read, its picture waiting to be checked";
    d.hotKey(HotKeyId::firstQuickPaste);
    d.sim.advance(0.3);
    ASSERT_EQ(d.sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste})
        << "the picture as read is pasted at once";
    queues.push_back(pictures);
    d.sim.advance(3.0);
    EXPECT_EQ(d.history(), (std::vector<std::string>{"<image>", "older clip"}));
    ASSERT_FALSE(d.sim.pasteboard.writes().empty());
    const auto& written = d.sim.pasteboard.writes().front().items;
    ASSERT_EQ(written.size(), 1u);
    const SharedBytes* pasted = written[0].dataForType(PasteboardType::Png);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(*pasted == SharedBytes(png));
    EXPECT_EQ(d.sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
    EXPECT_TRUE(d.linesSaying("error").empty()) << ::testing::PrintToString(d.lines);
}

// What the clipboard offered when each chord was posted: its text, "<image>" for a picture, "<secret>".
std::vector<std::string>* chordsSeen(Desk& d, std::vector<std::string>& seen) {
    d.sim.keyEvents.setOnPosted([&d, &seen](StandardChord) {
        if (d.sim.pasteboard.isConcealed()) return seen.push_back("<secret>");
        const auto items = d.sim.pasteboard.items();
        if (!items.empty() && items[0].dataForType(PasteboardType::Png)) return seen.push_back("<image>");
        seen.push_back(d.sim.pasteboard.string().value_or("<no text>"));
    });
    return &seen;
}

// The quick paste keys while the newest copy, a picture, has been read and its check has not ended: that
// copy counts as the first clip, and it is pasted from the capture's read of it (written by Corvane, so
// that the window pasted into never asks its owner), the clips recorded after it. Its owner is read once.
TEST(ClipboardRacesTest, AQuickPasteWhileThePicturesCheckGoesOnCountsItFirstAndPastesItsRead) {
    struct Key {
        std::uint32_t number;
        std::vector<std::string> pasted;  // what the clipboard offered at the chord
    };
    const Key keys[] = {{1, {"<image>"}}, {2, {"older clip"}}, {3, {}}};
    for (const auto& key : keys) {
        SCOPED_TRACE("key " + std::to_string(key.number));
        Desk d(true);
        SimSerialQueue* pictures = d.hold(CaptureAssembly::kCapturedPictureQueueLabel);
        ASSERT_TRUE(pictures);
        std::vector<std::string> seen;
        chordsSeen(d, seen);
        d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, smallPng()}}}});
        d.sim.advance(0.5);
        const int reads = d.sim.pasteboard.snapshotsAsked();
        d.hotKey(HotKeyId::firstQuickPaste + key.number - 1);
        d.sim.advance(1.0);
        EXPECT_EQ(seen, key.pasted);
        EXPECT_EQ(d.sim.pasteboard.snapshotsAsked(), reads) << "the copy was read again";
        d.sim.queues.push_back(pictures);
        d.sim.advance(3.0);
        EXPECT_EQ(d.history(), (std::vector<std::string>{"<image>", "older clip"}));
        EXPECT_TRUE(d.linesSaying("error").empty()) << ::testing::PrintToString(d.lines);
    }
}

// A paste of the copy in its check that waits behind another paste is of the change it was chosen for:
// when the clipboard has moved on by its turn (a password manager's copy), the newest clip recorded is
// pasted instead, never that copy.
TEST(ClipboardRacesTest, APasteOfTheCopyInCheckThatWaitsItsTurnIsOfTheChangeItWasChosenFor) {
    struct Case {
        const char* name;
        bool secretCopied;
        std::vector<std::string> pasted;
    };
    const Case cases[] = {
        {"the clipboard moves on to a secret", true, {"first paste", "older clip"}},
        {"the clipboard stays", false, {"first paste", "<image>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d(true);
        SimSerialQueue* pictures = d.hold(CaptureAssembly::kCapturedPictureQueueLabel);
        ASSERT_TRUE(pictures);
        std::vector<std::string> seen;
        chordsSeen(d, seen);
        d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, smallPng()}}}});
        d.sim.advance(0.5);
        // The first paste holds the turn until its target fetched what it wrote (never, here: at its
        // deadline); the quick paste, chosen now, waits behind it.
        d.road.pasteRoad.pasteText("first paste", false, false);
        d.hotKey(HotKeyId::firstQuickPaste);
        // The first paste's write waits a while for the picture it replaces.
        d.sim.advance(PasteboardMonitor::kOwnWriteWait + 0.2);
        ASSERT_EQ(seen, std::vector<std::string>{"first paste"});
        if (c.secretCopied) d.sim.pasteboard.simulateCopyString("hunter2", true);
        d.sim.advance(3.0);
        EXPECT_EQ(seen, c.pasted);
        d.sim.queues.push_back(pictures);
        d.sim.advance(1.0);
    }
}

// An owner that does not answer the first read: the quick paste waits for the capture's reread, and the
// copy is recorded and pasted. The wait marks nothing as replaced by a write of ours, none having come.
TEST(ClipboardRacesTest, AQuickPasteWaitingForASlowOwnerLeavesItsRereadsAlone) {
    Desk d(true);
    std::vector<std::string> seen;
    chordsSeen(d, seen);
    d.sim.pasteboard.failNextSnapshots(1);
    d.sim.pasteboard.simulateCopyString("the slow owner's copy");
    d.hotKey(HotKeyId::firstQuickPaste);
    d.sim.advance(3.0);
    EXPECT_EQ(d.history(), (std::vector<std::string>{"the slow owner's copy", "older clip"}));
    EXPECT_EQ(seen, std::vector<std::string>{"the slow owner's copy"});
    EXPECT_TRUE(d.linesSaying("before Corvane wrote").empty()) << ::testing::PrintToString(d.lines);
}

// A copy whose owner delays its data: the quick paste's whole wait, the write's included, ends within
// NewestCopyPaste::kSilenceLimit of the key, whichever clip it pastes then.
TEST(ClipboardRacesTest, AQuickPasteWaitsAtMostItsBoundFromTheKey) {
    struct Case {
        const char* name;
        std::uint32_t number;
        bool pictureInCheck;  // the copy was read already, its check held; else its read is held
    };
    const Case cases[] = {
        {"the first clip, the copy's read held", 1, false},
        {"the second clip, the copy's read held", 2, false},
        {"the second clip, the copy's picture check held", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d(true);
        std::vector<double> chords;
        const Date start = d.sim.loop.now();
        d.sim.keyEvents.setOnPosted(
            [&](StandardChord) { chords.push_back(d.sim.loop.now().secondsSince(start)); });
        d.sim.pasteboard.simulateCopyString("newer clip");
        d.sim.advance(1.0);
        SimSerialQueue* held = d.hold(c.pictureInCheck ? CaptureAssembly::kCapturedPictureQueueLabel
                                                       : CaptureAssembly::kPasteboardCaptureQueueLabel);
        ASSERT_TRUE(held);
        d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, smallPng()}}}});
        d.sim.advance(c.pictureInCheck ? 0.5 : 0.05);
        const double key = d.sim.loop.now().secondsSince(start);
        chords.clear();
        d.hotKey(HotKeyId::firstQuickPaste + c.number - 1);
        d.sim.advance(5.0);
        ASSERT_EQ(chords.size(), 1u);
        // The wait, then the chord's own way to the window (its activation looked at after a moment).
        EXPECT_LE(chords[0] - key,
                  NewestCopyPaste::kSilenceLimit + PasteEngine::kActivationSettleDelay + 0.05);
        d.sim.queues.push_back(held);
        d.sim.advance(3.0);
    }
}

// A paste of the newest clip made while the capture's read of a copy has not ended pastes that copy only
// once it is known and accepted: a secret copy whose read waits behind a slow one is never pasted, nor is
// its owner asked for it by the window in front. The newest clip recorded is pasted instead, once the
// read ends or its wait is over.
TEST(ClipboardRacesTest, ASecretCopyWhoseReadWaitsBehindASlowOneIsNeverPasted) {
    struct Paste {
        const char* name;
        std::function<void(Desk&)> paste;
    };
    const Paste pastes[] = {
        {"the quick paste key", [](Desk& d) { d.hotKey(HotKeyId::firstQuickPaste); }},
        {"the first row picked",
         [](Desk& d) { d.road.pasteRoad.pasteEntry(d.clip("older clip"), false, false, false); }},
    };
    // How long the read before it holds the capture queue.
    const double holds[] = {1.2, NewestCopyPaste::kSilenceLimit + 1.5};
    for (const auto& paste : pastes) {
        for (const double held : holds) {
            SCOPED_TRACE(std::string(paste.name) + ", the queue held " + std::to_string(held) + " s");
            Desk d(true);
            SimSerialQueue* capture = d.hold(CaptureAssembly::kPasteboardCaptureQueueLabel);
            ASSERT_TRUE(capture);
            std::vector<std::string> atChords;
            d.sim.keyEvents.setOnPosted([&](StandardChord) {
                atChords.push_back(d.sim.pasteboard.isConcealed()
                                       ? "<secret>"
                                       : d.sim.pasteboard.string().value_or("<no text>"));
            });
            d.sim.pasteboard.simulateCopyString("hunter2", true);
            d.sim.advance(0.05);
            paste.paste(d);
            d.sim.advance(held);
            d.sim.queues.push_back(capture);
            d.sim.advance(5.0);
            EXPECT_EQ(atChords, std::vector<std::string>{"older clip"});
            EXPECT_EQ(d.history(), std::vector<std::string>{"older clip"});
        }
    }
}

// A program that takes the clipboard back the moment one of our writes lands makes a copy of its own:
// each writer counts its write by the write's own count, so that copy is recorded as the user's, never
// taken for our write.
TEST(ClipboardRacesTest, ACopyMadeTheMomentOurWriteLandsIsRecordedAsACopy) {
    struct Writer {
        const char* name;
        std::function<void(Desk&)> write;
        std::vector<std::string> history;  // newest first
    };
    const Writer writers[] = {
        {"an append",
         [](Desk& d) {
             d.sim.accessibility.setAttribute(d.field, AccessibilityAttribute::selectedText, "second part");
             d.hotKey(HotKeyId::appendSelection);
         },
         {"taken back", "older clip second part", "older clip"}},
        {"blanks copied by an append, and what the clipboard held put back",
         [](Desk& d) {
             d.sim.keyEvents.setOnPosted([&d](StandardChord chord) {
                 if (chord == StandardChord::copy) d.sim.pasteboard.simulateCopyString("   ");
             });
             d.hotKey(HotKeyId::appendSelection);
         },
         {"taken back", "older clip"}},
        {"own items copied",
         [](Desk& d) {
             d.road.capture.copyOwnItems(
                 {PasteboardItem{{{PasteboardType::String, SharedBytes(SharedText("own items"))}}}});
         },
         {"taken back", "older clip"}},
        {"the image editor's Copy",
         [](Desk& d) { d.road.capture.copyEditedImage(smallPng()); },
         {"taken back", "<image>", "older clip"}},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        Desk d(true);
        bool takenBack = false;
        d.sim.pasteboard.afterEachWrite([&] {
            if (std::exchange(takenBack, true)) return;
            d.sim.pasteboard.simulateCopyString("taken back");
        });
        writer.write(d);
        d.sim.advance(3.0);
        EXPECT_TRUE(takenBack);
        EXPECT_EQ(d.history(), writer.history);
        EXPECT_EQ(d.sim.pasteboard.string(), "taken back");
    }
}

// A paste of the newest clip pressed while the picture just copied is still arriving: it waits as long as
// the picture's owner keeps sending it (a piece every half second here), and pastes Corvane's own read of
// it, never the clip before it; the copy is read from its owner once. An owner that falls silent, goes
// away or is overtaken by a secret copy ends the wait: the newest clip recorded is pasted, with a notice.
// Another window in front by then gets nothing, and the picture stays on the clipboard.
TEST(ClipboardRacesTest, APasteOfTheNewestClipWaitsForTheCopyWhileItsOwnerSends) {
    struct Case {
        const char* name;
        std::function<void(Desk&)> paste;
        double sendsFor;                            // seconds the owner sends pieces after the key
        double readEnds;                            // when the capture's read of the picture ends
        std::function<void(Desk&)> meanwhile = {};  // at 1.5 s after the key
        std::vector<std::string> pasted;            // what the clipboard offered at the chord
        double chordAfter = 0;                      // the chord no sooner than this after the key
        const char* notice = nullptr;               // a line that says why the picture was not pasted
    };
    auto key1 = [](Desk& d) { d.hotKey(HotKeyId::firstQuickPaste); };
    auto firstRow = [](Desk& d) { d.road.pasteRoad.pasteEntry(d.clip("older clip"), false, false, false); };
    const Case cases[] = {
        {"sent for 5 s", key1, 5.0, 5.2, {}, {"<image>"}, 5.2},
        {"sent for 30 s", key1, 30.0, 30.2, {}, {"<image>"}, 30.2},
        {"sent for 5 s, the first row picked", firstRow, 5.0, 5.2, {}, {"<image>"}, 5.2},
        {"sent for 5 s, the second key",
         [](Desk& d) { d.hotKey(HotKeyId::firstQuickPaste + 1); },
         5.0,
         5.2,
         {},
         {"older clip"},
         5.2},
        {"an owner that stops sending", key1, 1.0, 40.0, {}, {"older clip"}, 3.0, "has sent nothing of it"},
        {"an owner that dies",
         key1,
         10.0,
         40.0,
         [](Desk& d) { d.sim.pasteboard.simulateOwnerQuits(); },
         {"older clip"},
         1.5,
         "the clipboard changed"},
        {"a secret copy meanwhile",
         key1,
         10.0,
         40.0,
         [](Desk& d) { d.sim.pasteboard.simulateCopyString("hunter2", true); },
         {"older clip"},
         1.5,
         "the clipboard changed"},
        {"another window in front meanwhile",
         key1,
         10.0,
         12.0,
         [](Desk& d) {
             d.sim.workspace.setFrontmostApplication(
                 RunningApplication{888, "Other", "org.example.Other", 41});
         },
         {},
         0,
         "another window came in front"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d(true);
        SimSerialQueue* capture = d.hold(CaptureAssembly::kPasteboardCaptureQueueLabel);
        ASSERT_TRUE(capture);
        std::vector<std::string> seen;
        std::vector<double> chords;
        const Date start = d.sim.loop.now();
        d.sim.keyEvents.setOnPosted([&](StandardChord) {
            chords.push_back(d.sim.loop.now().secondsSince(start));
            if (d.sim.pasteboard.isConcealed()) return seen.push_back("<secret>");
            const auto items = d.sim.pasteboard.items();
            if (!items.empty() && items[0].dataForType(PasteboardType::Png)) return seen.push_back("<image>");
            seen.push_back(d.sim.pasteboard.string().value_or("<no text>"));
        });
        const auto count =
            d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, smallPng()}}}});
        d.sim.advance(0.05);
        const Date key = d.sim.loop.now();
        c.paste(d);
        for (double t = 0.5; t <= c.sendsFor + 1e-9; t += 0.5)
            d.sim.loop.postAfter(t, [&d, count] { d.sim.pasteboard.simulatePieceSent(count, 600 * 1024); });
        if (c.meanwhile) d.sim.loop.postAfter(1.5, [&] { c.meanwhile(d); });
        d.sim.loop.postAfter(c.readEnds, [&] { d.sim.queues.push_back(capture); });
        d.sim.advance(c.readEnds + 5.0);
        EXPECT_EQ(seen, c.pasted) << ::testing::PrintToString(d.lines);
        if (!chords.empty()) {
            EXPECT_GE(chords[0] - key.secondsSince(start), c.chordAfter - 1e-6);
        }
        if (c.notice) {
            EXPECT_EQ(d.linesSaying(c.notice).size(), 1u) << ::testing::PrintToString(d.lines);
        } else {
            EXPECT_EQ(d.history().front(), "<image>") << "the picture is the newest clip";
            EXPECT_TRUE(d.linesSaying("before Corvane wrote").empty()) << ::testing::PrintToString(d.lines);
        }
        if (c.pasted.empty()) {
            EXPECT_TRUE(d.sim.pasteboard.writes().empty()) << "the picture stays";
        }
    }
}

// Alt (keep the clipboard) on the first quick-paste key while the picture arrives: the picture is pasted
// from Corvane's read and given back as it was, read once; an owner that falls silent leaves the paste to
// the clip before, made at the end of the silence, not seconds later behind the capture's read.
TEST(ClipboardRacesTest, APasteThatKeepsTheClipboardWaitsForTheCopyOnceAndNoLonger) {
    struct Case {
        const char* name;
        double sendsFor;
        std::vector<std::string> pasted;
        double chordBy;  // the chord at the latest this long after the key
    };
    const Case cases[] = {
        {"sent for 5 s", 5.0, {"<image>"}, 5.2 + 0.3},
        {"an owner that sends nothing", 0.0, {"older clip"}, NewestCopyPaste::kSilenceLimit + 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d(true);
        SimSerialQueue* capture = d.hold(CaptureAssembly::kPasteboardCaptureQueueLabel);
        ASSERT_TRUE(capture);
        std::vector<std::string> seen;
        std::vector<double> chords;
        const auto count =
            d.sim.pasteboard.simulateCopy({PasteboardItem{{{PasteboardType::Png, smallPng()}}}});
        d.sim.advance(0.05);
        const int readsBefore = d.sim.pasteboard.snapshotsAsked();
        const double key = d.sim.loop.uptime();
        d.sim.keyEvents.setOnPosted([&](StandardChord) {
            chords.push_back(d.sim.loop.uptime() - key);
            const auto items = d.sim.pasteboard.items();
            seen.push_back(!items.empty() && items[0].dataForType(PasteboardType::Png)
                               ? "<image>"
                               : d.sim.pasteboard.string().value_or("<no text>"));
        });
        d.sim.eventMonitors.setModifierFlags(ModifierFlag::Option);
        d.hotKey(HotKeyId::firstQuickPaste);
        for (double t = 0.5; t <= c.sendsFor + 1e-9; t += 0.5)
            d.sim.loop.postAfter(t, [&d, count] { d.sim.pasteboard.simulatePieceSent(count, 600 * 1024); });
        if (c.sendsFor > 0) d.sim.loop.postAfter(5.2, [&] { d.sim.queues.push_back(capture); });
        d.sim.advance(8.0);
        EXPECT_EQ(seen, c.pasted) << ::testing::PrintToString(d.lines);
        ASSERT_EQ(chords.size(), 1u);
        EXPECT_LE(chords[0], c.chordBy);
        if (c.sendsFor > 0) {
            EXPECT_EQ(d.sim.pasteboard.snapshotsAsked(), readsBefore + 1) << "the copy was read again";
            const auto items = d.sim.pasteboard.items();
            ASSERT_FALSE(items.empty());
            EXPECT_TRUE(items[0].dataForType(PasteboardType::Png)) << "the picture is given back";
        }
        d.sim.queues.push_back(capture);
        d.sim.advance(3.0);
    }
}

}  // namespace
}  // namespace corvane
