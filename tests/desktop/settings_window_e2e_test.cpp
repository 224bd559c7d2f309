// The settings window of the running corvane on the real desktop: it opens at the page asked for on the
// command line, and Ctrl+W closes it by the key's position under layouts whose W key types another
// letter or none, while corvane keeps running.
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "platform/desktop/x11_key_names.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

// Whether a visible window of this name exists.
bool settingsWindowVisible() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Corvane Settings$")});
    search.waitForFinished();
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

// Ctrl and the key at W's position, pressed and released through XTest: whatever the layout types there.
void pressCtrlAndKeyAtW(Display* display) {
    X11KeyNames names;
    names.load(display);
    const auto w = names.x11Keycode(13);
    ASSERT_TRUE(w.has_value());
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    ASSERT_NE(control, 0);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, *w, True, CurrentTime);
    XTestFakeKeyEvent(display, *w, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
}

class SettingsWindowEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsWindowEndToEnd, CtrlWClosesTheWindowByKeyPosition) {
    testing::ensureQApplication();
    ASSERT_EQ(std::system((std::string("setxkbmap -layout ") + GetParam()).c_str()), 0);
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);

    CorvaneSession session;
    session.setArguments({"--show-feedback"});
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    ASSERT_TRUE(waitUntil([] { return settingsWindowVisible(); })) << log();
    // The window has the keyboard focus once the window manager gave it.
    ASSERT_TRUE(waitUntil([] {
        QProcess name;
        name.start(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
        name.waitForFinished();
        return name.readAllStandardOutput().trimmed() == "Corvane Settings";
    }));

    pressCtrlAndKeyAtW(display);
    EXPECT_TRUE(waitUntil([] { return !settingsWindowVisible(); })) << log();
    EXPECT_FALSE(session.hasExited());

    EXPECT_EQ(session.terminate(), 0);
    XCloseDisplay(display);
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SettingsWindowEndToEnd, ::testing::Values("de", "ru"));

}  // namespace
}  // namespace corvane
