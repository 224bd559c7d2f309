// The append hot key of the running corvane on the desktop: the selection of the window in front, read
// through the accessibility bus of a private D-Bus session or copied with a checked Ctrl+C, is joined to
// the clipboard's text and recorded once; text that is no longer highlighted is never appended, though
// the window still owns PRIMARY; nothing is written without a selection, a concealed secret is never
// joined, a write the X server refuses leaves the clipboard as it was, and a megabyte of clipboard text
// keeps corvane answering.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <chrono>
#include <memory>
#include <string>

#include "accessibility_bus.h"
#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "gtk_entry_window.h"
#include "helper_window.h"
#include "process_stats.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"

// Xlib's macros must not meet the Qt headers above.
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::clipboardText;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::occurrences;
using testing::typeKey;
using testing::waitUntil;

std::string xdotoolOutput(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    waitUntil([&] { return xdotool.state() == QProcess::NotRunning; });
    return xdotool.readAllStandardOutput().toStdString();
}

// The shown confirmation's window, empty while there is none.
std::string confirmationWindow() {
    const std::string found =
        xdotoolOutput({"search", "--onlyvisible", "--name", "Corvane append confirmation"});
    return found.substr(0, found.find('\n'));
}

constexpr const char* kCaptured = "[Corvane AppendCopy] notice: captured selection through Accessibility";
constexpr const char* kFromPrimary =
    "[Corvane AppendCopy] notice: captured selection from the terminal's PRIMARY selection";
constexpr const char* kFallback = "[Corvane AppendCopy] notice: falling back to a synthetic Command-C";
constexpr const char* kFailed = "[Corvane AppendCopy] error: failed: selection did not reach the pasteboard";

struct AppendFixture : ::testing::Test {
    void SetUp() override {
        testing::ensureQApplication();
        if (onTheBus()) {
            bus = std::make_unique<testing::AccessibilityBus>();
            ASSERT_TRUE(bus->isUp()) << bus->whyNot();
        }
        ASSERT_TRUE(session.start());
    }
    // Whether the test's session has the accessibility bus up, started before corvane and the windows.
    virtual bool onTheBus() const { return false; }
    std::string log() const { return readWholeFile(session.logFile()).value_or(""); }
    std::string history() const { return readWholeFile(session.historyFile()).value_or(""); }

    // The issue's steps in a Qt line edit: "second  part" selected, then nothing highlighted (End,
    // Shift+Home, End), so that the window still owns PRIMARY with the old selection; the append finds
    // nothing. Then Shift+Home selects the text again, and the append takes it.
    void deselectedTextIsNotAppendedButARealSelectionIs(const char* realRoad) {
        ASSERT_TRUE(copyWithXclip("first part"));
        ASSERT_TRUE(session.waitForHistoryText("first part"));
        HelperWindow helper(HelperWindowOptions("append source", "second  part"));
        ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
        for (const char* key : {"End", "shift+Home", "End"}) ASSERT_TRUE(typeKey(key));
        ASSERT_EQ(testing::run("xclip", {"-o", "-selection", "primary"}), "second  part");

        ASSERT_TRUE(typeKey("super+shift+a"));
        EXPECT_TRUE(waitUntil([&] { return occurrences(log(), kFailed) == 1; })) << log();
        EXPECT_EQ(clipboardText(), "first part");
        EXPECT_EQ(log().find(kCaptured), std::string::npos) << log();
        EXPECT_EQ(log().find("appended"), std::string::npos) << log();

        ASSERT_TRUE(typeKey("shift+Home"));
        ASSERT_TRUE(typeKey("super+shift+a"));
        EXPECT_TRUE(waitUntil([] { return clipboardText() == "first part second part"; })) << clipboardText();
        EXPECT_TRUE(session.waitForHistoryText("first part second part"));
        EXPECT_NE(log().find(realRoad), std::string::npos) << log();
        EXPECT_EQ(occurrences(log(), kFailed), 1u) << log();
        EXPECT_EQ(session.terminate(), 0);
    }

    std::unique_ptr<testing::AccessibilityBus> bus;
    CorvaneSession session;
};

