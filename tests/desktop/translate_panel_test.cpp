// The translation panel on a real X server: shown above the window in front without taking its focus.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "helper_window.h"
#include "paste/views/qt_translate_panel.h"
#include "qt_app_fixture.h"
#include "wait_until.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::waitUntil;

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

::Window focusedWindow() {
    ::Window focus = 0;
    int revert = 0;
    XSync(display(), False);
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

TEST(QtTranslatePanel, ShowsWithoutTakingTheFocusOfTheWindowInFront) {
    testing::ensureQApplication();
    testing::HelperWindow helper({"translate-panel-helper", "Good morning, my friend."});
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    const ::Window before = focusedWindow();

    QtTranslatePanel panel(false);
    const PanelSize size = panel.setContent({"Corvane Translate", "→ Spanish", "Buenos días, mi amigo."});
    panel.setFrame({{40, 40}, size});
    panel.orderFront();
    ASSERT_TRUE(waitUntil(
        [&] { return panel.window()->isVisible() && panel.window()->windowHandle()->isExposed(); }));

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display(), static_cast<::Window>(panel.window()->winId()), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_TRUE(attributes.override_redirect);  // no window manager decorates, moves or focuses it
    EXPECT_EQ(focusedWindow(), before);
    EXPECT_FALSE(QGuiApplication::focusWindow());

    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace corvane
