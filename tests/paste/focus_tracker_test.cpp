/*
 * Tests FocusTracker against simulated workspace, accessibility and main loop. They cover which
 * front application and focused element it notes, when it keeps or empties that note, how it
 * judges an element editable, and how a poll timer or activation announcements drive tracking.
 * They also cover how it finds selected text by climbing from the focused element through its
 * parents. Each test sets up the world by writing attributes into SimAccessibility and the front
 * application into SimWorkspace, then calls the tracker and reads its note back. The fixture
 * starts with the editor in front and its text field focused, so a first capture notes process 777
 * and element 11.
 */
#include "paste/focus_tracker.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

// Our own process id; the tracker must treat an application with this pid as ourselves and not
// note it.
constexpr std::int32_t kOwnPid = 4242;
// The last field, 0x51 for the editor, is read back as windowId, so a note carries the window of
// the noted application.
const RunningApplication kEditor{777, "Editor", std::string("org.example.Editor"), 0x51};
const RunningApplication kMail{888, "Mail", std::string("org.example.Mail"), 0x61};
// Elements are keyed by owning pid and an element number; the field and the button both belong to
// the editor's process 777.
const AccessibilityElement kEditorField{777, 11};
const AccessibilityElement kEditorButton{777, 12};
const AccessibilityElement kMailBody{888, 21};

class FocusTrackerTest : public ::testing::Test {
  protected:
    // Sets our pid before any capture so that "ourselves" can be recognised, then gives the three
    // elements roles that the editable check reads.
    FocusTrackerTest() {
        workspace.setCurrentProcessIdentifier(kOwnPid);
        focus(kEditor, kEditorField);
        // AXTextField makes this element editable by role alone, with no editable flag or
        // selection range set.
        accessibility.setAttribute(kEditorField, AccessibilityAttribute::role, std::string("AXTextField"));
        accessibility.setAttribute(kEditorButton, AccessibilityAttribute::role, std::string("AXButton"));
        accessibility.setAttribute(kMailBody, AccessibilityAttribute::role, std::string("AXTextArea"));
    }

    // Puts the application in front with `element` focused in it.
    void focus(const RunningApplication& app, const AccessibilityElement& element) {
        // The application is made frontmost before its focused element is set; the activation test
        // relies on this order, because an announced activation sees the application before its
        // focus exists.
        workspace.setFrontmostApplication(app);
        accessibility.setAttribute(accessibility.applicationElement(app.processIdentifier),
                                   AccessibilityAttribute::focusedElement, element);
    }

    // Checks the pid and the element of the note together; std::nullopt for both means an emptied
    // note.
    void expectNote(std::optional<std::int32_t> pid, std::optional<AccessibilityElement> element) {
        EXPECT_EQ(tracker.lastFocusedAppPID(), pid);
        EXPECT_EQ(tracker.lastFocusedElement(), element);
    }

    SimMainLoop loop;
    SimWorkspace workspace;
    SimAccessibility accessibility;
    // Declared last so that the loop, workspace and accessibility it takes by reference are built
    // before it and destroyed after it.
    FocusTracker tracker{loop, workspace, accessibility};
};

// One tick capture with the editor's text field focused notes pid 777, element 11 and the editor's
// window 0x51.
TEST_F(FocusTrackerTest, ATextFieldOfAnotherApplicationIsNotedWithItsWindow) {
    tracker.captureFocusedElement(false);
    expectNote(777, kEditorField);
    ASSERT_TRUE(tracker.lastFocusedApplication());
    EXPECT_EQ(tracker.lastFocusedApplication()->windowId, 0x51u);
}