struct AppendOnTheBus : AppendFixture {
    bool onTheBus() const override { return true; }
};

TEST_F(AppendOnTheBus, TheSelectionIsJoinedToTheClipboardAndRecordedOnce) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindowOptions options("append source", "second  part");
    HelperWindow helper(options);
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(typeKey("super+shift+a"));
    const auto pressed = std::chrono::steady_clock::now();
    // The confirmation shows centred on the screen, then goes by itself a little over a second later.
    ASSERT_TRUE(waitUntil([] { return !confirmationWindow().empty(); }));
    const std::string geometry =
        xdotoolOutput({"getwindowgeometry", "--shell", QString::fromStdString(confirmationWindow())});
    const auto value = [&](const std::string& key) {
        const auto at = geometry.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + key.size() + 1));
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(value("WIDTH"), 410) << geometry;
    EXPECT_NEAR(value("X") + value("WIDTH") / 2.0, screen.center().x(), 2) << geometry;
    EXPECT_NEAR(value("Y") + value("HEIGHT") / 2.0, screen.center().y(), 40) << geometry;
    EXPECT_TRUE(waitUntil([] { return confirmationWindow().empty(); }));
    EXPECT_GT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(1150));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "first part second part"; })) << clipboardText();
    EXPECT_TRUE(session.waitForHistoryText("first part second part"));
    EXPECT_TRUE(waitUntil([&] {
        return log().find("[Corvane AppendCopy] notice: appended 11 characters") != std::string::npos;
    })) << log();
    EXPECT_EQ(occurrences(history(), "\"first part second part\""), 1u);
    EXPECT_NE(log().find("[Corvane AppendCopy] notice: hotkey received"), std::string::npos);
    EXPECT_NE(log().find(kCaptured), std::string::npos);
    EXPECT_EQ(session.terminate(), 0);
}

// A GTK entry in front, its text highlighted, the append pressed again and again: each append joins it
// and is recorded, and corvane goes on answering: its menu hot key opens the menu and SIGTERM ends it in
// order. (GTK's accessibility bridge sends its notices while corvane reads; a read made from inside the
// handling of one of them used to wait for itself for good.)
TEST_F(AppendOnTheBus, AppendingAGtkEntrysSelectionAgainAndAgainLeavesCorvaneAnswering) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    testing::GtkEntryWindow entry("gtk append source", "gtk words");
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    std::string expected = "first part";
    for (std::size_t round = 1; round <= 3; ++round) {
        ASSERT_TRUE(typeKey("super+shift+a"));
        expected += " gtk words";
        EXPECT_TRUE(waitUntil([&] { return clipboardText() == expected; }))
            << round << ": " << clipboardText();
        EXPECT_TRUE(waitUntil([&] {
            return occurrences(log(), "[Corvane AppendCopy] notice: appended 9 characters") == round;
        })) << log();
    }
    EXPECT_EQ(occurrences(log(), kCaptured), 3u) << log();
    EXPECT_TRUE(session.waitForHistoryText(expected));
    ASSERT_TRUE(typeKey("super+shift+v"));
    EXPECT_TRUE(waitUntil([] { return testing::corvaneMenuIsOpen(); }));
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_EQ(session.terminate(), 0);
}

// A desktop whose accessibility bus comes up after corvane started: the next append finds it.
TEST(AppendEndToEnd, AnAccessibilityBusThatStartsAfterCorvaneIsRead) {
    testing::ensureQApplication();
    testing::AccessibilityBus bus(false);
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    bus.turnOn();
    ASSERT_TRUE(bus.isUp()) << bus.whyNot();
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindow helper(HelperWindowOptions("append source", "second part"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(typeKey("super+shift+a"));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "first part second part"; })) << clipboardText();
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    EXPECT_NE(log().find(kCaptured), std::string::npos) << log();
    EXPECT_EQ(session.terminate(), 0);
}

// Read through the accessibility bus: the line edit reports what it has highlighted now.
TEST_F(AppendOnTheBus, DeselectedTextIsNotAppendedButARealSelectionIs) {
    deselectedTextIsNotAppendedButARealSelectionIs(kCaptured);
}

