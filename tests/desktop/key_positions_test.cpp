// Key events of our own windows name letters and digits by their position on the keyboard, whatever the
// layout: Super+1 is 18 and the key that types "z" on a US keyboard is 6, under German and Russian too.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <vector>

#include "platform/desktop/qt_event_monitors.h"
#include "platform/modifiers.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane {
namespace {

using testing::waitForEarlierXEvents;
using testing::waitUntil;

bool setLayout(const char* layout) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)}) == 0;
}

TEST(KeyPositionsTest, LetterAndDigitKeyCodesFollowThePositionUnderEveryLayout) {
    testing::ensureQApplication();
    QtEventMonitors monitors;
    QLineEdit field;
    field.setGeometry(300, 300, 300, 40);
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(waitUntil([&] { return field.hasFocus() && QGuiApplication::focusWindow(); }));
    std::vector<KeyEvent> seen;
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        seen.push_back(e);
        return e;
    });

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(setLayout("us"));
    const unsigned int super = XKeysymToKeycode(display, XK_Super_L);
    const unsigned int one = XKeysymToKeycode(display, XK_1);
    const unsigned int z = XKeysymToKeycode(display, XK_z);
    auto press = [&](std::vector<unsigned int> keys) {
        for (unsigned int key : keys) XTestFakeKeyEvent(display, key, True, CurrentTime);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
        XSync(display, False);
    };
    for (const char* layout : {"us", "de", "ru"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(setLayout(layout));
        ASSERT_TRUE(waitForEarlierXEvents());
        seen.clear();
        press({super, one});
        press({z});
        ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
        EXPECT_EQ(seen[0].keyCode, 18);
        EXPECT_EQ(seen[0].modifierFlags, ModifierFlag::Command);
        EXPECT_EQ(seen[1].keyCode, 6);
    }
    setLayout("us");
    XCloseDisplay(display);
}

}  // namespace
}  // namespace corvane