// Every case runs with both clear=false and clear=true, so even a hot-key capture must leave the
// editor's note in place when one of these is in front.
TEST_F(FocusTrackerTest, OurselvesSystemSurfacesAndDesktopPanelsNeverReplaceTheNote) {
    // Pid 555 becomes a desktop component, which makes the "a desktop panel" case below one that
    // is ignored by pid rather than by identifier.
    accessibility.addDesktopComponent(555);
    struct Case {
        const char* what;
        std::optional<RunningApplication> front;
    };
    const Case cases[] = {
        {"nothing in front", std::nullopt},
        {"our own settings window", RunningApplication{kOwnPid, "Corvane", std::string("Corvane"), 0x91}},
        {"control center", RunningApplication{301, "", std::string("com.apple.controlcenter"), 0}},
        {"system UI server", RunningApplication{302, "", std::string("com.apple.systemuiserver"), 0}},
        {"dock", RunningApplication{303, "", std::string("com.apple.dock"), 0}},
        {"spotlight", RunningApplication{304, "", std::string("com.apple.Spotlight"), 0}},
        {"a desktop panel", RunningApplication{555, "panel", std::string("Panel"), 0x71}},
    };
    // Each round starts from a fresh editor note, so a failure shows exactly which front
    // application replaced it.
    for (const auto& c : cases) {
        for (bool clear : {false, true}) {
            focus(kEditor, kEditorField);
            tracker.captureFocusedElement(false);
            // Passing std::nullopt leaves no application in front, the first case.
            workspace.setFrontmostApplication(c.front);
            if (c.front)
                accessibility.setAttribute(accessibility.applicationElement(c.front->processIdentifier),
                                           AccessibilityAttribute::focusedElement, kMailBody);
            // A text area (kMailBody) is focused in the ignored application, so only its being
            // ignored can keep it from replacing the note.
            tracker.captureFocusedElement(clear);
            EXPECT_EQ(tracker.lastFocusedAppPID(), 777) << c.what << " clear=" << clear;
            EXPECT_EQ(tracker.lastFocusedElement(), kEditorField) << c.what << " clear=" << clear;
        }
    }
}

// "com.apple.Dock" differs from the ignored "com.apple.dock" only in letter case, and an
// application with no bundle identifier cannot match any ignored one; both must be noted.
TEST_F(FocusTrackerTest, IgnoredIdentifiersMatchExactlyAndAnApplicationWithoutOneCounts) {
    for (const auto& front : {RunningApplication{303, "", std::string("com.apple.Dock"), 0},
                              RunningApplication{303, "", std::nullopt, 0}}) {
        const AccessibilityElement field{303, 31};
        focus(front, field);
        accessibility.setAttribute(field, AccessibilityAttribute::role, std::string("AXTextArea"));
        tracker.captureFocusedElement(false);
        // Pid 303 is also the dock's pid in the previous test, so this shows the decision rests on
        // the identifier and not on the pid.
        EXPECT_EQ(tracker.lastFocusedAppPID(), 303);
    }
}

// A button takes no text: a tick (false) leaves the earlier text-field note alone, while a hot-key
// capture (true) empties pid, element and application together.
TEST_F(FocusTrackerTest, FocusOnAButtonKeepsTheNoteOnATickAndEmptiesItOnAHotKey) {
    tracker.captureFocusedElement(false);
    focus(kEditor, kEditorButton);
    tracker.captureFocusedElement(false);
    expectNote(777, kEditorField);
    tracker.captureFocusedElement(true);
    expectNote(std::nullopt, std::nullopt);
    EXPECT_FALSE(tracker.lastFocusedApplication());
}

// Mail has no focused element in the simulation, so copying it fails; the tracker handles that
// like the button above, keeping the note on a tick and emptying it on a hot key.
TEST_F(FocusTrackerTest, AFailedFocusCopyIsTreatedLikeAControlThatTakesNoText) {
    tracker.captureFocusedElement(false);
    workspace.setFrontmostApplication(kMail);  // no focused element known for it
    tracker.captureFocusedElement(false);
    expectNote(777, kEditorField);
    tracker.captureFocusedElement(true);
    expectNote(std::nullopt, std::nullopt);
}

// Without accessibility trust no element can be read, yet the front application is still noted:
// pid 888 and kMail with no element.
TEST_F(FocusTrackerTest, WithoutTrustTheNoteHoldsTheProcessAndNoElement) {
    tracker.captureFocusedElement(false);
    accessibility.setTrusted(false);
    workspace.setFrontmostApplication(kMail);
    tracker.captureFocusedElement(false);
    expectNote(888, std::nullopt);
    EXPECT_EQ(tracker.lastFocusedApplication(), kMail);
}

