// The copy bridge on the simulated ports and the virtual clock: both roads with their delays, the
// checked completion, independent calls and the terminal rule.
#include <gtest/gtest.h>

#include "base/log.h"
#include "paste/chord_key_wait.h"
#include "paste/copy_bridge.h"
#include "paste_fixture.h"

namespace corvane {
namespace {

using testing::contentOf;

// Inherits the simulated loop, pasteboard, workspace, accessibility and key events from
// PasteFixture, along with the remembered application and element that the bridge's hooks read.
class CopyBridgeTest : public testing::PasteFixture {
  protected:
    struct Completed {
        double at;
        bool arrived;
    };

    // Each call measures its completion time from its own start, so two overlapping calls are
    // timed apart. Their completions land in `completions` in the order they finish.
    void copy() {
        const double start = loop.uptime();
        bridge.copySelectionFromFrontmostApp([this, start](bool arrived) {
            completions.push_back({loop.uptime() - start, arrived});
        });
    }

    // What the bridge's read without a copy hands back; nullopt stands for a selection it cannot
    // read that way.
    std::optional<std::string> primary;
    std::vector<Completed> completions;
    // The hooks read `rememberedApp`, `rememberedElement` and `primary` only when called, so a
    // test may set them after the bridge is built.
    CopyBridge bridge{
        CopyBridge::Ports{loop, pasteboard, workspace, accessibility, keyEvents},
        CopyBridge::Hooks{.lastFocusedApplication = [this] { return rememberedApp; },
                          .lastFocusedElement = [this] { return rememberedElement; },
                          .selectionReadWithoutCopy =
                              [this](std::function<void(std::optional<std::string>)> then) { then(primary); },
                          .suspendHotKeys = nullptr}};
};

TEST_F(CopyBridgeTest, TheTargetedRoadActivatesFocusesAndCopiesAfterItsDelay) {
    rememberRunningEditor(31);
    rememberedElement = AccessibilityElement{kEditorPid, 31};
    keyEvents.setOnPosted([&](StandardChord) { pasteboard.simulateCopyString("selected"); });
    copy();
    ASSERT_EQ(workspace.activations().size(), 1u);
    // At 0.044 s no chord has gone yet; by 0.046 s the copy chord has, so its delay ends between
    // the two.
    loop.advance(0.044);
    EXPECT_TRUE(keyEvents.posted().empty());
    loop.advance(0.002);
    EXPECT_EQ(keyEvents.posted(), std::vector<StandardChord>{StandardChord::copy});
    EXPECT_EQ(accessibility.attributeWrites().size(), 2u);
    loop.advance(1);
    ASSERT_EQ(completions.size(), 1u);
    // The chord posted at about 0.045 s, and the completion follows 0.1 s later, as in the
    // untargeted "change at once" case.
    EXPECT_NEAR(completions[0].at, 0.145, 1e-6);
    EXPECT_TRUE(completions[0].arrived);
}

TEST_F(CopyBridgeTest, WithoutARememberedElementOrApplicationTheCopyGoesAtOnce) {
    struct Case {
        const char* name;
        bool element;
        std::int32_t pid;
        bool running;
    };
    const Case cases[] = {
        {"no element", false, kEditorPid, true},
        {"application quit", true, kEditorPid, false},
        {"our own process", true, kOwnPid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rememberedApp = RunningApplication{c.pid, "App", "app", 31};
        rememberedElement = c.element ? std::optional(AccessibilityElement{c.pid, 31}) : std::nullopt;
        // With the application missing from the running list, the bridge must not try to activate
        // it. The chord still goes, at once.
        workspace.setRunningApplications(c.running ? std::vector{*rememberedApp}
                                                   : std::vector<RunningApplication>{});
        const auto posted = keyEvents.posted().size();
        const auto activations = workspace.activations().size();
        copy();
        EXPECT_EQ(keyEvents.posted().size(), posted + 1);
        EXPECT_EQ(workspace.activations().size(), activations);
        // Lets each case's completion run out before the next case copies, so no call overlaps
        // another.
        loop.advance(1);
    }
}

TEST_F(CopyBridgeTest, TheCompletionSaysWhetherAndWhenTheSelectionArrived) {
    struct Case {
        const char* name;
        std::optional<double> changeAt;
        double completedAt;
        bool arrived;
    };
    // A change at once completes at 0.1 s, and one at 0.3 s is seen by 0.34 s. With no change, the
    // completion comes at 0.5 s and reports nothing arrived.
    const Case cases[] = {
        {"change at once", 0.0, 0.1, true},
        {"change at 0.3 s", 0.3, 0.34, true},
        {"nothing arrives", std::nullopt, 0.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions.clear();
        if (c.changeAt) loop.postAfter(*c.changeAt, [&] { pasteboard.simulateCopyString("selected"); });
        copy();
        loop.advance(1);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_NEAR(completions[0].at, c.completedAt, 1e-6);
        EXPECT_EQ(completions[0].arrived, c.arrived);
    }
}

// A copy asked for by a hot key on C (an append or layout hot key a user set there) waits until that C
// is up: the window would not hear the chord's press of a key already down. Held past the deadline, no
// chord goes, the log says why, and nothing arrived.
TEST_F(CopyBridgeTest, TheCopyChordWaitsForItsCKeyToGoUp) {
    struct Case {
        const char* name;
        bool remembered;
        double releasedAt;
        bool copied;
    };
    const Case cases[] = {
        {"held 0.15 s, window in front", false, 0.15, true},
        {"held 0.3 s, remembered window", true, 0.3, true},
        {"held past the deadline", false, 3, false},
    };
    // The log line must match whole, tag and trailing newline included.
    const std::string stillHeld =
        "[Corvane CopyBridge] error: no copy chord is posted: the C key is still held down, and the "
        "window would not take the chord's C\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remembered) {
            rememberRunningEditor(31);
            rememberedElement = AccessibilityElement{kEditorPid, 31};
        } else {
            rememberedApp.reset();
            rememberedElement.reset();
        }
        completions.clear();
        std::vector<std::string> lines;
        // The sink captures `lines` by reference, so it is cleared before the case ends and
        // `lines` goes out of scope.
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        const double start = loop.uptime();
        std::optional<double> postedAt;
        keyEvents.setOnPosted([&](StandardChord) {
            postedAt = loop.uptime() - start;
            pasteboard.simulateCopyString("selected");
        });
        keyEvents.holdChordKey(StandardChord::copy, true);
        loop.postAfter(c.releasedAt, [&] { keyEvents.holdChordKey(StandardChord::copy, false); });
        copy();
        loop.advance(kChordKeyDeadline + 1);
        setLogSink(nullptr);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].arrived, c.copied);
        // No chord was ever posted while C was still down, in any case.
        EXPECT_EQ(keyEvents.postedOverHeldKey(), 0);
        EXPECT_EQ(postedAt.has_value(), c.copied);
        if (postedAt) {
            EXPECT_GE(*postedAt, c.releasedAt);
        }
        EXPECT_EQ(std::find(lines.begin(), lines.end(), stillHeld) != lines.end(), !c.copied);
        // Whatever the case, the pending release has fired by now, so it cannot undo the next
        // case's hold.
        loop.advance(c.releasedAt);
    }
}

TEST_F(CopyBridgeTest, TwoQuickCallsBothCopyAndBothComplete) {
    // The second call starts after the pasteboard changed at 0.05 s. The first call counts that
    // change, while the second, measured from its own start, sees none.
    copy();
    loop.advance(0.05);
    pasteboard.simulateCopyString("selected");
    copy();
    loop.advance(1);
    EXPECT_EQ(keyEvents.posted().size(), 2u);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_TRUE(completions[0].arrived);
    EXPECT_FALSE(completions[1].arrived);
}

TEST_F(CopyBridgeTest, ATerminalGetsNoChordAndItsPrimarySelectionArrivesInstead) {
    // The chord is refused, and none is recorded as posted. The selection read without a copy is
    // written to the pasteboard instead and counts as arrived.
    keyEvents.setResult(StandardChord::copy, ChordResult::notTaken);
    primary = "ls -la";
    copy();
    loop.advance(1);
    EXPECT_TRUE(keyEvents.posted().empty());
    EXPECT_EQ(contentOf(pasteboard), "ls -la");
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].arrived);

    // With no such selection either, the call still completes, reporting nothing arrived.
    primary.reset();
    copy();
    loop.advance(1);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[1].arrived);
}

}  // namespace
}  // namespace corvane
