// The status menu of the running corvane, opened the way a user opens it: a click on its tray icon.
// The footer's key equivalents pick their rows while the menu is open.
#include <gtest/gtest.h>

#include <QPoint>
#include <optional>
#include <string>

#include "corvane_session.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvane {
namespace {

using testing::clickAt;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::typeKey;
using testing::waitUntil;

bool hasCorvaneClass(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) return false;
    const bool ours = hint.res_name != nullptr && std::string(hint.res_name) == "corvane";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return ours;
}

// The first window of corvane nested in another client's window below `window`, `depth` levels down from the
// root.
std::optional<Window> findIconWindow(Display* display, Window window, int depth) {
    if (depth >= 2 && hasCorvaneClass(display, window)) return window;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (depth > 4 || XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = findIconWindow(display, children[i], depth + 1);
    if (children != nullptr) XFree(children);
    return found;
}

// The centre of corvane's tray icon: its window sits inside the tray host, never at the top level.
std::optional<QPoint> trayIconCentre(Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::optional<Window> icon = findIconWindow(display, root, 0);
    if (!icon) return std::nullopt;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, *icon, &attributes);
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates(display, *icon, root, 0, 0, &x, &y, &unused);
    return QPoint(x + attributes.width / 2, y + attributes.height / 2);
}

// Whether corvane shows a popup menu: a mapped top-level window of its own that the window manager
// leaves alone (override-redirect), as menus are.
bool corvaneMenuIsOpen(Display* display) {
    Window rootReturn = 0, parent = 0, *topLevels = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &topLevels, &count) == 0)
        return false;
    bool open = false;
    for (unsigned i = 0; i < count && !open; ++i) {
        XWindowAttributes attributes{};
        open = XGetWindowAttributes(display, topLevels[i], &attributes) != 0 &&
               attributes.map_state == IsViewable && attributes.override_redirect && attributes.width > 50 &&
               hasCorvaneClass(display, topLevels[i]);
    }
    if (topLevels != nullptr) XFree(topLevels);
    return open;
}

TEST(StatusMenuEndToEnd, AFooterKeyEquivalentPicksItsRowInTheOpenMenu) {
    testing::ensureQApplication();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // A window can go away between listing and reading it; that only means it is not the one sought.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("footer key clip"));
    ASSERT_TRUE(session.waitForHistoryText("footer key clip"));

    std::optional<QPoint> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = trayIconCentre(display)).has_value(); }, 20));
    ASSERT_TRUE(clickAt(*icon));
    ASSERT_TRUE(waitUntil([&] { return corvaneMenuIsOpen(display); }, 20));

    // "Quit Corvane" carries Super+Q: the key picks the row, and corvane ends as a quit ends it.
    ASSERT_TRUE(typeKey("super+q"));
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(20)), std::optional<int>(0));
    XCloseDisplay(display);
}

}  // namespace
}  // namespace corvane