// Without the bus, the checked Ctrl+C: a line edit without a highlight copies nothing.
TEST_F(AppendFixture, DeselectedTextIsNotAppendedButARealSelectionIsCopied) {
    deselectedTextIsNotAppendedButARealSelectionIs(kFallback);
}

// A terminal of the xterm family exposes nothing and takes no copy chord: its PRIMARY is read, and the
// log names that road.
TEST_F(AppendFixture, AnXtermFamilySelectionIsReadFromPrimaryAndLoggedSo) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindowOptions options("append terminal", "second  part");
    options.ownsPrimary = true;
    options.windowClass = "XTerm";
    HelperWindow helper(options);
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(typeKey("super+shift+a"));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "first part second part"; })) << clipboardText();
    EXPECT_TRUE(waitUntil([&] { return occurrences(log(), kFromPrimary) == 1; })) << log();
    EXPECT_EQ(log().find(kCaptured), std::string::npos) << log();
    EXPECT_EQ(session.terminate(), 0);
}

// Destroys the window that owns CLIPBOARD, as any X client may. Its owner can claim nothing with it
// from then on: the X server gives it no timestamp.
bool destroyClipboardOwnerWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    if (owner != None) XDestroyWindow(display, owner);
    XSync(display, False);
    XCloseDisplay(display);
    return owner != None;
}

// Corvane owns the clipboard after one append; once its window is gone, its next write is refused. The
// append then leaves the clipboard to the copy made since, records, counts and confirms nothing, and
// says why in one line.
TEST_F(AppendFixture, AnAppendWhoseWriteIsRefusedLeavesTheClipboardAsItWas) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindowOptions options("append terminal", "second  part");
    options.ownsPrimary = true;
    options.windowClass = "XTerm";
    HelperWindow helper(options);
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(typeKey("super+shift+a"));
    ASSERT_TRUE(waitUntil([] { return clipboardText() == "first part second part"; })) << clipboardText();
    ASSERT_TRUE(session.waitForHistoryText("first part second part"));
    ASSERT_TRUE(waitUntil([] { return confirmationWindow().empty(); }));

    ASSERT_TRUE(destroyClipboardOwnerWindow());
    ASSERT_TRUE(copyWithXclip("third part"));
    ASSERT_TRUE(session.waitForHistoryText("third part"));
    ASSERT_TRUE(typeKey("super+shift+a"));
    constexpr const char* kRefused =
        "[Corvane AppendCopy] error: failed: the clipboard could not be written: ";
    ASSERT_TRUE(waitUntil([&] { return occurrences(log(), kRefused) == 1; })) << log();
    EXPECT_TRUE(confirmationWindow().empty());
    EXPECT_EQ(clipboardText(), "third part");
    EXPECT_EQ(occurrences(log(), "[Corvane AppendCopy] notice: appended"), 1u) << log();
    EXPECT_EQ(occurrences(log(), kFromPrimary), 2u) << log();
    EXPECT_EQ(history().find("third part second part"), std::string::npos);
    EXPECT_EQ(session.terminate(), 0);
}

// A double click between two words selects the blank there; its copy is no selection, and what the
// clipboard held comes back in its place.
TEST_F(AppendFixture, ACopiedBlankGivesWayToWhatTheClipboardHeld) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindow helper(HelperWindowOptions("append source", " "));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(typeKey("super+shift+a"));
    EXPECT_TRUE(waitUntil([&] { return occurrences(log(), kFailed) == 1; })) << log();
    EXPECT_EQ(
        occurrences(
            log(),
            "[Corvane AppendCopy] notice: the copied blanks gave way to what the clipboard held before"),
        1u)
        << log();
    EXPECT_EQ(clipboardText(), "first part");
    EXPECT_EQ(log().find("appended"), std::string::npos) << log();
    EXPECT_EQ(session.terminate(), 0);
}