// An element counts as editable by a numeric editable flag, by one of four exact roles, or by a
// readable selected-text range.
TEST_F(FocusTrackerTest, EditableElementsByFlagRoleOrReadableSelectionRange) {
    struct Case {
        const char* what;
        std::optional<AccessibilityValue> editable;
        std::optional<AccessibilityValue> role;
        bool hasRange;
        bool expected;
    };
    // The role wins over a false flag, a flag stored as the text "1" does not count, and roles
    // match case-sensitively.
    const Case cases[] = {
        {"editable flag", 1.0, std::string("AXGroup"), false, true},
        {"flag false, text field role", 0.0, std::string("AXTextField"), false, true},
        {"text area role", std::nullopt, std::string("AXTextArea"), false, true},
        {"combo box role", std::nullopt, std::string("AXComboBox"), false, true},
        {"search field role", std::nullopt, std::string("AXSearchField"), false, true},
        {"only a readable range", std::nullopt, std::string("AXGroup"), true, true},
        {"flag that is text, not a number", std::string("1"), std::string("AXButton"), false, false},
        {"role in other letter case", std::nullopt, std::string("axtextfield"), false, false},
        {"button", 0.0, std::string("AXButton"), false, false},
        {"nothing readable", std::nullopt, std::nullopt, false, false},
    };
    const AccessibilityElement element{777, 99};
    for (const auto& c : cases) {
        // Every attribute a case leaves unset is removed again, because element 99 is reused
        // across cases and would otherwise keep values from the case before.
        for (auto [attribute, value] : {std::pair{AccessibilityAttribute::editable, c.editable},
                                        std::pair{AccessibilityAttribute::role, c.role}}) {
            if (value) {
                accessibility.setAttribute(element, attribute, *value);
            } else {
                accessibility.removeAttribute(element, attribute);
            }
        }
        // An empty range {0, 0} is enough; only its being readable matters.
        if (c.hasRange) {
            accessibility.setAttribute(element, AccessibilityAttribute::selectedTextRange,
                                       AccessibilityTextRange{0, 0});
        } else {
            accessibility.removeAttribute(element, AccessibilityAttribute::selectedTextRange);
        }
        EXPECT_EQ(tracker.isEditableTextElement(element), c.expected) << c.what;
    }
}

// With activations not observable the tracker polls: starting notes at once, and the next look
// comes after kInterval, which these advances show is 0.35 s (0.34 is too early, 0.35 is enough).
TEST_F(FocusTrackerTest, TrackingNotesAtOnceThenEveryThirtyFiveHundredthsUntilStopped) {
    workspace.setActivationObservable(false);
    tracker.startFocusTracking();
    expectNote(777, kEditorField);
    focus(kMail, kMailBody);
    // Mail now has kMailBody focused, but 0.34 s after starting no tick has run, so the editor's
    // note remains.
    loop.advance(0.34);
    expectNote(777, kEditorField);
    loop.advance(0.01);
    expectNote(888, kMailBody);
    EXPECT_TRUE(tracker.isTracking());

    // Once stopped, no timer runs: a whole second later the editor's focus has not been noted.
    tracker.stopFocusTracking();
    focus(kEditor, kEditorField);
    loop.advance(1.0);
    expectNote(888, kMailBody);
    EXPECT_FALSE(tracker.isTracking());
}

// Two starts in a row must leave one timer, measured by how many accessibility copies one interval
// costs.
TEST_F(FocusTrackerTest, StartingAgainKeepsOneTimerAndAGoneTrackerIsNeverCalled) {
    workspace.setActivationObservable(false);
    auto own = std::make_unique<FocusTracker>(loop, workspace, accessibility);
    own->startFocusTracking();
    own->startFocusTracking();
    // Counts the copies made during exactly one kInterval; two timers would double them.
    const int copiesPerTick = [&] {
        const int before = accessibility.copyCount();
        loop.advance(FocusTracker::kInterval);
        return accessibility.copyCount() - before;
    }();
    // One tick of one timer: the focused element plus at most its role and flag.
    EXPECT_GE(copiesPerTick, 1);
    // One focused-element copy plus at most the role and the editable flag gives the bound of 3.
    EXPECT_LE(copiesPerTick, 3);
    // Destroys the tracker while tracking; the second look below shows its timer no longer runs.
    own.reset();
    const int before = accessibility.copyCount();
    loop.advance(1.0);
    EXPECT_EQ(accessibility.copyCount(), before);
}

