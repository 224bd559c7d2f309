// The hot keys of the running corvane on the desktop: a quick-paste key pastes a visible clip into the
// window in front, a hot key without a real modifier is refused and its letter still types, a
// combination another client holds leaves only that hot key inactive, and over a terminal of the xterm
// family the picked clip stays on the clipboard to paste by hand.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <functional>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tk_entry_window.h"
#include "tool_runs.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "second_keyboard.h"
#include "selection_test_owner.h"

namespace corvane {
namespace {

using testing::clipboardText;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::typeKey;
using testing::waitUntil;

TEST(HotKeysEndToEnd, QuickPasteRefusalsAndATakenCombination) {
    testing::ensureQApplication();
    // Another client holds Ctrl+Shift+X, the layout conversion's default.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XStringToKeysym("x")), ControlMask | ShiftMask,
             DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    CorvaneSession session;
    // A hand-edited open-menu hot key with no modifier at all: {"key":"v","modifiersRawValue":0}.
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "openMenuHotKey": {"type": "data", "value": "eyJrZXkiOiJ2IiwibW9kaWZpZXJzUmF3VmFsdWUiOjB9"}
    })"));
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    EXPECT_NE(log().find("[Corvane HotKey] notice: refused id=1: a global hot key needs Super, Ctrl or Alt"),
              std::string::npos);
    EXPECT_NE(log().find("[Corvane HotKey] error: registration failed id=6 status=10"), std::string::npos);

    for (const char* text : {"alpha", "beta"}) {
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(session.waitForHistoryText(text));
    }
    HelperWindow helper(HelperWindowOptions("quick paste target", "before"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    // The second visible clip is the older copy.
    ASSERT_TRUE(typeKey("ctrl+super+2"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "alpha"; })) << helper.text();
    // The bare letter was not taken from the desktop.
    ASSERT_TRUE(typeKey("v"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "alphav"; })) << helper.text();
    XCloseDisplay(other);
    EXPECT_EQ(session.terminate(), 0);
}

std::string clipboardOutput(const QStringList& extra) {
    QProcess xclip;
    xclip.start("xclip", QStringList{"-o", "-selection", "clipboard"} + extra);
    waitUntil([&] { return xclip.state() == QProcess::NotRunning; });
    return xclip.readAllStandardOutput().toStdString();
}

bool offersHtml() {
    return clipboardOutput({"-t", "TARGETS"}).find("text/html") != std::string::npos;
}

TEST(HotKeysEndToEnd, PlainPasteAndQuickPasteWithAltGiveTheClipboardBack) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("older clip"));
    ASSERT_TRUE(session.waitForHistoryText("older clip"));
    // Rich text with its plain form, offered by this process as a rich editor would.
    auto* rich = new QMimeData;
    rich->setHtml("<b>plain words</b>");
    rich->setText("plain words");
    QGuiApplication::clipboard()->setMimeData(rich);
    ASSERT_TRUE(session.waitForHistoryText("plain words"));

    HelperWindow helper(HelperWindowOptions("plain paste target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "plain words"; })) << helper.text();
    EXPECT_TRUE(waitUntil(offersHtml));

    // The second visible clip, with Alt: pasted, and the rich clipboard comes back afterwards.
    ASSERT_TRUE(typeKey("ctrl+super+alt+2"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "plain wordsolder clip"; })) << helper.text();
    EXPECT_TRUE(waitUntil([&] { return offersHtml() && clipboardOutput({}) == "plain words"; }))
        << clipboardOutput({});
    EXPECT_EQ(session.terminate(), 0);
}