TEST_F(AppendFixture, WithNothingSelectedTheClipboardStays) {
    ASSERT_TRUE(copyWithXclip("first part"));
    ASSERT_TRUE(session.waitForHistoryText("first part"));
    HelperWindow helper(HelperWindowOptions("append source", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(typeKey("super+shift+a"));
    EXPECT_TRUE(waitUntil([&] {
        return log().find(
                   "[Corvane AppendCopy] error: failed: selection did not reach the "
                   "pasteboard") != std::string::npos;
    })) << log();
    EXPECT_EQ(clipboardText(), "first part");
    EXPECT_EQ(session.terminate(), 0);
}

// The confirmation of an append to a megabyte of text costs what a short one does: the append is done,
// and the menu hot key pressed then opens the menu (the confirmation, still shown, is no menu), each well
// within a bound only a runaway breaks.
TEST(AppendEndToEnd, AnAppendToAMegabyteClipboardLeavesTheMenuHotKeyQuick) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "translationEnabled": {"type": "bool", "value": false},
      "customMenuEnabled": {"type": "bool", "value": false}
    })"));
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    // Words of varying letters, some not ASCII: the kind of text no layout cache shortens.
    static const char* const kSyllables[] = {"ka", "lo", "mé", "ri", "tsu", "ön", "vax", "pe", "qui", "zy"};
    std::string big = "HEAD";
    for (unsigned state = 7; big.size() < 1024 * 1024;) {
        big += ' ';
        for (unsigned i = 0, n = 1 + state % 4; i < n; ++i) {
            state = state * 1103515245u + 12345u;
            big += kSyllables[(state >> 16) % std::size(kSyllables)];
        }
    }
    big += " TAIL";
    ASSERT_TRUE(copyWithXclip(big));
    // Read by Corvane before the test reads it too: xclip sends a text this long in pieces and, while
    // it does, drops every other request, so two readers at once leave one of them unanswered.
    ASSERT_TRUE(session.waitForHistoryText(big));
    ASSERT_EQ(clipboardText().size(), big.size());
    HelperWindow helper(HelperWindowOptions("append source", "appended words"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    // Corvane's processor time, which a busy machine does not change as it does the time on the clock.
    const auto corvaneTime = [&] { return testing::cpuSeconds(session.pid()).value_or(1e9); };
    ASSERT_TRUE(typeKey("super+shift+a"));
    const double appendPressed = corvaneTime();
    ASSERT_TRUE(waitUntil([&] {
        return log().find("[Corvane AppendCopy] notice: appended 14 characters") != std::string::npos;
    })) << log().substr(0, 4000);
    // Bounds only a runaway breaks, ten times the expected figures: the short-clipboard append takes
    // about half a second, most of it the copy's looks; the menu opens within a fifth of one. A history
    // entry of a megabyte worked on whole at each step took many seconds.
    EXPECT_LT(corvaneTime() - appendPressed, 5.0) << "s of processor time for the append";
    ASSERT_TRUE(typeKey("super+shift+v"));
    const double pressed = corvaneTime();
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuIsOpen(); }));
    EXPECT_LT(corvaneTime() - pressed, 2.0) << "s of processor time for the menu";

    ASSERT_TRUE(typeKey("Escape"));
    const std::string joined = clipboardText();
    EXPECT_EQ(joined.size(), big.size() + std::string(" appended words").size());
    EXPECT_EQ(joined.substr(joined.size() - 19), "TAIL appended words");
    EXPECT_EQ(session.terminate(), 0);
}

TEST_F(AppendFixture, AConcealedSecretIsNeverJoined) {
    // A password manager's copy: the secret with the hint that asks clipboard tools not to keep it.
    auto* secret = new QMimeData;
    secret->setText("hunter2");
    secret->setData("x-kde-passwordManagerHint", "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    HelperWindowOptions options("append source", "second  part");
    options.ownsPrimary = true;
    HelperWindow helper(options);
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(typeKey("super+shift+a"));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "second part"; })) << clipboardText();
    EXPECT_TRUE(session.waitForHistoryText("second part"));
    EXPECT_EQ(history().find("hunter2"), std::string::npos);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
