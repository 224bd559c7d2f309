// The paste road on the simulated ports: what each mode writes, records and posts, the chord's road
// to the remembered window, the permission alert, and the keep-clipboard restore on the virtual clock.
#include <gtest/gtest.h>

#include "base/log.h"
#include "paste/chord_key_wait.h"
#include "paste/paste_mode.h"
#include "paste_fixture.h"

namespace corvane {
namespace {

using testing::contentOf;
using testing::itemOf;
using testing::PasteFixture;
using testing::textItem;

// Each mode's raw value parses back to the mode. Parsing is exact, so a change of case, a trailing
// space or an empty string gives no mode.
TEST(PasteModeTest, RawValuesRoundTripAndAnyOtherTextGivesNone) {
    for (PasteMode mode :
         {PasteMode::normal, PasteMode::plainText, PasteMode::withEdit, PasteMode::keepClipboard})
        EXPECT_EQ(pasteModeFromRawValue(rawValue(mode)), mode) << rawValue(mode);
    EXPECT_EQ(rawValue(PasteMode::plainText), "plainText");
    for (const char* other : {"", "Normal", "plaintext", "keepClipboard ", "withedit"})
        EXPECT_FALSE(pasteModeFromRawValue(other).has_value()) << other;
}

// The paste counters of the usage snapshot.
struct Usage {
    std::int64_t pastes = 0;
    std::int64_t pastedCharacters = 0;
    std::int64_t plainPastes = 0;
    std::int64_t richPastes = 0;
    bool operator==(const Usage&) const = default;
};

// Copies the counters out of the achievement store's snapshot.
Usage usageOf(const CorvaneAchievementStore& store) {
    const auto& s = store.snapshot();
    return Usage{s.pastes, s.charactersPasted, s.plainTextPastes, s.richPastes};
}

// One paste of the table: which call makes it, the clip, the edit and plain-text flags, the
// editors' scripted answers, and what should follow.
struct ModeCase {
    const char* name;
    // entry calls pasteEntry with the whole clip; text calls pasteText with the clip's text alone.
    enum class Call { entry, text } call = Call::entry;
    PasteClip clip;
    bool withEdit = false;
    bool plainText = false;
    // What the text editor answers; nullopt cancels it.
    std::optional<EditedText> textAnswer;
    // What the image editor answers; nullopt cancels it.
    std::optional<Bytes> imageAnswer;
    // Expected:
    std::vector<PasteboardItem> content;  // empty: the pasteboard keeps "original"
    PasteOutcome outcome = PasteOutcome::pasted;
    Usage usage;
    int editorCalls = 0;
    // Whether the text editor is told that a rich paste is possible. In the table this holds only
    // for the rich clip.
    bool richOffered = false;
};

// A clip with text alone: no pasteboard items and no image.
PasteClip pasteTextClip(std::string text) {
    return PasteClip{Uuid::random(), std::move(text), {}, std::nullopt};
}
// A clip whose single item holds HTML wrapping its text in bold tags.
PasteClip richClip(std::string text) {
    return PasteClip{
        Uuid::random(), text, {itemOf({{PasteboardType::Html, "<b>" + text + "</b>"}})}, std::nullopt};
}
// An image clip: a PNG item plus the same bytes as its image data, and no text.
PasteClip imageClip() {
    return PasteClip{
        Uuid::random(), "", {itemOf({{PasteboardType::Png, "PNG1"}})}, SharedBytes(bytesFromString("PNG1"))};
}
// What a rich paste writes: the HTML and the plain string in one item.
PasteboardItem richItem(const std::string& text) {
    return itemOf({{PasteboardType::Html, "<b>" + text + "</b>"}, {PasteboardType::String, text}});
}
// The rise one paste makes: a single paste with its character count, flagged plain, rich or
// neither.
Usage pasteOf(std::int64_t characters, bool plain, bool rich) {
    return Usage{1, characters, plain ? 1 : 0, rich ? 1 : 0};
}

class PasteModeTableTest : public PasteFixture {};

TEST_F(PasteModeTableTest, EachModeWritesRecordsAndPostsWhatItShould) {
    using Call = ModeCase::Call;
    const auto nothing = PasteOutcome::nothingWritten;
    // Characters are counted, not bytes, so héllo counts 5. An edit that leaves a rich clip's text
    // unchanged keeps it rich unless the editor asks for plain. One changed character makes it
    // plain. An image pastes as rich with 0 characters and has no plain text. An edited pasteText
    // with plain off counts neither plain nor rich. A cancelled editor or empty text writes, posts
    // and counts nothing.
    const std::vector<ModeCase> cases = {
        {"text clip",
         Call::entry,
         pasteTextClip("héllo"),
         false,
         false,
         {},
         {},
         {textItem("héllo")},
         PasteOutcome::pasted,
         pasteOf(5, true, false)},
        {"rich clip",
         Call::entry,
         richClip("hello"),
         false,
         false,
         {},
         {},
         {richItem("hello")},
         PasteOutcome::pasted,
         pasteOf(5, false, true)},
        {"rich clip as plain text",
         Call::entry,
         richClip("hello"),
         false,
         true,
         {},
         {},
         {textItem("hello")},
         PasteOutcome::pasted,
         pasteOf(5, true, false)},
        {"rich clip edited unchanged",
         Call::entry,
         richClip("hello"),
         true,
         false,
         EditedText{"hello", false},
         {},
         {richItem("hello")},
         PasteOutcome::pasted,
         pasteOf(5, false, true),
         1,
         true},
        {"rich clip edited unchanged as plain",
         Call::entry,
         richClip("hello"),
         true,
         false,
         EditedText{"hello", true},
         {},
         {textItem("hello")},
         PasteOutcome::pasted,
         pasteOf(5, true, false),
         1,
         true},
        {"rich clip with one character changed",
         Call::entry,
         richClip("hello"),
         true,
         false,
         EditedText{"hellO", false},
         {},
         {textItem("hellO")},
         PasteOutcome::pasted,
         pasteOf(5, true, false),
         1,
         true},
        {"text clip edited",
         Call::entry,
         pasteTextClip("hello"),
         true,
         false,
         EditedText{"hello!", false},
         {},
         {textItem("hello!")},
         PasteOutcome::pasted,
         pasteOf(6, true, false),
         1,
         false},
        {"text clip editor cancelled",
         Call::entry,
         pasteTextClip("hello"),
         true,
         false,
         std::nullopt,
         {},
         {},
         nothing,
         {},
         1,
         false},
        {"empty text clip", Call::entry, pasteTextClip(""), false, false, {}, {}, {}, nothing, {}},
        {"image clip",
         Call::entry,
         imageClip(),
         false,
         false,
         {},
         {},
         {itemOf({{PasteboardType::Png, "PNG1"}})},
         PasteOutcome::pasted,
         pasteOf(0, false, true)},
        {"image clip as plain text", Call::entry, imageClip(), false, true, {}, {}, {}, nothing, {}},
        {"image clip edited",
         Call::entry,
         imageClip(),
         true,
         false,
         {},
         bytesFromString("PNG2"),
         {itemOf({{PasteboardType::Png, "PNG2"}})},
         PasteOutcome::pasted,
         pasteOf(0, false, true),
         1},
        {"image clip editor cancelled",
         Call::entry,
         imageClip(),
         true,
         false,
         {},
         std::nullopt,
         {},
         nothing,
         {},
         1},
        {"text",
         Call::text,
         pasteTextClip("snippet"),
         false,
         false,
         {},
         {},
         {textItem("snippet")},
         PasteOutcome::pasted,
         pasteOf(7, true, false)},
        {"text edited, plain off",
         Call::text,
         pasteTextClip("snippet"),
         true,
         false,
         EditedText{"snip", false},
         {},
         {textItem("snip")},
         PasteOutcome::pasted,
         pasteOf(4, false, false),
         1,
         false},
        {"text editor cancelled",
         Call::text,
         pasteTextClip("snippet"),
         true,
         false,
         std::nullopt,
         {},
         {},
         nothing,
         {},
         1},
        {"empty text", Call::text, pasteTextClip(""), false, false, {}, {}, {}, nothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.textAnswer = c.textAnswer;
        editor.imageAnswer = c.imageAnswer;
        editor.textCalls.clear();
        editor.imageCalls.clear();
        const Usage before = usageOf(achievements);
        const auto postedBefore = keyEvents.posted().size();
        // Puts original on the clipboard before each paste and keeps its change count, the count
        // the write should be made over.
        const std::int64_t countBefore = pasteboard.simulateCopyString("original");
        std::vector<PasteOutcome> outcomes;
        auto done = [&](PasteOutcome outcome) { outcomes.push_back(outcome); };
        if (c.call == Call::entry) {
            // The third argument, keep clipboard, is off, so no restore follows.
            engine.pasteEntry(c.clip, c.withEdit, false, c.plainText, done);
        } else {
            engine.pasteText(c.clip.text, c.withEdit, false, done);
        }
        // 0.2 s passes the chord's fallback delay, so a written paste has posted its chord by now.
        loop.advance(0.2);

        const bool wrote = c.outcome != PasteOutcome::nothingWritten;
        if (wrote) {
            EXPECT_EQ(pasteboard.items(), c.content);
            // The fixture is told the count the paste wrote over, the one for original.
            EXPECT_EQ(adopted.back(), countBefore);
            // The count of the paste's own write goes into the ignored set.
            EXPECT_TRUE(ignored.count(pasteboard.changeCount()));
        } else {
            // Nothing written: the clipboard neither changed nor lost original.
            EXPECT_EQ(pasteboard.changeCount(), countBefore);
            EXPECT_EQ(contentOf(pasteboard), "original");
        }
        // One chord per written paste and none otherwise.
        EXPECT_EQ(keyEvents.posted().size() - postedBefore, wrote ? 1u : 0u);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes.front(), c.outcome);
        // The counters add up over the whole table, so each one is reduced by its value before the
        // paste.
        Usage delta = usageOf(achievements);
        delta.pastes -= before.pastes;
        delta.pastedCharacters -= before.pastedCharacters;
        delta.plainPastes -= before.plainPastes;
        delta.richPastes -= before.richPastes;
        EXPECT_EQ(delta, c.usage);
        // Every editor call is recorded, text or image: one per edit row, cancelled or not.
        EXPECT_EQ(static_cast<int>(editor.textCalls.size() + editor.imageCalls.size()), c.editorCalls);
        if (!editor.textCalls.empty()) {
            EXPECT_EQ(editor.textCalls.front().supportsRichPaste, c.richOffered);
        }
        // Every paste has finished by now, edited or not.
        EXPECT_FALSE(engine.isPasteInFlight());
    }
}

TEST_F(PasteFixture, PasteTextNeverRaisesAClipsUsageButIncrementUsageReachesTheHistory) {
    const Uuid id = Uuid::random();
    // pasteText never raises a clip's usage. incrementUsage passes the id on to the fixture's
    // list.
    engine.pasteText("snippet", false, false);
    loop.advance(0.2);
    EXPECT_TRUE(usageIncrements.empty());
    engine.incrementUsage(id);
    EXPECT_EQ(usageIncrements, std::vector<Uuid>{id});
}

// ---------------------------------------------------------------------------------------------- roads

TEST_F(PasteFixture, TheRememberedRunningApplicationIsActivatedAndGetsTheChordOnceItsWindowIsActive) {
    // Remembers the editor, with window 31, as what was in front, and its element as the one to
    // focus.
    rememberRunningEditor(31);
    rememberedElement = AccessibilityElement{kEditorPid, 31};
    std::optional<PasteOutcome> outcome;
    engine.pasteText("hello", false, false, [&](PasteOutcome o) { outcome = o; });
    // Activation is asked for at once, for the remembered window.
    ASSERT_EQ(workspace.activations().size(), 1u);
    EXPECT_EQ(workspace.activations().front().windowId, 31u);
    // The window manager takes its time: the window is active only at 0.15 s.
    workspace.setFrontmostApplication(RunningApplication{kOwnPid, "Corvane", "corvane", 5});
    // While our own app is in front at 0.14 s, no chord goes. With the editor in front, the chord
    // goes by 0.16 s.
    loop.advance(0.14);
    EXPECT_TRUE(keyEvents.posted().empty());
    workspace.setFrontmostApplication(*rememberedApp);
    loop.advance(0.02);
    EXPECT_EQ(keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    // The element was focused first, and our hot keys were out of the way while the chord went.
    ASSERT_EQ(accessibility.attributeWrites().size(), 2u);
    EXPECT_EQ(accessibility.attributeWrites()[0].attribute, AccessibilityAttribute::focusedElement);
    EXPECT_EQ(accessibility.attributeWrites()[1].attribute, AccessibilityAttribute::focused);
    EXPECT_EQ(hotKeySuspensions, (std::vector<bool>{true, false}));
}

TEST_F(PasteFixture, AWindowThatNeverBecomesActiveGetsTheChordSentToTheActiveWindowAtTheDeadline) {
    std::vector<std::string> lines;
    // A sink collects every log line, so the test can check that there is one and that it leaves
    // the clip text out.
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    rememberRunningEditor(31);
    engine.pasteText("secret clip text", false, false);
    // Another window of the same application stays in front (the remembered one vanished).
    workspace.setFrontmostApplication(RunningApplication{kEditorPid, "Editor", "editor", 32});
    // No chord is posted before 0.49 s, and by 0.51 s one has gone to whatever window is active.
    loop.advance(0.49);
    EXPECT_TRUE(keyEvents.posted().empty());
    loop.advance(0.02);
    setLogSink(nullptr);
    EXPECT_EQ(keyEvents.posted().size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    // rfind at position 0 checks the prefix.
    EXPECT_EQ(lines[0].rfind("[Corvane Paste] ", 0), 0u) << lines[0];
    // The clip text never reaches the log.
    EXPECT_EQ(lines[0].find("secret"), std::string::npos);
}

// The window manager still counts the remembered window as active, but a window of ours that held the
// keyboard went away and left the focus nowhere: the chord waits until the focus is back in that window.
TEST_F(PasteFixture, TheChordWaitsUntilTheRememberedWindowHasTheKeyboardFocus) {
    // How the remembered window treats the keyboard focus handed to it.
    enum class Window { takes, takesLate, refuses, neverTakes, alreadyHas };
    struct Case {
        const char* name;
        Window window;
        bool handed;     // whether the focus was handed to the window
        double chordAt;  // seconds after the write
        bool chordInto;  // whether the chord went to the window (else to where the focus was: nowhere)
    };
    // A window that takes the focus, at once or at 0.15 s, gets the chord just after. One that
    // refuses gets the chord at once, but into no window (0). One that never takes it gets the
    // chord at the deadline, 0.58 s after the write, still into 0. A window already focused is
    // handed nothing.
    const Case cases[] = {
        {"handed back at once", Window::takes, true, 0.08, true},
        {"taken a moment later", Window::takesLate, true, 0.16, true},
        {"refused: the chord goes at once", Window::refuses, true, 0.08, false},
        {"never taken: the chord goes at the deadline", Window::neverTakes, true, 0.58, false},
        {"focused already: nothing handed", Window::alreadyHas, false, 0.08, true},
    };
    // Each case uses a fresh window id, so the refusal or delay set for one window does not carry
    // into the next.
    std::uint64_t window = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++window;
        rememberRunningEditor(window);
        workspace.setFrontmostApplication(*rememberedApp);
        // The keyboard starts nowhere (0) unless the window already has it.
        keyEvents.setKeyboardFocus(c.window == Window::alreadyHas ? window : 0);
        if (c.window == Window::refuses) keyEvents.refuseKeyboardFocus(window);
        if (c.window == Window::takesLate || c.window == Window::neverTakes)
            keyEvents.neverTakeKeyboardFocus(window);
        if (c.window == Window::takesLate)
            loop.postAfter(0.15, [this, window] { keyEvents.setKeyboardFocus(window); });
        const auto gives = keyEvents.focusGives().size();
        const auto posted = keyEvents.postedInto().size();
        std::optional<PasteOutcome> outcome;
        engine.pasteText("hello", false, false, [&](PasteOutcome o) { outcome = o; });
        // Until just before the expected time no chord has gone; 10 ms later exactly one has.
        loop.advance(c.chordAt - 0.005);
        EXPECT_EQ(keyEvents.postedInto().size(), posted);
        loop.advance(0.01);
        EXPECT_EQ(keyEvents.focusGives().size(), gives + (c.handed ? 1 : 0));
        if (c.handed) {
            EXPECT_EQ(keyEvents.focusGives().back(), window);
        }
        ASSERT_EQ(keyEvents.postedInto().size(), posted + 1);
        EXPECT_EQ(keyEvents.postedInto().back(), c.chordInto ? window : 0u);
        EXPECT_EQ(outcome, PasteOutcome::pasted);
    }
}

// Without a paste, a window of ours that went with the keyboard hands it back to the remembered window,
// but only while the window manager still counts that window as the active one.
TEST_F(PasteFixture, TheKeyboardGoesBackToTheRememberedWindowWhileItIsActive) {
    struct Case {
        const char* name;
        bool remembered;
        std::uint64_t front;  // the active window
        std::uint64_t focus;  // where the keyboard is
        bool handed;
    };
    // The focus is handed back only when something is remembered, its window is the active one and
    // the keyboard is elsewhere. Otherwise the keyboard stays where it was.
    const Case cases[] = {
        {"active, the keyboard nowhere", true, 31, 0, true},
        {"active and focused already", true, 31, 31, false},
        {"another window active", true, 32, 0, false},
        {"nothing remembered", false, 31, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The remembered app is cleared on each pass and set again only where the case remembers
        // one.
        rememberedApp.reset();
        if (c.remembered) rememberRunningEditor(31);
        workspace.setFrontmostApplication(RunningApplication{kEditorPid, "Editor", "editor", c.front});
        keyEvents.setKeyboardFocus(c.focus);
        const auto gives = keyEvents.focusGives().size();
        engine.returnKeyboardFocus();
        EXPECT_EQ(keyEvents.focusGives().size(), gives + (c.handed ? 1 : 0));
        EXPECT_EQ(keyEvents.keyboardFocus(), c.handed ? 31u : c.focus);
    }
}

TEST_F(PasteFixture, WithoutAUsableRememberedApplicationTheChordGoesToTheWindowInFrontAfterTheFallbackDelay) {
    struct Case {
        const char* name;
        std::optional<RunningApplication> remembered;
        bool running;
    };
    // An app that quit is missing from the running list. Our own process is running but is never
    // activated. Each of these cases gets the chord in front only after the fallback delay.
    const Case cases[] = {
        {"nothing remembered", std::nullopt, false},
        {"application quit", RunningApplication{kEditorPid, "Editor", "editor", 31}, false},
        {"our own process", RunningApplication{kOwnPid, "Corvane", "corvane", 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rememberedApp = c.remembered;
        // Only our own process is listed as running; in the other cases the list is empty.
        workspace.setRunningApplications(c.running && c.remembered ? std::vector{*c.remembered}
                                                                   : std::vector<RunningApplication>{});
        const auto posted = keyEvents.posted().size();
        const auto activations = workspace.activations().size();
        engine.pasteText("hello", false, false);
        // No chord has been posted by 0.11 s, one has by 0.12 s, and nothing was activated.
        loop.advance(0.11);
        EXPECT_EQ(keyEvents.posted().size(), posted);
        loop.advance(0.01);
        EXPECT_EQ(keyEvents.posted().size(), posted + 1);
        EXPECT_EQ(workspace.activations().size(), activations);
    }
}

TEST_F(PasteFixture, APermissionRefusedTwiceShowsOneAlertAndAGrantInBetweenAllowsItAgain) {
    accessibility.setTrusted(false);
    std::vector<PasteOutcome> outcomes;
    auto done = [&](PasteOutcome o) { outcomes.push_back(o); };
    // Without permission, the first paste shows the alert and the second shows none.
    engine.pasteText("one", false, false, done);
    engine.pasteText("two", false, false, done);
    EXPECT_EQ(alertsShown, 1);
    EXPECT_TRUE(engine.hasShownPastePermissionAlert());
    accessibility.setTrusted(true);
    // A check made while trusted clears the shown alert, so the third refused paste alerts again.
    EXPECT_TRUE(engine.ensureAccessibilityPermission());
    accessibility.setTrusted(false);
    engine.pasteText("three", false, false, done);
    EXPECT_EQ(alertsShown, 2);
    loop.advance(1);
    // Written but never pasted: nothing posted, nothing counted, the last text waits on the clipboard.
    EXPECT_TRUE(keyEvents.posted().empty());
    EXPECT_EQ(outcomes, std::vector<PasteOutcome>(3, PasteOutcome::written));
    EXPECT_EQ(usageOf(achievements).pastes, 0);
    EXPECT_EQ(contentOf(pasteboard), "three");
}

TEST_F(PasteFixture, AWindowThatTakesNoPasteChordLeavesTheClipWrittenAndUncounted) {
    // The window in front refuses the paste chord.
    keyEvents.setResult(StandardChord::paste, ChordResult::notTaken);
    std::optional<PasteOutcome> outcome;
    engine.pasteText("hello", false, false, [&](PasteOutcome o) { outcome = o; });
    loop.advance(0.2);
    EXPECT_EQ(outcome, PasteOutcome::written);
    EXPECT_EQ(usageOf(achievements).pastes, 0);
    EXPECT_EQ(contentOf(pasteboard), "hello");
}

TEST_F(PasteFixture, OnlyThePasteAndCopyKeyCodesPostAChord) {
    // 9 posts the paste chord and 8 the copy chord, in that order in the posted list. Any other
    // code fails and posts nothing.
    EXPECT_EQ(engine.postCommandKeyStroke(9), ChordResult::posted);
    EXPECT_EQ(engine.postCommandKeyStroke(8), ChordResult::posted);
    EXPECT_EQ(engine.postCommandKeyStroke(7), ChordResult::failed);
    EXPECT_EQ(keyEvents.posted(), (std::vector<StandardChord>{StandardChord::paste, StandardChord::copy}));
}

// ------------------------------------------------------------------------------------ keep clipboard

struct RestoreCase {
    const char* name;
    // When the target reads the paste, counted from the chord (0: as the chord goes, as a window that
    // reads the clipboard on its paste event does).
    std::optional<double> fetchAfterChord;
    // The pasteboard cannot say when a request was served, so the restore waits only its shortest
    // time.
    bool cannotTell = false;
    double restoredAfterChord;  // when "original" is back, counted from the chord
};

TEST_F(PasteFixture, TheRestoreWaitsForTheTargetToFetchThePasteButNotLongerThanTheDeadline) {
    const double chordAt = PasteEngine::kFallbackKeystrokeDelay;
    // Traced from the chord: a fetch by 0.1 s still restores at 0.25 s, the least the restore
    // waits. A fetch at 0.6 s restores at 0.6 s. No fetch restores at the 2.0 s deadline. A
    // pasteboard that cannot tell restores at 0.25 s.
    const RestoreCase cases[] = {
        {"fetch during the chord", 0.0, false, 0.25}, {"fetch at 0.05 s", 0.05, false, 0.25},
        {"fetch at 0.1 s", 0.1, false, 0.25},         {"fetch at 0.6 s", 0.6, false, 0.6},
        {"never fetched", std::nullopt, false, 2.0},  {"pasteboard cannot tell", std::nullopt, true, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.setCannotTellServedRequests(c.cannotTell);
        pasteboard.simulateCopyString("original");
        // The target's fetch is simulated on the chord: at once for 0, otherwise after the case's
        // delay.
        keyEvents.setOnPosted([&](StandardChord) {
            if (!c.fetchAfterChord) return;
            if (*c.fetchAfterChord == 0) return pasteboard.simulateDataRequestServed();
            loop.postAfter(*c.fetchAfterChord, [&] { pasteboard.simulateDataRequestServed(); });
        });
        engine.pasteText("clip", false, true);
        // At the chord the clip is on the clipboard, and the paste stays in flight until its
        // restore.
        loop.advance(chordAt);
        ASSERT_EQ(contentOf(pasteboard), "clip");
        EXPECT_TRUE(engine.isPasteInFlight());
        // The restore lands within a millisecond of its expected time, either side.
        loop.advance(c.restoredAfterChord - 0.001);
        EXPECT_EQ(contentOf(pasteboard), "clip");
        loop.advance(0.002);
        EXPECT_EQ(contentOf(pasteboard), "original");
        // The restore's own write goes into the ignored set as well.
        EXPECT_TRUE(ignored.count(pasteboard.changeCount()));
        EXPECT_FALSE(engine.isPasteInFlight());
        // Three more seconds let every posted fetch run out before the next case.
        loop.advance(3);
    }
}

// What must follow a paste (a question that takes the keyboard) waits, from the paste's outcome, until
// the window has taken it: the fetch the give-back waits for, or its deadline. A paste that posted no chord
// is on no way, and what waits for a paste followed by another before it was fetched waits for the later.
TEST_F(PasteFixture, WhatWaitsForThePasteToBeTakenWaitsForThePostedChordsFetch) {
    struct Case {
        const char* name;
        ChordResult chordResult;
        std::vector<std::optional<double>> fetchAfterChord;  // per paste, 0.2 s apart; none: never
        double takenAt;                                      // expected, from the first paste
    };
    const double chordAt = PasteEngine::kFallbackKeystrokeDelay;
    // A fetch 0.3 s after the chord makes the paste taken then. With no fetch it is taken
    // kRestoreDeadline after the chord. A chord not taken is final at the chord. A second paste,
    // asked 0.2 s in, waits out the first's kNextPasteDeadline and then its own chord delay, and
    // is fetched at once. What waits on the first paste then waits on the second.
    const Case cases[] = {
        {"fetched at 0.3 s", ChordResult::posted, {0.3}, chordAt + 0.3},
        {"never fetched", ChordResult::posted, {std::nullopt}, chordAt + PasteEngine::kRestoreDeadline},
        {"a window that takes no chord", ChordResult::notTaken, {std::nullopt}, chordAt},
        // The second waits its turn until the deadline of the first.
        {"another paste before the fetch",
         ChordResult::posted,
         {std::nullopt, 0.0},
         chordAt + PasteEngine::kNextPasteDeadline + chordAt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyEvents.setResult(StandardChord::paste, c.chordResult);
        std::size_t chords = 0;
        keyEvents.setOnPosted([&](StandardChord) {
            // Fetch timing per chord, in the order the chords are posted; at() throws if more
            // chords come than the case lists.
            const auto fetch = c.fetchAfterChord.at(chords++);
            if (!fetch) return;
            if (*fetch == 0) return pasteboard.simulateDataRequestServed();
            loop.postAfter(*fetch, [&] { pasteboard.simulateDataRequestServed(); });
        });
        const double start = loop.uptime();
        std::optional<double> takenAt;
        // whenPasteTaken is asked for from the outcome callback, as a follow-up that needs the
        // keyboard would be.
        engine.pasteText("first", false, false, [&](PasteOutcome) {
            engine.whenPasteTaken([&] { takenAt = loop.uptime() - start; });
        });
        if (c.fetchAfterChord.size() > 1) {
            loop.advance(0.2);
            engine.pasteText("second", false, false);
        }
        // Steps of 10 ms for up to 4 s, until the callback runs.
        for (int step = 0; step < 400 && !takenAt; ++step) loop.advance(0.01);
        ASSERT_TRUE(takenAt);
        EXPECT_GE(*takenAt, c.takenAt - 1e-9);
        // Taken within one poll interval plus one step after the expected time.
        EXPECT_LE(*takenAt, c.takenAt + PasteEngine::kRestorePollInterval + 0.01 + 1e-9);
        loop.advance(3);
        bool ranAtOnce = false;
        // Once everything has settled, whenPasteTaken runs its callback at once.
        engine.whenPasteTaken([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce);
    }
}

// No chord, nothing pasted: the clip stays on the clipboard to paste by hand, whatever the reason, and
// the log says so.
TEST_F(PasteFixture, WithoutAChordTheKeptClipboardIsNotPutBack) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* line;
    };
    // Each reason leaves the clip on the clipboard and writes its own line: a chord not taken, a
    // chord that fails to post, or no permission to post key events.
    const Case cases[] = {
        {"a window that takes no paste chord",
         [&] { keyEvents.setResult(StandardChord::paste, ChordResult::notTaken); },
         "[Corvane Paste] notice: the window in front takes no paste chord; the content stays on the "
         "clipboard\n"},
        {"a chord that cannot be posted",
         [&] { keyEvents.setResult(StandardChord::paste, ChordResult::failed); },
         "[Corvane Paste] error: no paste chord could be posted; the content stays on the clipboard\n"},
        {"no permission to post key events", [&] { accessibility.setTrusted(false); },
         "[Corvane Paste] notice: key events may not be posted (no permission); the content stays on the "
         "clipboard\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        pasteboard.simulateCopyString("original");
        c.arrange();
        std::optional<PasteOutcome> outcome;
        engine.pasteText("clip", false, true, [&](PasteOutcome o) { outcome = o; });
        // Waiting past the restore deadline shows that no restore comes.
        loop.advance(PasteEngine::kRestoreDeadline + 1);
        setLogSink(nullptr);
        EXPECT_EQ(outcome, PasteOutcome::written);
        EXPECT_EQ(contentOf(pasteboard), "clip");
        EXPECT_FALSE(engine.isPasteInFlight());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        // The chord result and trust are set back for the next case.
        keyEvents.setResult(StandardChord::paste, ChordResult::posted);
        accessibility.setTrusted(true);
    }
}

// The hot key that asked for the paste (the plain paste on V) is still held: a window never hears a
// press of a key that is already down, so the chord waits until its V is up, on either road. A V held
// past the deadline gets no chord at all and an error line, and the clip stays on the clipboard.
TEST_F(PasteFixture, ThePasteChordWaitsForItsVKeyToGoUp) {
    struct Case {
        const char* name;
        bool remembered;
        std::optional<double> releasedAt;  // none: held down all along
        bool pasted;
    };
    // A V let up before the deadline holds the chord until after its release, whether the chord
    // goes to the window in front or to a remembered window. A V held for 2.5 s outlasts the
    // deadline, and no chord goes.
    const Case cases[] = {
        {"not held", false, std::nullopt, true},
        {"tapped, window in front", false, 0.04, true},
        {"held 0.15 s, window in front", false, 0.15, true},
        {"held 0.3 s, remembered window", true, 0.3, true},
        {"held 0.9 s, remembered window", true, 0.9, true},
        {"held past the deadline", false, 2.5, false},
    };
    const std::string stillHeld =
        "[Corvane Paste] error: no paste chord is posted: the V key is still held down, and the window "
        "would not take the chord's V; the content stays on the clipboard\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remembered) {
            rememberRunningEditor(31);
        } else {
            rememberedApp.reset();
        }
        pasteboard.simulateCopyString("original");
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        const double start = loop.uptime();
        std::optional<double> postedAt;
        keyEvents.setOnPosted([&](StandardChord) { postedAt = loop.uptime() - start; });
        const auto posted = keyEvents.posted().size();
        if (c.releasedAt) {
            // The paste chord's key is down from the start and is let up at releasedAt.
            keyEvents.holdChordKey(StandardChord::paste, true);
            loop.postAfter(*c.releasedAt, [&] { keyEvents.holdChordKey(StandardChord::paste, false); });
        }
        std::optional<PasteOutcome> outcome;
        engine.pasteText("clip", false, true, [&](PasteOutcome o) { outcome = o; });
        // Long enough for the V deadline and then for the keep-clipboard restore.
        loop.advance(kChordKeyDeadline + PasteEngine::kRestoreDeadline + 1);
        setLogSink(nullptr);
        EXPECT_FALSE(engine.isPasteInFlight());
        // No chord is ever posted while its key is down.
        EXPECT_EQ(keyEvents.postedOverHeldKey(), 0);
        const bool stillHeldLogged = std::find(lines.begin(), lines.end(), stillHeld) != lines.end();
        if (c.pasted) {
            EXPECT_EQ(outcome, PasteOutcome::pasted);
            EXPECT_EQ(keyEvents.posted().size(), posted + 1);
            ASSERT_TRUE(postedAt);
            if (c.releasedAt) {
                EXPECT_GE(*postedAt, *c.releasedAt);
            }
            // A pasted keep-clipboard paste has given original back.
            EXPECT_EQ(contentOf(pasteboard), "original");
            EXPECT_FALSE(stillHeldLogged);
        } else {
            EXPECT_EQ(outcome, PasteOutcome::written);
            EXPECT_EQ(keyEvents.posted().size(), posted);
            EXPECT_EQ(contentOf(pasteboard), "clip");
            EXPECT_TRUE(stillHeldLogged);
        }
        // The key is let up so the next case starts with it released.
        keyEvents.holdChordKey(StandardChord::paste, false);
    }
}

TEST_F(PasteFixture, APasteThatWritesNothingSaysWhy) {
    std::vector<std::string> lines;
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    // An image clip with no pasteboard items, only image bytes.
    PasteClip image{Uuid::random(), "", {}, SharedBytes(bytesFromString("\x89PNG"))};
    // The plain text of an image: nothing to write.
    engine.pasteEntry(image, false, false, true);
    engine.pasteText("", false, false);
    // The image editor closed by Cancel, then by its Copy, which put the picture on the clipboard.
    engine.pasteEntry(image, true, false, false);
    // From here on, the image editor ends by its Copy.
    editor.imageCopied = true;
    engine.pasteEntry(image, true, false, false);
    setLogSink(nullptr);
    // One notice per paste, in call order, and no chord for any of them.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "[Corvane Paste] notice: nothing pasted: an image has no plain text\n",
            "[Corvane Paste] notice: nothing pasted: the text is empty\n",
            "[Corvane Paste] notice: nothing pasted: the image editor was closed without a paste\n",
            "[Corvane Paste] notice: nothing pasted: the image editor's Copy put the edited picture on the "
            "clipboard\n"}));
    EXPECT_TRUE(keyEvents.posted().empty());
}

// The first keep-clipboard paste is not taken, so its clip stays. The second keeps what it finds,
// that clip, and gives it back at the end.
TEST_F(PasteFixture, AfterAnUnpastedKeepClipboardPasteTheNextOneKeepsWhatItFinds) {
    keyEvents.setResult(StandardChord::paste, ChordResult::notTaken);
    engine.pasteText("left for the user", false, true);
    loop.advance(PasteEngine::kFallbackKeystrokeDelay + 0.05);
    keyEvents.setResult(StandardChord::paste, ChordResult::posted);
    engine.pasteText("pasted", false, true);
    loop.advance(PasteEngine::kRestoreDeadline + 1);
    EXPECT_EQ(contentOf(pasteboard), "left for the user");
}

// A copy made by another app after the paste stays in place, and the restore does not write over
// it.
TEST_F(PasteFixture, AnotherApplicationsWriteBeforeTheRestoreWins) {
    engine.pasteText("clip", false, true);
    loop.advance(0.2);
    pasteboard.simulateCopyString("newer");
    loop.advance(3);
    EXPECT_EQ(contentOf(pasteboard), "newer");
    EXPECT_FALSE(engine.isPasteInFlight());
}

// What waits for the clipboard to come back (a user's next copy, a test) can read which way it went.
TEST_F(PasteFixture, TheRestoreSaysWhetherItGaveTheClipboardBack) {
    struct Case {
        bool copiedMeanwhile;
        const char* line;
        const char* left;
    };
    // Without a newer copy the restore gives original back. A copy made 0.2 s in is kept, and the
    // log says why.
    const Case cases[] = {
        {false, "[Corvane Paste] notice: the clipboard is given back\n", "original"},
        {true, "[Corvane Paste] notice: the clipboard is not given back: it was changed after the paste\n",
         "newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        pasteboard.simulateCopyString("original");
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        engine.pasteText("clip", false, true);
        loop.advance(0.2);
        if (c.copiedMeanwhile) pasteboard.simulateCopyString("newer");
        loop.advance(3);
        setLogSink(nullptr);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(contentOf(pasteboard), c.left);
    }
}

// With CORVANE_DEBUG=Paste the paste road tells each of its steps, in order, and never the pasted text.
TEST_F(PasteFixture, DebugLinesTellEachStepOfThePasteRoad) {
    std::vector<std::string> lines;
    // Only the Paste area's debug lines are turned on, and they are turned off again at the end.
    setLogDebugAreas("Paste");
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    rememberRunningEditor(31);
    workspace.setFrontmostApplication(*rememberedApp);
    engine.pasteText("secret clip text", false, true);
    loop.advance(3);
    setLogSink(nullptr);
    setLogDebugAreas("");
    // 16 is the length of secret clip text. The editor is named by pid and by window 31, written
    // in hex as 0x1f. The fifth line is matched by its prefix alone.
    const std::vector<std::string> steps = {
        "[Corvane Paste] debug: wrote the plain text of 16 characters to the clipboard (change ",
        "[Corvane Paste] debug: activating Editor (pid 777, window 0x1f), which was in front before\n",
        "[Corvane Paste] debug: Editor (pid 777, window 0x1f) is active and has the keyboard focus\n",
        "[Corvane Paste] debug: the paste chord was posted\n",
        "[Corvane Paste] debug: ",
        "[Corvane Paste] notice: the clipboard is given back\n",
    };
    // Exactly these six lines, each matched by its start, and none holding the clip text.
    ASSERT_EQ(lines.size(), steps.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, steps[i].size()), steps[i]);
        EXPECT_EQ(lines[i].find("secret"), std::string::npos) << lines[i];
    }
    // The first line also says how many items the kept clipboard held: one, the original text.
    EXPECT_NE(lines[0].find("the 1 item(s) it held are given back after the paste"), std::string::npos)
        << lines[0];
}

TEST_F(PasteFixture, TwoQuickKeepClipboardPastesEndWithTheUsersOriginalContent) {
    engine.pasteText("first", false, true);
    loop.advance(0.05);
    // The second keep paste comes before the first one's restore. In the end the clipboard holds
    // the user's original, not the first clip, and both chords went.
    engine.pasteText("second", false, true);
    loop.advance(0.2);
    EXPECT_EQ(contentOf(pasteboard), "second");
    loop.advance(3);
    EXPECT_EQ(contentOf(pasteboard), "original");
    EXPECT_EQ(keyEvents.posted().size(), 2u);
    EXPECT_FALSE(engine.isPasteInFlight());
}

// The second paste's write is refused: the first paste goes on as if alone, its restore included.
TEST_F(PasteFixture, ARefusedPasteLeavesTheRestoreOfAnEarlierOneAsItWas) {
    engine.pasteText("first", false, true);
    // Asked for once the first has reached its window, before its restore.
    loop.advance(PasteEngine::kFallbackKeystrokeDelay + 0.05);
    pasteboard.refuseWrites("held by another client", 0, 1);
    std::optional<PasteOutcome> second;
    engine.pasteText("second", false, true, [&](PasteOutcome outcome) { second = outcome; });
    // The refusal is known when pasteText returns, with nothing written.
    EXPECT_EQ(second, PasteOutcome::nothingWritten);
    EXPECT_EQ(contentOf(pasteboard), "first");
    loop.advance(3);
    // The first paste's restore still gives original back: one chord and one counted paste in all.
    EXPECT_EQ(contentOf(pasteboard), "original");
    EXPECT_EQ(keyEvents.posted().size(), 1u);
    EXPECT_EQ(achievements.snapshot().pastes, 1);
    EXPECT_FALSE(engine.isPasteInFlight());
}

// The owner of what a keep-clipboard paste puts back is slow to send it: the read runs off the main
// loop, which goes on meanwhile. The paste holds its turn (a paste asked for meanwhile waits behind it)
// and is written once the read ends; a read that fails pastes without anything to give back, and the
// paste after it then reads (and later gives back) the first paste's clip.
TEST_F(PasteFixture, AKeepClipboardPasteGoesOnOnceASlowOwnersContentIsRead) {
    struct Case {
        const char* name;
        bool readFails;
        const char* endsWith;
    };
    const Case cases[] = {
        {"the read ends with the content", false, "original"},
        {"the read fails", true, "first"},
    };
    // The read of the content to keep runs on ownerQueue, which runs only when drained.
    readToKeepOnQueue = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        pasteboard.simulateCopyString("original");
        const auto postedBefore = keyEvents.posted().size();
        const int readsBefore = pasteboard.snapshotsAsked();
        // The next snapshot read fails.
        if (c.readFails) pasteboard.failNextSnapshots(1);
        std::optional<PasteOutcome> first;
        std::optional<PasteOutcome> second;
        engine.pasteText("first", false, true, [&](PasteOutcome o) { first = o; });
        engine.pasteText("second", false, true, [&](PasteOutcome o) { second = o; });
        // The owner takes its time: the main loop runs on, and nothing is written or posted.
        loop.advance(PasteEngine::kRestoreDeadline + 1);
        EXPECT_EQ(contentOf(pasteboard), "original");
        EXPECT_EQ(keyEvents.posted().size(), postedBefore);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_TRUE(engine.isPasteInFlight());
        // The read ends: the first paste is written and pasted, then the second in its turn.
        EXPECT_EQ(ownerQueue.drain(), 1u);
        loop.advance(PasteEngine::kFallbackKeystrokeDelay);
        EXPECT_EQ(first, PasteOutcome::pasted);
        EXPECT_FALSE(second);
        // The second takes over the first one's content to give back, or reads what it finds.
        loop.advance(PasteEngine::kNextPasteDeadline);
        // Where the first read failed, the second paste reads the clipboard itself, now holding
        // first, as a second job. Otherwise it takes over what the first paste kept.
        EXPECT_EQ(ownerQueue.drain(), c.readFails ? 1u : 0u);
        loop.advance(PasteEngine::kRestoreDeadline + 1);
        EXPECT_EQ(second, PasteOutcome::pasted);
        EXPECT_EQ(keyEvents.posted().size(), postedBefore + 2);
        EXPECT_EQ(contentOf(pasteboard), c.endsWith);
        EXPECT_FALSE(engine.isPasteInFlight());
        // Snapshots asked: one, or two where the first read failed.
        EXPECT_EQ(pasteboard.snapshotsAsked(), readsBefore + (c.readFails ? 2 : 1));
        setLogSink(nullptr);
        // A failed read is logged with its reason.
        const bool saysWhy = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("the clipboard could not be read (") != std::string::npos;
        });
        EXPECT_EQ(saysWhy, c.readFails);
        EXPECT_EQ(ownerQueue.drain(), 0u);
    }
}

