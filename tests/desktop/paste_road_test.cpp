// The paste road and the copy bridge on the real desktop ports, against helper windows of another
// process: what the window receives, what the clipboard holds afterwards, and the chords by window kind.
#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/pasteboard_io.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "paste/copy_bridge.h"
#include "paste/paste_engine.h"
#include "paste_engine_hooks.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_user_defaults.h"
#include "qt_app_fixture.h"
#include "tool_runs.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>

#include "selection_test_owner.h"

namespace corvane {
namespace {

using testing::clipboardText;
using testing::copyElsewhere;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::run;
using testing::waitUntil;

// Whether any key of the server's keymap is down, asked on a connection of the test's own.
bool anyKeyDown() {
    Display* display = XOpenDisplay(nullptr);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XCloseDisplay(display);
    for (char byte : keys)
        if (byte != 0) return true;
    return false;
}

PasteboardItem itemOf(std::initializer_list<std::pair<const char*, std::string>> pairs) {
    PasteboardItem item;
    for (const auto& [type, text] : pairs) item.payloadByType.emplace_back(type, bytesFromString(text));
    return item;
}

class PasteRoadTest : public ::testing::Test {
  protected:
    PasteRoadTest() { testing::ensureQApplication(); }

    // Shows a helper, waits until it is ready and in front, and remembers it as the focus note would.
    std::unique_ptr<HelperWindow> showHelper(const HelperWindowOptions& options) {
        auto helper = std::make_unique<HelperWindow>(options);
        const bool front = waitUntil(
            [&] {
                auto app = workspace.frontmostApplication();
                if (!helper->isReady() || !app || app->processIdentifier != helper->pid()) return false;
                remembered = app;
                return true;
            },
            10);
        EXPECT_TRUE(front) << options.title;
        if (remembered) element = AccessibilityElement{remembered->processIdentifier, remembered->windowId};
        return helper;
    }

