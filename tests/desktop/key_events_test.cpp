// The copy chord through XTest, received by a window of another process: a plain window gets Ctrl+C, a
// terminal emulator Ctrl+Shift+C, and the copied selection can then be read from the CLIPBOARD.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <string>

#include "corvane_session.h"
#include "helper_window.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/xtest_key_events.h"
#include "qt_app_fixture.h"
#include "tk_entry_window.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "second_keyboard.h"

namespace corvane {
namespace {

using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::waitUntil;

// The CLIPBOARD's text as `xclip -o` reads it, run while our event loop keeps going.
std::string clipboardText() {
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    waitUntil([&] { return xclip.state() == QProcess::NotRunning; });
    return xclip.readAllStandardOutput().toStdString();
}

// Waits until the helper's window is in front and its line edit has the keyboard focus.
bool waitForFront(EwmhWorkspace& workspace, const HelperWindow& helper) {
    return waitUntil([&] {
        auto front = workspace.frontmostApplication();
        return front && front->processIdentifier == helper.pid() && helper.hasFocused();
    });
}

TEST(TerminalWindowClass, CommonTerminalEmulatorsAreRecognisedByEitherPartOfTheirClass) {
    using Kind = XTestKeyEvents::WindowKind;
    struct Case {
        const char* instance;
        const char* className;
        Kind kind;
    };
    const Case cases[] = {
        {"xterm", "XTerm", Kind::xtermFamily},
        {"lxterm", "XTerm", Kind::xtermFamily},
        {"urxvt", "URxvt", Kind::xtermFamily},
        {"", "rxvt-unicode", Kind::xtermFamily},
        {"aterm", "", Kind::xtermFamily},
        {"Eterm", "Eterm", Kind::xtermFamily},
        {"gnome-terminal-server", "Gnome-terminal", Kind::terminal},
        {"konsole", "konsole", Kind::terminal},
        {"kitty", "kitty", Kind::terminal},
        {"Alacritty", "Alacritty", Kind::terminal},
        {"", "org.wezfurlong.wezterm", Kind::terminal},
        {"xfce4-terminal", "Xfce4-terminal", Kind::terminal},
        {"gedit", "Gedit", Kind::ordinary},
        {"firefox", "firefox", Kind::ordinary},
        {"terminal-notes", "TerminalNotes", Kind::ordinary},
        {"", "", Kind::ordinary},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XTestKeyEvents::windowKindOfClass(c.instance, c.className), c.kind) << c.className;
        EXPECT_EQ(XTestKeyEvents::isTerminalWindowClass(c.instance, c.className), c.kind != Kind::ordinary);
    }
}

class KeyEventsTest : public ::testing::Test {
  protected:
    KeyEventsTest() { testing::ensureQApplication(); }

