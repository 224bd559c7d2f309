/*
 * Tests GeneralHotKeyRowModel, which records a global hot-key chord from local key events and
 * hands it to a SettingBinding. RowFixture wires each row to simulated event monitors, application
 * and main loop. It also supplies a grab pause that logs "release" and "restore", and a binding
 * whose setter logs each chord and may refuse it. Starting a recording releases the grabs, and
 * ending it restores them. A chosen chord reaches the binding only on the next loop turn. The row
 * marks a chord as held by another application from the binding's refusal together with the
 * server-refused check.
 */
#include "settings/general_hot_key_row_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

using namespace ModifierFlag;

// Puts the same text in both character fields. When no code is given, the code is looked up from
// the text, and stays Other if the lookup finds none.
KeyEvent keyDownEvent(const std::string& text, std::uint64_t flags, std::uint16_t code = KeyCode::Other) {
    KeyEvent event;
    event.modifierFlags = flags;
    event.characters = event.charactersIgnoringModifiers = text;
    event.keyCode = code;
    if (code == KeyCode::Other)
        if (auto physical = keyCodeForCharacter(text)) event.keyCode = *physical;
    return event;
}

struct RowFixture {
    SimEventMonitors monitors;
    SimApplication application;
    SimMainLoop loop;
    std::vector<std::string> grabs;  // "release" / "restore", in order
    // Every row made by this fixture shares this pause.
    HotKeyGrabPause pause{{.release = [this] { grabs.push_back("release"); },
                           .restore = [this] { grabs.push_back("restore"); }}};
    // What the binding reports. It starts at Super+Shift+V, and the setter replaces it only with
    // chords it accepts.
    SnippetShortcut shown{"v", Command | Shift};
    std::vector<SnippetShortcut> set;
    int clears = 0;
    // Chords the binding refuses (keeping the one it has), and those the X server refused when tried.
    std::vector<SnippetShortcut> bindingRefuses;
    std::vector<SnippetShortcut> serverRefused;
    bool registrationFailed = false;

    // inUseElsewhere ignores its index and answers registrationFailed. refusedElsewhere checks
    // serverRefused. The setter logs every chord, even ones it refuses, and a refusal leaves shown
    // unchanged.
    std::unique_ptr<GeneralHotKeyRowModel> makeRow() {
        HotKeyRowServices services{monitors, application, loop, &pause};
        services.inUseElsewhere = [this](std::size_t) { return registrationFailed; };
        services.refusedElsewhere = [this](const SnippetShortcut& s) { return contains(serverRefused, s); };
        return std::make_unique<GeneralHotKeyRowModel>(
            SettingBinding<SnippetShortcut>{[this] { return shown; },
                                            [this](const SnippetShortcut& s) {
                                                set.push_back(s);
                                                if (!contains(bindingRefuses, s)) shown = s;
                                            }},
            [this] { ++clears; }, services);
    }
    static bool contains(const std::vector<SnippetShortcut>& chords, const SnippetShortcut& s) {
        return std::find(chords.begin(), chords.end(), s) != chords.end();
    }
};

// Modifiers print in the fixed order Ctrl, Alt, Super, Shift, whatever order the flags were
// combined in. Command prints as Super, Option as Alt, and the key is uppercased. An empty chord
// gives empty text, and while recording a prompt replaces the chord.
TEST(GeneralHotKeyRowModelTest, ShortcutTextUsesLinuxNamesInTheirFixedOrder) {
    struct Case {
        SnippetShortcut shortcut;
        bool recording;
        std::string expected;
    };
    const Case cases[] = {
        {{"v", Shift | Command}, false, "Super+Shift+V"},
        {{"k", Command | Option | Control | Shift}, false, "Ctrl+Alt+Super+Shift+K"},
        {{"", 0}, false, ""},
        {{",", Control}, false, "Ctrl+,"},
        {{"v", Shift | Command}, true, "Press a shortcut\xe2\x80\xa6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneralHotKeyRowModel::shortcutText(c.shortcut, c.recording), c.expected) << c.expected;
}

TEST(GeneralHotKeyRowModelTest, ARecordedChordReachesTheBindingOnTheNextTurnAfterTheGrabsCameBack) {
    RowFixture f;
    auto row = f.makeRow();
    EXPECT_EQ(row->recordButtonTitle(), "Record");
    row->toggleRecording();
    EXPECT_TRUE(row->isRecording());
    EXPECT_EQ(row->recordButtonTitle(), "Cancel");
    EXPECT_EQ(row->shortcutText(), "Press a shortcut\xe2\x80\xa6");
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});

    // The local monitor delivers the chord: recording ends and the grabs come back at once.
    f.monitors.deliverLocal(keyDownEvent("k", Command | Shift));
    EXPECT_FALSE(row->isRecording());
    // Not inside the key event: the binding hears of it one turn later.
    EXPECT_TRUE(f.set.empty());
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore"}));
    // Only this turn hands the chord to the binding, after the grabs were restored.
    f.loop.runPending();
    EXPECT_EQ(f.set, (std::vector<SnippetShortcut>{SnippetShortcut{"k", Command | Shift}}));
    EXPECT_EQ(row->shortcutText(), "Super+Shift+K");
}