// When the workspace announces activations, tracking looks at each activation instead of on a
// timer, so the loop has nothing pending between activations.
TEST_F(FocusTrackerTest, WhereActivationsAreAnnouncedTheyAloneBringNotesAndNothingRunsMeanwhile) {
    const AccessibilityElement editorSearch{777, 0x33};
    // A numeric editable flag makes editorSearch editable, so noting it later is a real
    // replacement.
    accessibility.setAttribute(editorSearch, AccessibilityAttribute::editable, 1.0);
    tracker.startFocusTracking();
    expectNote(777, kEditorField);
    EXPECT_TRUE(tracker.isTracking());
    // A focus change inside the application in front is no activation: no timer looks.
    accessibility.setAttribute(accessibility.applicationElement(777), AccessibilityAttribute::focusedElement,
                               editorSearch);
    // Five seconds pass without a look, because a focus change inside the front application
    // announces nothing.
    loop.advance(5.0);
    expectNote(777, kEditorField);
    // pendingCount 0 shows no poll timer was scheduled.
    EXPECT_EQ(loop.pendingCount(), 0u);

    // Another application in front brings a note at once, and one more once it settled its focus: here
    // the application is in front first and focuses its text a moment later.
    focus(kMail, kMailBody);
    // At Mail's activation its focus was not set yet, so the first look kept the editor's note;
    // the follow-up look one kInterval later finds kMailBody.
    loop.advance(FocusTracker::kInterval);
    expectNote(888, kMailBody);
    // The editor already has editorSearch focused, so the activation alone brings the note at
    // once.
    workspace.setFrontmostApplication(kEditor);
    expectNote(777, editorSearch);
    // One follow-up look is still pending after the immediate one, and it is gone once kInterval
    // has passed.
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.advance(FocusTracker::kInterval);
    EXPECT_EQ(loop.pendingCount(), 0u);

    tracker.stopFocusTracking();
    EXPECT_FALSE(tracker.isTracking());
    // Stopping removes the activation observer, so the later activation of Mail brings no note.
    EXPECT_EQ(workspace.activationObserverCount(), 0u);
    focus(kMail, kMailBody);
    expectNote(777, editorSearch);
}

// Adds a chain of parent links so that the selection search through ancestors can be tested.
class SelectedTextTest : public FocusTrackerTest {
  protected:
    // The focused element of the editor and its ancestors: elements 100, 101, 102, ... each the parent of
    // the one before.
    void buildChain(int length) {
        // Only element(0) is focused; the rest are reached only through parent attributes.
        focus(kEditor, element(0));
        for (int i = 0; i + 1 < length; ++i)
            accessibility.setAttribute(element(i), AccessibilityAttribute::parent, element(i + 1));
    }
    // Depth 0 is element 100, depth 3 is element 103; all belong to the editor's pid 777.
    static AccessibilityElement element(int depth) { return {777, 100u + static_cast<std::uint64_t>(depth)}; }
};

// Twelve elements are built, but the search stops after ten: depth 9 is found and depth 10 is not.
TEST_F(SelectedTextTest, TheNearestSelectionWithinTenElementsIsReturnedAsGiven) {
    struct Case {
        const char* what;
        int holder;  // 0 is the focused element, 1 its parent, ...
        AccessibilityValue selection;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"focused element", 0, std::string("hello"), "hello"},
        {"third ancestor", 3, std::string("deep"), "deep"},
        {"ninth ancestor, the tenth element", 9, std::string("last"), "last"},
        {"tenth ancestor, one too far", 10, std::string("too far"), std::nullopt},
        {"three spaces", 0, std::string("   "), "   "},
        {"attributed text", 2, AttributedText{"styled"}, "styled"},
    };
    // A chain of 12 gives depths 0 to 11, deeper than the search reaches.
    buildChain(12);
    for (const auto& c : cases) {
        // Clears every selection first, so only the case's holder has one.
        for (int i = 0; i < 12; ++i)
            accessibility.removeAttribute(element(i), AccessibilityAttribute::selectedText);
        accessibility.setAttribute(element(c.holder), AccessibilityAttribute::selectedText, c.selection);
        // The text comes back unchanged: three spaces are not trimmed, and attributed text yields
        // its plain string.
        EXPECT_EQ(tracker.selectedTextViaAccessibility(), c.expected) << c.what;
    }
}

// The log names the road a selection came by: that of the element whose selection was taken.
TEST_F(SelectedTextTest, TheSelectionSaysWhereTheElementThatHeldItWasRead) {
    // Element 1 is read through the primary selection and the others through accessibility, so the
    // source reported must follow whichever element held the text.
    buildChain(3);
    accessibility.setSelectedTextSource(element(1), SelectedTextSource::primarySelection);
    accessibility.setAttribute(element(1), AccessibilityAttribute::selectedText, std::string("ls -l"));
    // Only element 1 holds text, so the result carries its source, primarySelection.
    EXPECT_EQ(tracker.selectedText(), (SelectedText{"ls -l", SelectedTextSource::primarySelection}));
    accessibility.setAttribute(element(0), AccessibilityAttribute::selectedText, std::string("nearer"));
    // Element 0 is nearer and now holds text, so it wins and brings the source accessibility.
    EXPECT_EQ(tracker.selectedText(), (SelectedText{"nearer", SelectedTextSource::accessibility}));
}