// contentOf shows an empty pasteboard as <empty>, and the keep paste restores it that way.
TEST_F(PasteFixture, AnEmptyPasteboardIsRestoredEmpty) {
    pasteboard.clearContents();
    engine.pasteEntry(richClip("clip"), false, true, false);
    loop.advance(3);
    EXPECT_EQ(contentOf(pasteboard), "<empty>");
}

TEST_F(PasteFixture, ARichClipIsRestoredWithAllItsTypes) {
    // The user's copy has both HTML and a string, and the restore brings the item back with both
    // types.
    pasteboard.simulateCopy({richItem("user's")});
    engine.pasteText("clip", false, true);
    loop.advance(3);
    EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{richItem("user's")});
}

TEST_F(PasteFixture, WhatWaitsForThePasteRunsOnlyOnceTheChordIsPostedAndTheClipboardRestored) {
    int settled = 0;
    // With no paste in flight the callback runs at once.
    engine.whenPasteSettled([&] { ++settled; });
    EXPECT_EQ(settled, 1);
    engine.pasteText("clip", false, true);
    // Asked for during a keep paste, it waits past the chord until the restore.
    engine.whenPasteSettled([&] { ++settled; });
    loop.advance(PasteEngine::kFallbackKeystrokeDelay);
    EXPECT_EQ(keyEvents.posted().size(), 1u);
    EXPECT_EQ(settled, 1);
    loop.advance(PasteEngine::kRestoreDeadline);
    EXPECT_EQ(settled, 2);
    // It runs only once.
    loop.advance(5);
    EXPECT_EQ(settled, 2);
}