// A Shift-only chord and a bare key each beep and keep recording. Escape ends the recording even
// with Command held, and Cancel ends the next one. Neither stores anything, and each recording
// releases and restores the grabs once.
TEST(GeneralHotKeyRowModelTest, EscapeCancelAndRefusedChordsChangeNothing) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    f.monitors.deliverLocal(keyDownEvent("K", Shift));  // Shift alone cannot make a global hot key
    f.monitors.deliverLocal(keyDownEvent("k", 0));
    EXPECT_EQ(f.application.beepCount(), 2);
    EXPECT_TRUE(row->isRecording());
    f.monitors.deliverLocal(keyDownEvent("\x1b", Command, KeyCode::Escape));
    EXPECT_FALSE(row->isRecording());
    row->toggleRecording();
    row->toggleRecording();  // Cancel
    EXPECT_FALSE(row->isRecording());
    f.loop.runPending();
    EXPECT_TRUE(f.set.empty());
    EXPECT_EQ(f.shown, (SnippetShortcut{"v", Command | Shift}));
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore", "release", "restore"}));
}

TEST(GeneralHotKeyRowModelTest, ARowHoldsTheKeyboardBeforeTheGrabsGoAndUntilTheyAreBack) {
    RowFixture f;
    auto row = f.makeRow();
    // The view takes the keyboard when it shows the recording, and gives it back when it shows it ended.
    row->onChange = [&] {
        // The non-empty check skips a change notice that arrives before anything was held.
        if (row->isRecording()) f.grabs.push_back("hold keyboard");
        if (!row->isRecording() && !f.grabs.empty()) f.grabs.push_back("let keyboard go");
    };
    row->toggleRecording();
    row->toggleRecording();
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"hold keyboard", "release", "restore", "let keyboard go"}));
}

TEST(GeneralHotKeyRowModelTest, AChordAnotherApplicationHoldsSpringsBackAndTheRowSaysWhy) {
    const SnippetShortcut previous{"v", Command | Shift};
    const SnippetShortcut taken{"k", Command | Shift};
    struct Case {
        std::string name;
        bool refusedByBinding;
        bool refusedByServer;
        bool inUse;
        SnippetShortcut shown;
        std::string inUseText;
        // The note beside the chord shown: it names the refused chord, not the one shown beside it.
        std::string note;
    };
    // A chord refused by both the binding and the server is marked, and the note names K. A chord
    // refused by the binding alone springs back silently. A chord the server once refused but the
    // binding now accepts is stored without a mark.
    const Case cases[] = {
        {"held by another application", true, true, true, previous, "Super+Shift+K",
         "Super+Shift+K: In use by another application"},
        // Refused for another reason (one of our own hot keys has it): a silent spring-back.
        {"refused otherwise", true, false, false, previous, "", ""},
        // The server refused it once, but it registered now: stored, nothing to say.
        {"free again", false, true, false, taken, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowFixture f;
        if (c.refusedByBinding) f.bindingRefuses.push_back(taken);
        if (c.refusedByServer) f.serverRefused.push_back(taken);
        auto row = f.makeRow();
        row->toggleRecording();
        f.monitors.deliverLocal(keyDownEvent("k", Command | Shift));
        f.loop.runPending();
        EXPECT_EQ(f.set, std::vector<SnippetShortcut>{taken});
        EXPECT_EQ(f.shown, c.shown);
        EXPECT_EQ(row->isInUseElsewhere(), c.inUse);
        EXPECT_EQ(row->inUseShortcutText(), c.inUseText);
        EXPECT_EQ(row->inUseText(), c.note);
        // The next recording forgets the refusal; while it runs nothing is marked.
        row->toggleRecording();
        EXPECT_FALSE(row->isInUseElsewhere());
        row->toggleRecording();
        EXPECT_FALSE(row->isInUseElsewhere());
    }
}

// With registrationFailed set, the shown chord is marked from construction, and a recording hides
// the mark.
TEST(GeneralHotKeyRowModelTest, AHotKeyThatCouldNotRegisterIsMarkedWhileNotRecording) {
    RowFixture f;
    f.registrationFailed = true;
    auto row = f.makeRow();
    EXPECT_TRUE(row->isInUseElsewhere());
    EXPECT_EQ(row->inUseShortcutText(), "Super+Shift+V");
    // Beside the dead chord itself the note needs no name.
    EXPECT_EQ(row->inUseText(), "In use by another application");
    row->toggleRecording();
    EXPECT_FALSE(row->isInUseElsewhere());
    EXPECT_EQ(row->inUseShortcutText(), "");
    EXPECT_EQ(row->inUseText(), "");
}

// clear calls the clear callback once and leaves the recording running. The log shows a second
// release with no restore in between.
TEST(GeneralHotKeyRowModelTest, ClearDoesNotStopARecording) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    row->clear();
    EXPECT_EQ(f.clears, 1);
    EXPECT_TRUE(row->isRecording());
    // The clear stored a default and took the grabs again; the running recording releases them anew.
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "release"}));
}

// Both rows share one pause, so the grabs are released once and restored only after both
// recordings end. Destroying a row ends its recording and removes its local monitor.
TEST(GeneralHotKeyRowModelTest, GrabsStayReleasedUntilTheLastOfTwoRecordingsEnds) {
    RowFixture f;
    auto first = f.makeRow();
    auto second = f.makeRow();
    first->toggleRecording();
    second->toggleRecording();
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});
    first->toggleRecording();
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});
    second.reset();  // the row going away ends its recording
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore"}));
    EXPECT_EQ(f.monitors.localMonitorCount(), 0u);
}

// The chord is queued, but the row is destroyed before the loop turn, so nothing reaches the
// binding.
TEST(GeneralHotKeyRowModelTest, ARowGoneBeforeItsChordArrivesDropsIt) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    f.monitors.deliverLocal(keyDownEvent("k", Command));
    row.reset();
    f.loop.runPending();
    EXPECT_TRUE(f.set.empty());
}

}  // namespace
}  // namespace corvane