    std::optional<PasteOutcome> paste(const PasteClip& clip, bool keepClipboard) {
        std::optional<PasteOutcome> outcome;
        engine.pasteEntry(clip, false, keepClipboard, false, [&](PasteOutcome o) { outcome = o; });
        waitUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    static constexpr double kCopyLookDeadline = 8.0;

    std::optional<bool> copy() {
        std::optional<bool> arrived;
        bridge.copySelectionFromFrontmostApp([&](bool a) { arrived = a; });
        waitUntil([&] { return arrived.has_value(); });
        return arrived;
    }

    QtMainLoop loop;
    X11Pasteboard pasteboard{loop};
    PasteboardIO io{pasteboard};
    EwmhWorkspace workspace;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    StandInEditBeforePaste editor;
    SimUserDefaults defaults;
    LoopNotificationCenter notifications{loop};
    CorvaneAchievementStore achievements{defaults, notifications, loop};
    std::optional<RunningApplication> remembered;
    std::optional<AccessibilityElement> element;

    // Runs right after each of the engine's writes, before the paste goes on.
    std::function<void()> afterWrite;

    PasteEngine engine{
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        [this] {
            auto hooks = testing::desktopPasteEngineHooks(io, remembered, element);
            hooks.writeClipToPasteboard = [this](const std::vector<PasteboardItem>& items,
                                                 const std::string& text) {
                auto written = io.writeClipToPasteboard(items, text);
                if (afterWrite) afterWrite();
                return written;
            };
            return hooks;
        }()};
    CopyBridge bridge{
        CopyBridge::Ports{loop, pasteboard, workspace, accessibility, keyEvents},
        CopyBridge::Hooks{.lastFocusedApplication = [this] { return remembered; },
                          .lastFocusedElement = [this] { return element; },
                          .selectionReadWithoutCopy =
                              [this](std::function<void(std::optional<std::string>)> then) {
                                  auto selected = accessibility.readSelectedText(*element);
                                  then(selected ? std::optional<std::string>(selected->text) : std::nullopt);
                              },
                          .suspendHotKeys = nullptr},
        // A starved machine may answer the copy chord later than a user's would; a copy
        // that brings nothing waits this out, so it stays well under the tests' own wait.
        kCopyLookDeadline};
};

TEST_F(PasteRoadTest, TextAndRichClipsArriveInTheLineEditAndAnImageIsOfferedAsPng) {
    struct Case {
        const char* what;
        PasteClip clip;
        std::string expectedText;
        std::string expectedFormat;
    };
    const Case cases[] = {
        {"text clip", PasteClip{Uuid::random(), "pasted text", {}, std::nullopt}, "pasted text",
         "text/plain"},
        {"rich clip",
         PasteClip{Uuid::random(),
                   "rich text",
                   {itemOf({{PasteboardType::Html, "<b>rich text</b>"}})},
                   std::nullopt},
         "rich text", "text/html"},
        {"image clip",
         PasteClip{Uuid::random(),
                   "",
                   {itemOf({{PasteboardType::Png, "\x89PNG fake"}})},
                   SharedBytes(bytesFromString("\x89PNG fake"))},
         "", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto helper = showHelper(HelperWindowOptions(c.what, "before"));
        EXPECT_EQ(paste(c.clip, false), PasteOutcome::pasted);
        EXPECT_TRUE(waitUntil([&] { return helper->received() == "ctrl+v\n"; })) << helper->received();
        EXPECT_TRUE(waitUntil([&] { return !helper->formatsAtPaste().empty(); }));
        EXPECT_NE(helper->formatsAtPaste().find(c.expectedFormat), std::string::npos)
            << helper->formatsAtPaste();
        if (!c.expectedText.empty()) {
            EXPECT_TRUE(waitUntil([&] { return helper->text() == c.expectedText; })) << helper->text();
        }
    }
}

TEST_F(PasteRoadTest, AKeepClipboardPasteReachesTheWindowAndTheOriginalComesBack) {
    auto helper = showHelper(HelperWindowOptions("keep clipboard", "before"));
    copyElsewhere("the user's own copy");
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == "the user's own copy"; }));
    EXPECT_EQ(paste(PasteClip{Uuid::random(), "kept paste", {}, std::nullopt}, true), PasteOutcome::pasted);
    EXPECT_TRUE(waitUntil([&] { return helper->text() == "kept paste"; })) << helper->text();
    // The target's fetch of the paste lets the restore run well before the two-second deadline.
    bool settled = false;
    engine.whenPasteSettled([&] { settled = true; });
    EXPECT_TRUE(waitUntil([&] { return settled; }));
    EXPECT_EQ(clipboardText(), "the user's own copy");
}

// A program that takes the clipboard back the moment it loses it gets no paste chord sent to the window in
// front: the chord would paste its content. The paste goes on only once the claim has reached the server,
// as when that program is served before us, so the test holds whatever the machine's load; the window
// then gets nothing. Once nobody takes it back, the same paste gets its chord.
TEST_F(PasteRoadTest, AClipboardTakenStraightBackGetsNoPasteChord) {
    auto helper = showHelper(HelperWindowOptions("reclaimed clipboard", "before"));
    auto reclaimer = std::make_unique<testing::TestOwner>(
        std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", "reclaimed"}},
        testing::TestOwner::Behaviour{.reclaims = true});
    ASSERT_TRUE(reclaimer->owns());
    for (const bool keepClipboard : {false, true}) {
        SCOPED_TRACE(keepClipboard ? "keeping the clipboard" : "a paste");
        const int reclaimsBefore = reclaimer->reclaims();
        afterWrite = [&] {
            // Not the event loop: nothing of the paste may run before the clipboard is taken back.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (reclaimer->reclaims() == reclaimsBefore && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // Taken back before the write was confirmed (the program served between our claim and our look at
        // the owner, as a busy machine may order them), the write counts as not done; after it, as written
        // without its chord. Either way nothing is pasted.
        EXPECT_NE(paste(PasteClip{Uuid::random(), "pasted", {}, std::nullopt}, keepClipboard),
                  PasteOutcome::pasted);
        EXPECT_EQ(reclaimer->reclaims(), reclaimsBefore + 1);
        EXPECT_EQ(clipboardText(), "reclaimed");
    }
    afterWrite = nullptr;
    // Long enough for a chord to have arrived.
    waitUntil([] { return false; }, 0.5);
    EXPECT_EQ(helper->received(), "");
    EXPECT_EQ(helper->text(), "before");
    EXPECT_EQ(achievements.snapshot().pastes, 0);

    reclaimer.reset();
    EXPECT_EQ(paste(PasteClip{Uuid::random(), "pasted", {}, std::nullopt}, false), PasteOutcome::pasted);
    EXPECT_TRUE(waitUntil([&] { return helper->received() == "ctrl+v\n"; })) << helper->received();
    EXPECT_TRUE(waitUntil([&] { return helper->text() == "pasted"; })) << helper->text();
}

TEST_F(PasteRoadTest, TerminalsGetTheirPasteChordButNoCopyChordAndTheXtermFamilyNoChordAtAll) {
    {
        // Another terminal's PRIMARY is no selection of it: without the accessibility bus nothing is
        // copied.
        copyElsewhere("before the copy");
        ASSERT_TRUE(waitUntil([&] { return clipboardText() == "before the copy"; }));
        HelperWindowOptions options("terminal", "echo selected");
        options.windowClass = "Gnome-terminal";
        options.actsAsTerminal = true;
        options.ownsPrimary = true;
        auto helper = showHelper(options);
        EXPECT_EQ(copy(), false);
        EXPECT_EQ(clipboardText(), "before the copy");
        EXPECT_EQ(paste(PasteClip{Uuid::random(), "ls", {}, std::nullopt}, false), PasteOutcome::pasted);
        EXPECT_TRUE(waitUntil([&] { return helper->received() == "ctrl+shift+v\n"; })) << helper->received();
    }
    {
        HelperWindowOptions options("xterm family", "selected in xterm");
        options.windowClass = "XTerm";
        options.actsAsTerminal = true;
        options.ownsPrimary = true;
        auto helper = showHelper(options);
        // Its selection is its PRIMARY, by convention.
        EXPECT_EQ(copy(), true);
        EXPECT_EQ(clipboardText(), "selected in xterm");
        EXPECT_EQ(paste(PasteClip{Uuid::random(), "ls", {}, std::nullopt}, false), PasteOutcome::written);
        EXPECT_EQ(clipboardText(), "ls");
        // Keeping the clipboard: no chord went, so the clip stays to paste by hand.
        copyElsewhere("the user's own copy");
        ASSERT_TRUE(waitUntil([&] { return clipboardText() == "the user's own copy"; }));
        EXPECT_EQ(paste(PasteClip{Uuid::random(), "kept ls", {}, std::nullopt}, true), PasteOutcome::written);
        bool settled = false;
        engine.whenPasteSettled([&] { settled = true; });
        EXPECT_TRUE(settled);
        waitUntil([] { return false; }, 1.0);
        EXPECT_EQ(clipboardText(), "kept ls");
        EXPECT_EQ(helper->received(), "");
        EXPECT_EQ(helper->bytesReceived(), "");
    }
}

TEST_F(PasteRoadTest, TheCopyBridgeCopiesTheSelectionAndReportsNothingWhenNothingIsSelected) {
    {
        auto helper = showHelper(HelperWindowOptions("selection", "selected words"));
        EXPECT_EQ(copy(), true);
        EXPECT_EQ(clipboardText(), "selected words");
        EXPECT_EQ(helper->received(), "ctrl+c\n");
    }
    {
        auto helper = showHelper(HelperWindowOptions("no selection", ""));
        EXPECT_EQ(copy(), false);
    }
}

TEST_F(PasteRoadTest, AModifierHeldAcrossAPasteIsNotLeftDownOnceTheUserLetsGo) {
    auto helper = showHelper(HelperWindowOptions("held super", "before"));
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "super"}), 0);
    EXPECT_EQ(paste(PasteClip{Uuid::random(), "with super", {}, std::nullopt}, false), PasteOutcome::pasted);
    EXPECT_TRUE(waitUntil([&] { return helper->text() == "with super"; })) << helper->text();
    ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "super"}), 0);
    EXPECT_TRUE(waitUntil([] { return !anyKeyDown(); }));
}

}  // namespace
}  // namespace corvane