// Pastes asked for in quick succession (quick-paste keys a moment apart) take turns: each write waits
// until the target has fetched what the paste before it wrote, so each chord pastes its own clip.
TEST_F(PasteFixture, PastesAskedForInQuickSuccessionEachPasteTheirOwnClip) {
    struct Asked {
        double at;
        std::string text;
        bool keepClipboard = false;
        bool refused = false;  // the pasteboard refuses this paste's write
    };
    struct Case {
        const char* name;
        std::vector<Asked> pastes;
        std::optional<double> fetchAfterChord;  // none: the target never says it fetched
        ChordResult chordResult = ChordResult::posted;
        // Expected: what the target fetched at each chord, and what the clipboard holds at the end.
        std::vector<std::string> fetched;
        int chords;
        std::string finally;
    };
    // Each chord fetches the clip its own paste wrote. A paste asked for before the previous fetch
    // waits for that fetch, or for the deadline when none comes. A chord not taken lets the next
    // paste go without waiting. A refused first write leaves the second to paste alone. With keep
    // clipboard, original comes back at the end.
    const Case cases[] = {
        {"two pastes 60 ms apart",
         {{0, "first"}, {0.06, "second"}},
         0.03,
         ChordResult::posted,
         {"first", "second"},
         2,
         "second"},
        {"three pastes 30 ms apart",
         {{0, "a"}, {0.03, "b"}, {0.06, "c"}},
         0.03,
         ChordResult::posted,
         {"a", "b", "c"},
         3,
         "c"},
        {"a target that fetches as the chord goes",
         {{0, "first"}, {0.06, "second"}},
         0.0,
         ChordResult::posted,
         {"first", "second"},
         2,
         "second"},
        {"a target slow to fetch",
         {{0, "first"}, {0.06, "second"}},
         0.4,
         ChordResult::posted,
         {"first", "second"},
         2,
         "second"},
        // The next paste goes at the deadline; what the target fetches later is its own affair.
        {"a target that never says it fetched",
         {{0, "first"}, {0.06, "second"}},
         std::nullopt,
         ChordResult::posted,
         {},
         2,
         "second"},
        {"a paste asked for after the chord, before the fetch",
         {{0, "first"}, {0.13, "second"}},
         0.2,
         ChordResult::posted,
         {"first", "second"},
         2,
         "second"},
        {"keeping the clipboard",
         {{0, "first", true}, {0.06, "second", true}},
         0.03,
         ChordResult::posted,
         {"first", "second"},
         2,
         "original"},
        // Nothing pasted: the next one does not wait for a fetch that cannot come.
        {"a window that takes no chord",
         {{0, "first"}, {0.06, "second"}},
         std::nullopt,
         ChordResult::notTaken,
         {},
         0,
         "second"},
        {"the first write refused",
         {{0, "first", false, true}, {0.06, "second"}},
         0.03,
         ChordResult::posted,
         {"second"},
         1,
         "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.simulateCopyString("original");
        keyEvents.setResult(StandardChord::paste, c.chordResult);
        std::vector<std::string> fetched;
        int chords = 0;
        // Each chord records what the target fetched, at once or after the case's delay, and then
        // marks the request served.
        keyEvents.setOnPosted([&](StandardChord) {
            ++chords;
            if (!c.fetchAfterChord) return;
            if (*c.fetchAfterChord == 0) {
                fetched.push_back(contentOf(pasteboard));
                pasteboard.simulateDataRequestServed();
                return;
            }
            loop.postAfter(*c.fetchAfterChord, [&] {
                fetched.push_back(contentOf(pasteboard));
                pasteboard.simulateDataRequestServed();
            });
        });
        const double start = loop.uptime();
        for (const auto& paste : c.pastes) {
            // Advances to the paste's offset from the case start, zero for the first paste.
            loop.advance(start + paste.at - loop.uptime());
            // Only this paste's write is refused.
            if (paste.refused) pasteboard.refuseWrites("held by another client", 0, 1);
            engine.pasteText(paste.text, false, paste.keepClipboard);
        }
        // Right after the last ask, the pastes are still in flight.
        EXPECT_TRUE(engine.isPasteInFlight());
        loop.advance(5);
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(chords, c.chords);
        EXPECT_EQ(contentOf(pasteboard), c.finally);
        EXPECT_FALSE(engine.isPasteInFlight());
    }
}

}  // namespace
}  // namespace corvane
