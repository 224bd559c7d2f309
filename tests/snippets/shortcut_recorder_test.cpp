/*
 * Tests ShortcutRecorder, which on start installs a local key-down monitor, swallows every
 * key-down while recording, and hands its handler a chord with the key in lower case and Caps Lock
 * dropped when the chord is accepted, beeps and keeps recording when it is refused, and hands none
 * on Escape. An optional acceptance rule narrows the chords further; hotKeyRule applies the global
 * hot key check to the modifiers. Recording owns the simulated monitors and application and logs
 * each handed value with whether isRecording was still true then. Stop, destruction and a second
 * start remove or replace the monitor without calling an earlier handler.
 */
#include "snippets/shortcut_recorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "paste/hot_key_shortcuts.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"

namespace corvane {
namespace {

using namespace ModifierFlag;

// A key-down as the desktop reports it: letters and digits carry their key position's code, other keys
// only their text.
KeyEvent keyDown(const std::string& text, std::uint64_t flags, std::uint16_t code = KeyCode::Other) {
    // An explicit code wins; the lookup runs only when the caller passes none, which lets a test
    // pair a character of another layout with a Latin key's position.
    KeyEvent event;
    event.type = EventType::keyDown;
    event.modifierFlags = flags;
    event.characters = text;
    event.charactersIgnoringModifiers = text;
    event.keyCode = code;
    if (code == KeyCode::Other)
        if (auto physical = keyCodeForCharacter(text)) event.keyCode = *physical;
    return event;
}

// monitors and application are declared before recorder because its constructor takes them; handed
// and recordingWhenHanded are parallel, one entry per hand-over.
struct Recording {
    SimEventMonitors monitors;
    SimApplication application;
    ShortcutRecorder recorder;
    std::vector<std::optional<SnippetShortcut>> handed;
    std::vector<bool> recordingWhenHanded;

    explicit Recording(ShortcutRecorder::Acceptance accepts = {})
        : recorder(monitors, application, std::move(accepts)) {}