// An xterm takes no paste chord (Ctrl+V and Ctrl+Shift+V are control characters there): the keep-clipboard
// quick paste and the plain paste send it nothing and leave their clip on the clipboard, where a second
// later it still is.
TEST(HotKeysEndToEnd, OverAnXtermTheKeptAndThePlainClipsStayOnTheClipboard) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    const auto notTaken = [&] {
        return testing::occurrences(
            log(),
            "[Corvane Paste] notice: the window in front takes no paste chord; the content "
            "stays on the clipboard");
    };
    for (const char* text : {"alpha", "beta"}) {
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(session.waitForHistoryText(text));
    }
    HelperWindowOptions options("xterm", "");
    options.windowClass = "XTerm";
    options.actsAsTerminal = true;
    HelperWindow xterm(options);
    ASSERT_TRUE(waitUntil([&] { return xterm.isReady() && xterm.hasFocused(); }));

    // The second visible clip, with Alt (keep the clipboard).
    ASSERT_TRUE(typeKey("ctrl+super+alt+2"));
    ASSERT_TRUE(waitUntil([&] { return notTaken() == 1; })) << log();
    // A second, with this process still answering for the clipboard it owns.
    waitUntil([] { return false; }, 1.0);
    EXPECT_EQ(clipboardText(), "alpha");

    // The plain paste of a rich clipboard: its plain text stays, without the rich form.
    auto* rich = new QMimeData;
    rich->setHtml("<b>plain words</b>");
    rich->setText("plain words");
    QGuiApplication::clipboard()->setMimeData(rich);
    ASSERT_TRUE(session.waitForHistoryText("plain words"));
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    ASSERT_TRUE(waitUntil([&] { return notTaken() == 2; })) << log();
    waitUntil([] { return false; }, 1.0);
    EXPECT_EQ(clipboardText(), "plain words");
    EXPECT_FALSE(offersHtml());

    EXPECT_EQ(xterm.bytesReceived(), "");
    EXPECT_EQ(xterm.received(), "");
    EXPECT_EQ(xterm.text(), "");
    EXPECT_EQ(session.terminate(), 0);
}

// Tk takes its paste from Ctrl+V alone. The plain-paste hot key pastes the clipboard's plain text into a
// focused Tk entry as the quick-paste keys do, with a plain and with a rich clipboard, time after time.
TEST(HotKeysEndToEnd, PlainPasteReachesATkEntry) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    testing::TkEntryWindow entry("tk plain paste target");
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    // The plain paste gives the clipboard back a moment after the chord; the next copy waits for that,
    // as a copy made at the same instant may lose the clipboard to it.
    std::size_t givenBack = 0;
    const auto waitForGiveBack = [&] {
        ++givenBack;
        return waitUntil(
            [&] {
                return testing::occurrences(readWholeFile(session.logFile()).value_or(""),
                                            "[Corvane Paste] notice: the clipboard is given back") >=
                       givenBack;
            },
            10);
    };
    std::string expected;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::string plain = "only plain 7" + std::to_string(run);
        ASSERT_TRUE(copyWithXclip(plain));
        ASSERT_TRUE(session.waitForHistoryText(plain));
        ASSERT_TRUE(typeKey("ctrl+shift+v"));
        expected += plain;
        EXPECT_TRUE(waitUntil([&] { return entry.text() == expected; })) << entry.text() << "\n"
                                                                         << entry.keys();
        ASSERT_TRUE(waitForGiveBack());

        // A rich copy made now, as an application copies on the user's key press: a copy stamped with an
        // older time than the clipboard's last owner would be refused by the server.
        const std::string words = "rich words " + std::to_string(run);
        testing::TestOwner rich(
            {{"TARGETS", {}}, {"UTF8_STRING", words}, {"text/html", "<b>" + words + "</b>"}});
        ASSERT_TRUE(rich.owns());
        ASSERT_TRUE(session.waitForHistoryText(words));
        ASSERT_TRUE(typeKey("ctrl+shift+v"));
        expected += words;
        EXPECT_TRUE(waitUntil([&] { return entry.text() == expected; })) << entry.text() << "\n"
                                                                         << entry.keys();
        ASSERT_TRUE(waitForGiveBack());
    }
    // The newest clip through its quick-paste key, into the same entry.
    ASSERT_TRUE(typeKey("ctrl+super+1"));
    expected += "rich words 3";
    EXPECT_TRUE(waitUntil([&] { return entry.text() == expected; })) << entry.text();
    EXPECT_EQ(session.terminate(), 0);
}

// A user's hands are slower than the paste: Ctrl and Shift of the hot key are still held on the user's
// own keyboard when the chord goes. Tk reads a V with Shift as no paste, so the chord must arrive as
// Ctrl+V alone all the same.
TEST(HotKeysEndToEnd, PlainPasteReachesTkWhileTheHotKeysModifiersAreStillHeld) {
    testing::ensureQApplication();
    testing::SecondKeyboard keyboard;
    ASSERT_TRUE(keyboard.isReady());
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    testing::TkEntryWindow entry("tk held keys");
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    ASSERT_TRUE(copyWithXclip("held plain"));
    ASSERT_TRUE(session.waitForHistoryText("held plain"));

    keyboard.key("Control_L", true);
    keyboard.key("Shift_L", true);
    keyboard.key("v", true);
    keyboard.key("v", false);
    EXPECT_TRUE(waitUntil([&] { return entry.text() == "held plain"; })) << entry.text() << "\n"
                                                                         << entry.keys();
    keyboard.key("Shift_L", false);
    keyboard.key("Control_L", false);

    // The quick-paste key held the same way.
    keyboard.key("Control_L", true);
    keyboard.key("Super_L", true);
    keyboard.key("1", true);
    keyboard.key("1", false);
    EXPECT_TRUE(waitUntil([&] { return entry.text() == "held plainheld plain"; })) << entry.text();
    keyboard.key("Control_L", false);
    keyboard.key("Super_L", false);
    EXPECT_EQ(session.terminate(), 0);
}