    EwmhWorkspace workspace;
    XTestKeyEvents keyEvents;
};

TEST_F(KeyEventsTest, TheCopyChordCopiesTheSelectionOfTheWindowInFront) {
    struct Case {
        const char* what;
        std::string windowClass;
        bool actsAsTerminal;
        const char* expectedChord;
    };
    const Case cases[] = {
        {"plain window", "", false, "ctrl+c\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string text = "selected in the " + std::string(c.what) + " " + std::to_string(++round);
        HelperWindowOptions options(c.what, text);
        options.windowClass = c.windowClass;
        options.actsAsTerminal = c.actsAsTerminal;
        HelperWindow helper(options);
        ASSERT_TRUE(waitForFront(workspace, helper)) << c.what;

        ASSERT_EQ(keyEvents.postChord(StandardChord::copy), ChordResult::posted) << c.what;
        EXPECT_TRUE(waitUntil([&] { return !helper.received().empty(); })) << c.what;
        EXPECT_EQ(helper.received(), c.expectedChord) << c.what;
        std::string copied;
        EXPECT_TRUE(waitUntil([&] {
            copied = clipboardText();
            return copied == text;
        })) << c.what
            << ": " << copied;
    }
}

// Leaves the keyboard focus on the root window, as a window of ours that held it leaves it when it goes.
void dropKeyboardFocus() {
    Display* display = XOpenDisplay(nullptr);
    XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

// The keyboard handed back to another process's window arrives there: a Qt window, which takes the focus
// and asks for WM_TAKE_FOCUS, and a Tk window, which only takes it. A window that is gone takes nothing.
TEST_F(KeyEventsTest, TheKeyboardFocusHandedToAWindowArrivesThere) {
    const auto handBack = [&](const char* what, const std::function<bool()>& ready) {
        SCOPED_TRACE(what);
        std::optional<RunningApplication> front;
        ASSERT_TRUE(waitUntil([&] {
            front = workspace.frontmostApplication();
            return ready() && front && front->windowId != 0 && keyEvents.isKeyboardFocusIn(front->windowId);
        }));
        dropKeyboardFocus();
        EXPECT_FALSE(keyEvents.isKeyboardFocusIn(front->windowId));
        ASSERT_TRUE(keyEvents.giveKeyboardFocus(front->windowId));
        EXPECT_TRUE(waitUntil([&] { return keyEvents.isKeyboardFocusIn(front->windowId); }));
    };
    std::uint64_t gone = 0;
    {
        HelperWindow helper(HelperWindowOptions("focus target", ""));
        handBack("Qt window", [&] { return helper.hasFocused(); });
        gone = workspace.frontmostApplication()->windowId;
    }
    {
        testing::TkEntryWindow tk("focus target");
        handBack("Tk window", [&] { return tk.isReady(); });
    }
    EXPECT_FALSE(keyEvents.giveKeyboardFocus(gone));
}

// Whether the left Shift key is down on the server, asked on a connection of the test's own.
bool shiftIsDown() {
    Display* display = XOpenDisplay(nullptr);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const ::KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XCloseDisplay(display);
    return (keys[shift / 8] & (1 << (shift % 8))) != 0;
}

// A key typed down by another program is held by no physical keyboard (the test server's own keyboard
// holds nothing): the chord lifts it and leaves it up, so nothing stays down that no one holds.
TEST_F(KeyEventsTest, AModifierNoPhysicalKeyboardHoldsIsLiftedForTheChordAndNotPressedAgain) {
    HelperWindow helper(HelperWindowOptions("held shift", "with shift held"));
    ASSERT_TRUE(waitForFront(workspace, helper));
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "shift"}), 0);
    ASSERT_TRUE(shiftIsDown());
    EXPECT_EQ(keyEvents.postChord(StandardChord::copy), ChordResult::posted);
    EXPECT_FALSE(shiftIsDown());
    EXPECT_TRUE(waitUntil([&] { return !helper.received().empty(); }));
    ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "shift"}), 0);
    EXPECT_EQ(helper.received(), "ctrl+c\n");
}

// Each chord's own key reads as down exactly while some keyboard holds it, another program's synthetic
// one or a keyboard of its own, and a key of another chord or none at all leaves both chords free.
TEST_F(KeyEventsTest, AChordsKeyReadsAsDownWhileAnyKeyboardHoldsIt) {
    testing::SecondKeyboard second;
    ASSERT_TRUE(second.isReady());
    struct Case {
        const char* key;
        bool second;
        bool pasteDown;
        bool copyDown;
    };
    const Case cases[] = {
        {"v", false, true, false}, {"v", true, true, false},   {"c", false, false, true},
        {"c", true, false, true},  {"x", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.second ? " on a keyboard of its own" : " through xdotool"));
        const auto hold = [&](bool down) {
            if (c.second) {
                second.key(c.key, down);
            } else {
                ASSERT_EQ(QProcess::execute("xdotool", {down ? "keydown" : "keyup", c.key}), 0);
            }
        };
        // The server takes a synthetic key from its event queue a moment after the request.
        const auto reads = [&](bool paste, bool copy) {
            return waitUntil([&] {
                return keyEvents.isChordKeyDown(StandardChord::paste) == paste &&
                       keyEvents.isChordKeyDown(StandardChord::copy) == copy;
            });
        };
        hold(true);
        // A key of no chord gives nothing to wait for: it has its moment to arrive all the same.
        if (!c.pasteDown && !c.copyDown) waitUntil([] { return false; }, 0.2);
        EXPECT_TRUE(reads(c.pasteDown, c.copyDown));
        hold(false);
        EXPECT_TRUE(reads(false, false));
    }
}

}  // namespace
}  // namespace corvane
