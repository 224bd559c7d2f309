// The layout-cycle hot key of the running corvane: a word typed in the wrong layout and selected in the
// window in front is replaced by its conversion, the X server's group follows, and only the conversion
// becomes a clip; with nothing selected the hot key changes nothing; layouts set while corvane runs are
// used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/files.h"
#include "base/json.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/XKBlib.h>

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::occurrences;
using testing::typeKey;
using testing::waitUntil;

int lockedGroup(Display* display) {
    XkbStateRec state{};
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.locked_group : -1;
}

TEST(KeyboardLayoutsEndToEnd, CycleHotKeyConvertsTheSelectionAndSwitchesTheGroup) {
    testing::ensureQApplication();
    ASSERT_EQ(std::system("setxkbmap -layout us,ru"), 0);
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);

    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };

    HelperWindow helper(HelperWindowOptions("layout target", "ghbdtn"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(typeKey("ctrl+shift+x"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "привет"; })) << helper.text();
    EXPECT_TRUE(waitUntil([&] { return lockedGroup(display) == 1; }));
    EXPECT_TRUE(session.waitForHistoryText("привет"));

    // Back on the US group, the field now has nothing selected: the copy brings nothing, so nothing is
    // converted, pasted or switched.
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    ASSERT_TRUE(waitUntil([&] { return lockedGroup(display) == 0; }));
    ASSERT_TRUE(typeKey("ctrl+shift+x"));
    EXPECT_TRUE(waitUntil([&] {
        return occurrences(log(), "[Corvane KeyboardLayouts] notice: cycle: the copy brought no selection") ==
               1;
    })) << log();
    EXPECT_EQ(helper.text(), "привет");
    EXPECT_EQ(lockedGroup(display), 0);

    EXPECT_EQ(session.terminate(), 0);
    EXPECT_TRUE(session.entryWithText("привет"));
    EXPECT_FALSE(session.entryWithText("ghbdtn"));
    const auto defaults = decodeJson(readWholeFile(session.defaultsFile()).value_or("{}"));
    ASSERT_TRUE(defaults && defaults->contains("cycleKeyboardLayout.lastTargetID")) << log();
    EXPECT_EQ((*defaults)["cycleKeyboardLayout.lastTargetID"]["value"], "ru");
    XCloseDisplay(display);
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
}

// Layouts set with setxkbmap after corvane started are followed: before, the hot key finds no other
// layout for the selection; the first press after the change converts the same selection, with no
// restart and without waiting for the server's notices to settle.
TEST(KeyboardLayoutsEndToEnd, ALayoutSetWhileCorvaneRunsIsUsed) {
    testing::ensureQApplication();
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);

    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };

    HelperWindow helper(HelperWindowOptions("layout target", "ghbdtn"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(typeKey("ctrl+shift+x"));
    EXPECT_TRUE(waitUntil([&] {
        return occurrences(log(),
                           "[Corvane KeyboardLayouts] notice: cycle: no other layout reads the selection "
                           "differently") == 1;
    })) << log();
    EXPECT_EQ(helper.text(), "ghbdtn");

    // Pressed at once, before the server's notices of the new keyboard have settled: this press converts.
    ASSERT_EQ(std::system("setxkbmap -layout us,ru"), 0);
    ASSERT_TRUE(typeKey("ctrl+shift+x"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "привет"; })) << helper.text() << log();
    EXPECT_TRUE(waitUntil([&] { return lockedGroup(display) == 1; }));
    EXPECT_TRUE(session.waitForHistoryText("привет"));
    EXPECT_EQ(occurrences(log(), "[Corvane KeyboardLayouts] notice: the keyboard layouts changed: us, ru"),
              1u)
        << log();
    EXPECT_EQ(occurrences(log(), "no other layout reads the selection differently"), 1u) << log();

    EXPECT_EQ(session.terminate(), 0);
    XCloseDisplay(display);
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
}

}  // namespace
}  // namespace corvane