    void start() {
        recorder.start([this](const std::optional<SnippetShortcut>& shortcut) {
            handed.push_back(shortcut);
            // The tests expect true here, so the handler runs before the recorder publishes that
            // recording has ended.
            recordingWhenHanded.push_back(recorder.isRecording.get());
        });
    }
};

// The rule sees only the modifier bits, so as a hot key Shift+A is refused while Super+K is
// accepted.
ShortcutRecorder::Acceptance hotKeyRule() {
    return [](const SnippetShortcut& chord) { return isAcceptableGlobalHotKey(chord.modifiersRawValue); };
}

using Handed = std::vector<std::optional<SnippetShortcut>>;

// Builds the expected log of a single accepted chord, for comparison with Recording::handed.
Handed handedOne(std::string key, std::uint64_t flags) {
    return {SnippetShortcut{std::move(key), flags}};
}

struct KeyCase {
    const char* name;
    KeyEvent event;
    // forSnippets is the result with no acceptance rule, forHotKeys with hotKeyRule; an empty
    // value means the key is refused in that mode.
    std::optional<SnippetShortcut> forSnippets;  // none: refused, keeps recording
    std::optional<SnippetShortcut> forHotKeys;
};

TEST(ShortcutRecorderTest, RecordsOrRefusesEachKeyAsTheTableSays) {
    const KeyEvent escapeAlone = keyDown("\x1b", 0, KeyCode::Escape);
    // Space, plus, equals, an arrow and an accented letter are refused in both modes, Caps Lock is
    // stripped from an accepted chord, and Shift+A passes only without the hot key rule.
    const KeyCase cases[] = {
        {"Super+K", keyDown("k", Command), SnippetShortcut{"k", Command}, SnippetShortcut{"k", Command}},
        {"Shift+A", keyDown("A", Shift), SnippetShortcut{"a", Shift}, std::nullopt},
        {"Super+Alt+1", keyDown("1", Command | Option), SnippetShortcut{"1", Command | Option},
         SnippetShortcut{"1", Command | Option}},
        {"Super+comma", keyDown(",", Command), SnippetShortcut{",", Command}, SnippetShortcut{",", Command}},
        {"bare letter", keyDown("k", 0), std::nullopt, std::nullopt},
        {"Super+Space", keyDown(" ", Command, KeyCode::Space), std::nullopt, std::nullopt},
        {"Super+plus", keyDown("+", Command), std::nullopt, std::nullopt},
        {"Super+equals", keyDown("=", Command), std::nullopt, std::nullopt},
        {"Super+Left", keyDown("", Command, KeyCode::LeftArrow), std::nullopt, std::nullopt},
        {"Super+e acute", keyDown("\xc3\xa9", Command), std::nullopt, std::nullopt},
        {"Caps Lock with Super+X", keyDown("X", Command | CapsLock), SnippetShortcut{"x", Command},
         SnippetShortcut{"x", Command}},
        {"Ctrl+Shift+V", keyDown("V", Control | Shift), SnippetShortcut{"v", Control | Shift},
         SnippetShortcut{"v", Control | Shift}},
    };
    // Each case runs in both modes, each time in a fresh Recording so beep count, monitors and the
    // handed log start empty.
    for (bool hotKeys : {false, true}) {
        for (const KeyCase& c : cases) {
            Recording r(hotKeys ? hotKeyRule() : ShortcutRecorder::Acceptance{});
            r.start();
            const auto expected = hotKeys ? c.forHotKeys : c.forSnippets;
            // Every key-down is swallowed while recording, whatever becomes of it.
            EXPECT_FALSE(r.monitors.deliverLocal(c.event).has_value()) << c.name;
            // An accepted chord is handed once, ends recording, removes the monitor and makes no
            // beep.
            if (expected) {
                ASSERT_EQ(r.handed.size(), 1u) << c.name;
                EXPECT_EQ(r.handed[0], expected) << c.name;
                EXPECT_TRUE(r.recordingWhenHanded[0]) << c.name;
                EXPECT_FALSE(r.recorder.isRecording.get()) << c.name;
                EXPECT_EQ(r.monitors.localMonitorCount(), 0u) << c.name;
                EXPECT_EQ(r.application.beepCount(), 0) << c.name;
            } else {
                // A refused chord hands nothing, beeps once and leaves recording on, so the Escape
                // that follows hands exactly one empty value.
                EXPECT_TRUE(r.handed.empty()) << c.name;
                EXPECT_EQ(r.application.beepCount(), 1) << c.name;
                EXPECT_TRUE(r.recorder.isRecording.get()) << c.name;
                // A refusal keeps recording: Escape still ends it.
                EXPECT_FALSE(r.monitors.deliverLocal(escapeAlone).has_value());
                EXPECT_EQ(r.handed, Handed{std::nullopt}) << c.name;
            }
        }
    }
}

// Escape ends recording with an empty value under any held modifiers, clears the monitor and never
// beeps.
TEST(ShortcutRecorderTest, EscapeEndsTheRecordingWithNoneWhateverModifiersAreHeld) {
    for (std::uint64_t flags :
         {std::uint64_t{0}, Command, Shift | Control, Command | Option | Control | Shift}) {
        Recording r;
        r.start();
        EXPECT_FALSE(r.monitors.deliverLocal(keyDown("\x1b", flags, KeyCode::Escape)).has_value());
        EXPECT_EQ(r.handed, Handed{std::nullopt});
        EXPECT_FALSE(r.recorder.isRecording.get());
        EXPECT_FALSE(r.recorder.monitor().has_value());
        EXPECT_EQ(r.application.beepCount(), 0);
    }
}

// Two refusals beep twice and hand nothing; the third chord is accepted, after which the monitor
// is gone and a delivered key comes back unswallowed.
TEST(ShortcutRecorderTest, ARefusedChordThenAnAcceptedOneHandsOverOnlyTheSecond) {
    Recording r(hotKeyRule());
    r.start();
    r.monitors.deliverLocal(keyDown("K", Shift));
    r.monitors.deliverLocal(keyDown("=", Command));
    EXPECT_EQ(r.application.beepCount(), 2);
    EXPECT_TRUE(r.handed.empty());
    r.monitors.deliverLocal(keyDown("K", Command | Shift));
    EXPECT_EQ(r.handed, handedOne("k", Command | Shift));
    // Recording has ended: the next key goes on to the window untouched.
    const KeyEvent after = keyDown("k", Command);
    EXPECT_TRUE(r.monitors.deliverLocal(after).has_value());
    EXPECT_EQ(r.handed.size(), 1u);
}

// A second start replaces the handler but keeps a single monitor, and the first handler is never
// called, not even with an empty value.
TEST(ShortcutRecorderTest, StartingAgainWhileRecordingNeverCallsTheFirstHandler) {
    SimEventMonitors monitors;
    SimApplication application;
    ShortcutRecorder recorder(monitors, application);
    int first = 0;
    Handed second;
    recorder.start([&](const std::optional<SnippetShortcut>&) { ++first; });
    recorder.start([&](const std::optional<SnippetShortcut>& s) { second.push_back(s); });
    EXPECT_EQ(monitors.localMonitorCount(), 1u);
    EXPECT_TRUE(recorder.isRecording.get());
    monitors.deliverLocal(keyDown("j", Control));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, handedOne("j", Control));
}

// published observes isRecording; both stop and leaving the scope remove the monitor, no handler
// is called, and the last published value is false.
TEST(ShortcutRecorderTest, StopAndDestructionRemoveTheMonitorWithoutCallingTheHandler) {
    SimEventMonitors monitors;
    SimApplication application;
    int calls = 0;
    std::vector<bool> published;
    {
        ShortcutRecorder recorder(monitors, application);
        recorder.isRecording.observe([&](bool on) { published.push_back(on); });
        recorder.start([&](const std::optional<SnippetShortcut>&) { ++calls; });
        ASSERT_TRUE(recorder.monitor().has_value());
        recorder.stop();
        EXPECT_EQ(monitors.localMonitorCount(), 0u);
        EXPECT_FALSE(recorder.monitor().has_value());
        recorder.start([&](const std::optional<SnippetShortcut>&) { ++calls; });
        EXPECT_EQ(monitors.localMonitorCount(), 1u);
    }
    EXPECT_EQ(monitors.localMonitorCount(), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(published.back(), false);
    // Keys go on to the application as usual once the recorder is gone.
    EXPECT_TRUE(monitors.deliverLocal(keyDown("k", Command)).has_value());
}

// The event's code is set explicitly to the position of "k", so the chord comes out as K whatever
// character the layout typed.
TEST(ShortcutRecorderTest, TheKeyOfALetterIsTakenByItsPositionNotByTheLayoutsCharacter) {
    // The key right of J under a Russian layout types "л"; by position it is K.
    Recording r(hotKeyRule());
    r.start();
    KeyEvent russianK = keyDown("\xd0\xbb", Command | Shift, *keyCodeForCharacter("k"));
    r.monitors.deliverLocal(russianK);
    EXPECT_EQ(r.handed, handedOne("k", Command | Shift));
    EXPECT_EQ(r.application.beepCount(), 0);
}

}  // namespace
}  // namespace corvane