// Selections that are empty strings, empty attributed text or not text at all do not stop the
// climb; it goes on to the next parent.
TEST_F(SelectedTextTest, EmptySelectionsAreSkippedAndABrokenChainEndsTheSearch) {
    buildChain(4);
    accessibility.setAttribute(element(0), AccessibilityAttribute::selectedText, std::string(""));
    accessibility.setAttribute(element(1), AccessibilityAttribute::selectedText, AttributedText{""});
    // A number stored as the selected text is not text and is skipped like an empty selection.
    accessibility.setAttribute(element(2), AccessibilityAttribute::selectedText, 3.0);  // not text
    accessibility.setAttribute(element(3), AccessibilityAttribute::selectedText, std::string("found"));
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), "found");

    // A parent that is a string and not an element ends the climb at element 1, so elements 2 and
    // 3 are never reached.
    accessibility.setAttribute(element(1), AccessibilityAttribute::parent, std::string("not an element"));
    // Elements 0 and 1 hold only empty selections, so nothing is found.
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), std::nullopt);
}

// Four conditions each yield nothing even though element 0 holds text: no trust, ourselves in
// front, nothing in front, and a front application with no focused element.
TEST_F(SelectedTextTest, NothingFromOurselvesWithoutTrustOrWithoutAFocusedElement) {
    buildChain(1);
    accessibility.setAttribute(element(0), AccessibilityAttribute::selectedText, std::string("text"));
    ASSERT_EQ(tracker.selectedTextViaAccessibility(), "text");

    accessibility.setTrusted(false);
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), std::nullopt);
    accessibility.setTrusted(true);

    // Our own pid in front gives nothing, even though the editor's element 0 still holds text.
    workspace.setFrontmostApplication(RunningApplication{kOwnPid, "Corvane", std::nullopt, 0});
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), std::nullopt);

    workspace.setFrontmostApplication(std::nullopt);
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), std::nullopt);

    workspace.setFrontmostApplication(kMail);  // no focused element
    EXPECT_EQ(tracker.selectedTextViaAccessibility(), std::nullopt);
}

// The application may take long to tell its selection: the main thread only finds the elements, their
// selections are read on the selection queue, and the answer comes back on the main loop, never once the
// tracker is gone.
TEST_F(SelectedTextTest, TheSelectionIsReadOnTheSelectionQueueAndAnsweredOnTheMainLoop) {
    // The text sits at depth 2, so reading it takes the selections of all three elements.
    buildChain(3);
    accessibility.setAttribute(element(2), AccessibilityAttribute::selectedText, std::string("far"));
    // A serial queue fed from the same simulated loop; its work runs only when drain() is called.
    SimSerialQueue selections{loop, "selection"};
    // Passing the queue makes this tracker read selections there instead of on the calling thread.
    auto queued = std::make_unique<FocusTracker>(loop, workspace, accessibility, &selections);
    std::vector<std::optional<SelectedText>> answers;
    // Counting copies from here splits the work: parents found before the queue runs, selections
    // read once it drains.
    const int copiesBefore = accessibility.copyCount();
    queued->readSelectedText([&](std::optional<SelectedText> selected) { answers.push_back(selected); });
    // Found here: the focused element and the parent of each of the three.
    EXPECT_EQ(accessibility.copyCount() - copiesBefore, 4);
    // Running the main loop before the queue drains answers nothing, since the read has not
    // happened yet.
    loop.runPending();
    EXPECT_TRUE(answers.empty());
    // One task was queued for the whole read, and draining it performs the three selection copies.
    EXPECT_EQ(selections.drain(), 1u);
    // Read there: the selections, nearest first, up to the one that holds text.
    EXPECT_EQ(accessibility.copyCount() - copiesBefore, 4 + 3);
    EXPECT_TRUE(answers.empty()) << "answered on the main loop";
    // Only this run of the main loop delivers the answer that the queue's task posted.
    loop.runPending();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (SelectedText{"far", SelectedTextSource::accessibility}));

    // A second read reaches the queue, and then the tracker is destroyed before the main loop
    // runs.
    queued->readSelectedText([&](std::optional<SelectedText> selected) { answers.push_back(selected); });
    selections.drain();
    queued.reset();
    loop.runPending();
    // The second answer was never delivered, so the vector still holds one answer.
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace corvane