// A hand holds a hot key for a moment: when its paste or copy is ready, the hot key's own V or C is still
// down, and a window never hears a press of a key that is already down. Each hot key whose key is its
// chord's own is pressed, held and let go, on the core XTest keyboard (as xdotool holds keys) and on a
// keyboard of its own (as a user's keyboard does): the chord arrives every time, into a Tk entry and a
// Qt line edit.
struct HeldKeyboard {
    const char* name;
    std::function<void(const char* key, bool down)> key;
};

void holdChord(const HeldKeyboard& keyboard, const std::vector<const char*>& keys, double seconds) {
    for (const char* key : keys) keyboard.key(key, true);
    waitUntil([] { return false; }, seconds);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) keyboard.key(*it, false);
}

TEST(HotKeysEndToEnd, HotKeysHeldAsAHandHoldsThemStillReachTheWindow) {
    testing::ensureQApplication();
    testing::SecondKeyboard second;
    ASSERT_TRUE(second.isReady());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const HeldKeyboard keyboards[] = {
        {"core XTest keyboard",
         [display](const char* key, bool down) {
             XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), down ? True : False,
                               CurrentTime);
             XSync(display, False);
         }},
        {"a keyboard of its own", [&second](const char* key, bool down) { second.key(key, down); }},
    };

    CorvaneSession session;
    // The plain paste on its default Ctrl+Shift+V; the append on a user's own Super+Shift+C.
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "appendSelectionHotKey": {"type": "data", "value": "eyJrZXkiOiJjIiwibW9kaWZpZXJzUmF3VmFsdWUiOjExNzk2NDh9"}
    })"));
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    const auto givenBack = [&] {
        return testing::occurrences(log(), "[Corvane Paste] notice: the clipboard is given back");
    };
    ASSERT_TRUE(copyWithXclip("held"));
    ASSERT_TRUE(session.waitForHistoryText("held"));

    // The plain paste, held, into a Tk entry and a Qt line edit.
    testing::TkEntryWindow entry("tk held hot keys");
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    std::string expected;
    for (const auto& keyboard : keyboards) {
        for (const double hold : {0.15, 0.3}) {
            SCOPED_TRACE(std::string(keyboard.name) + ", held " + std::to_string(hold) + " s");
            const auto before = givenBack();
            holdChord(keyboard, {"Control_L", "Shift_L", "v"}, hold);
            expected += "held";
            EXPECT_TRUE(waitUntil([&] { return entry.text() == expected; })) << entry.text() << "\n"
                                                                             << entry.keys();
            ASSERT_TRUE(waitUntil([&] { return givenBack() > before; }, 10));
        }
    }
    HelperWindow helper(HelperWindowOptions("held hot keys", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    expected.clear();
    for (const auto& keyboard : keyboards) {
        for (const double hold : {0.15, 0.3}) {
            SCOPED_TRACE(std::string(keyboard.name) + ", held " + std::to_string(hold) + " s");
            const auto before = givenBack();
            holdChord(keyboard, {"Control_L", "Shift_L", "v"}, hold);
            expected += "held";
            EXPECT_TRUE(waitUntil([&] { return helper.text() == expected; })) << helper.text();
            ASSERT_TRUE(waitUntil([&] { return givenBack() > before; }, 10));
        }
    }

    // The append on C copies the line edit's selection with the copy chord's C while that C is held.
    for (const auto& keyboard : keyboards) {
        SCOPED_TRACE(keyboard.name);
        ASSERT_TRUE(copyWithXclip("first"));
        ASSERT_TRUE(session.waitForHistoryText("first"));
        ASSERT_TRUE(typeKey("ctrl+a"));
        holdChord(keyboard, {"Super_L", "Shift_L", "c"}, 0.3);
        const std::string joined = "first " + expected;
        EXPECT_TRUE(waitUntil([&] { return clipboardText() == joined; })) << clipboardText();
        EXPECT_TRUE(session.waitForHistoryText(joined));
    }
    EXPECT_EQ(log().find("still held down"), std::string::npos) << log();
    XCloseDisplay(display);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
