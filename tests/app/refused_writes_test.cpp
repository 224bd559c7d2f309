// A clipboard that refuses our writes, as one held by another client does: whatever wrote (a paste, the
// restore after a keep-clipboard paste, the append, the copy bridge in a terminal) leaves the clipboard
// as it was, sends no paste chord for it, counts nothing and says why in one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "editor_in_front.h"
#include "paste/hot_key_shortcuts.h"

namespace corvane {
namespace {

using testing::SimApp;
using testing::SimPasteRoad;

constexpr const char* kWhy = "held by another client";

// The clipboard holds "the user's copy", recorded after "older clip"; an editor is in front with its
// text field focused.
struct RefusingClipboard : testing::EditorInFront {
    RefusingClipboard() {
        sim.pasteboard.simulateCopyString("the user's copy");
        sim.advance(1.0);
    }

    RecentClipboardEntry olderClip() { return road.capture.history().recentClipboard().at(1); }
    void select(const std::string& text) {
        sim.accessibility.setAttribute(field, AccessibilityAttribute::selectedText, text);
    }
    // The application copies `text` when it gets the copy chord.
    void copiesOnChord(const std::string& text) {
        sim.keyEvents.setOnPosted([this, text](StandardChord chord) {
            if (chord == StandardChord::copy) sim.pasteboard.simulateCopyString(text);
        });
    }
};

TEST(RefusedWritesTest, ARefusedWritePastesNothingCountsNothingAndLeavesTheClipboardAsItWas) {
    struct Case {
        const char* name;
        // Writes that go through before the refusals begin, and how many are refused (-1: all).
        int writesBefore;
        int refusals;
        std::function<void(RefusingClipboard&)> act;
        std::string clipboardAfter;
        std::vector<StandardChord> chords;
        std::int64_t pastes;
        std::string newestClip;
        // The one line that names the refusal: its area and its message.
        std::string area;
        std::string line;
    };
    const auto pasteOlder = [](bool keepClipboard) {
        return [keepClipboard](RefusingClipboard& t) {
            t.road.pasteRoad.pasteEntry(t.olderClip(), false, keepClipboard, false);
        };
    };
    const auto hotKey = [](std::uint32_t id) {
        return [id](RefusingClipboard& t) { t.road.pasteRoad.hotKeys().handleHotKey(id); };
    };
    const std::string notPasted =
        "nothing pasted: the clipboard could not be written: held by another client";
    const std::string notAppended = "failed: the clipboard could not be written: held by another client";
    const Case cases[] = {
        {"a clip pasted from the menu",
         0,
         -1,
         pasteOlder(false),
         "the user's copy",
         {},
         0,
         "the user's copy",
         "Paste",
         notPasted},
        {"a clip pasted keeping the clipboard",
         0,
         -1,
         pasteOlder(true),
         "the user's copy",
         {},
         0,
         "the user's copy",
         "Paste",
         notPasted},
        {"the clipboard's text pasted as plain text",
         0,
         -1,
         hotKey(HotKeyId::pastePlainText),
         "the user's copy",
         {},
         0,
         "the user's copy",
         "Paste",
         notPasted},
        {"the clipboard given back after a keep-clipboard paste",
         1,
         -1,
         pasteOlder(true),
         "older clip",
         {StandardChord::paste},
         1,
         "the user's copy",
         "Paste",
         "the clipboard is not given back: held by another client"},
        {"an append of a selection read through Accessibility",
         0,
         -1,
         [&](RefusingClipboard& t) {
             t.select("second part");
             hotKey(HotKeyId::appendSelection)(t);
         },
         "the user's copy",
         {},
         0,
         "the user's copy",
         "AppendCopy",
         notAppended},
        // The application's copy replaced the clipboard; what it held is put back.
        {"an append of a selection the application copies",
         0,
         1,
         [&](RefusingClipboard& t) {
             t.copiesOnChord("second part");
             hotKey(HotKeyId::appendSelection)(t);
         },
         "the user's copy",
         {StandardChord::copy},
         0,
         "the user's copy",
         "AppendCopy",
         notAppended + "; what it held before the copy is put back"},
        // Nothing can be written: the application's own copy is all the clipboard can hold, and once
        // the capture's quiet time is over it is recorded as any copy of the user's is.
        {"an append of a copied selection when nothing can be put back",
         0,
         -1,
         [&](RefusingClipboard& t) {
             t.copiesOnChord("second part");
             hotKey(HotKeyId::appendSelection)(t);
         },
         "second part",
         {StandardChord::copy},
         0,
         "second part",
         "AppendCopy",
         notAppended +
             "; the copied selection stays on it, what it held before could not be put back: held by another "
             "client"},
        // A terminal takes no copy chord: the bridge writes the selection it reads instead.
        {"the copy bridge's write of a terminal's selection",
         0,
         -1,
         [&](RefusingClipboard& t) {
             t.select("ls -l");
             t.sim.keyEvents.setResult(StandardChord::copy, ChordResult::notTaken);
             hotKey(HotKeyId::cycleKeyboardLayout)(t);
         },
         "the user's copy",
         {},
         0,
         "the user's copy",
         "CopyBridge",
         "the terminal's selection is not copied: held by another client"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefusingClipboard t;
        t.sim.pasteboard.refuseWrites(kWhy, c.writesBefore, c.refusals);
        c.act(t);
        t.sim.advance(3.0);
        EXPECT_EQ(t.sim.pasteboard.string(), c.clipboardAfter);
        EXPECT_EQ(t.sim.keyEvents.posted(), c.chords);
        EXPECT_EQ(t.road.achievements.snapshot().pastes, c.pastes);
        EXPECT_EQ(t.road.achievements.snapshot().appendCopies, 0);
        EXPECT_TRUE(t.linesSaying("appended").empty());
        EXPECT_EQ(t.road.capture.history().recentClipboard().front().text, c.newestClip);
        const auto said = t.linesSaying(kWhy);
        ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
        EXPECT_NE(said[0].find("Corvane " + c.area + "]"), std::string::npos) << said[0];
        EXPECT_TRUE(said[0].size() >= c.line.size() &&
                    said[0].compare(said[0].size() - c.line.size(), c.line.size(), c.line) == 0)
            << said[0];
    }
}

}  // namespace
}  // namespace corvane
