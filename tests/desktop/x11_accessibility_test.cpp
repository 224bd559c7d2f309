// Focus tracking and Accessibility on the real X server: windows of a helper process as the other
// application, our own window in front, a helper marked as a dock, the PRIMARY selection of the xterm
// family only, and a selection read through the accessibility bus of a private D-Bus session, also by
// readers that looked before that bus was up.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>

#include "accessibility_bus.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "paste/focus_tracker.h"
#include "platform/desktop/atspi_selection.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/x11_accessibility.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::waitUntil;

class X11AccessibilityTest : public ::testing::Test {
  protected:
    X11AccessibilityTest() { testing::ensureQApplication(); }

    // Waits until the helper's window is the active one and returns that application.
    std::optional<RunningApplication> waitForFront(const HelperWindow& helper) {
        std::optional<RunningApplication> front;
        waitUntil([&] {
            front = workspace.frontmostApplication();
            return front && front->processIdentifier == helper.pid();
        });
        if (!front || front->processIdentifier != helper.pid()) return std::nullopt;
        return front;
    }

    EwmhWorkspace workspace;
    X11Accessibility accessibility;
};

TEST_F(X11AccessibilityTest, XTestMakesUsTrusted) {
    EXPECT_TRUE(accessibility.isProcessTrusted());
}

TEST_F(X11AccessibilityTest, TheFrontApplicationAndItsWindowAreTrackedAndOurOwnWindowsLeaveTheNote) {
    HelperWindow helper(HelperWindowOptions("Other application", "typed text"));
    auto front = waitForFront(helper);
    ASSERT_TRUE(front);
    ASSERT_NE(front->windowId, 0u);

    QtMainLoop loop;
    FocusTracker tracker(loop, workspace, accessibility);
    tracker.captureFocusedElement(true);
    EXPECT_EQ(tracker.lastFocusedAppPID(), helper.pid());
    ASSERT_TRUE(tracker.lastFocusedApplication());
    EXPECT_EQ(tracker.lastFocusedApplication()->windowId, front->windowId);
    EXPECT_EQ(tracker.lastFocusedElement(), (AccessibilityElement{helper.pid(), front->windowId}));

    // Our own window takes the front; the ticks keep the helper's note.
    QWidget own;
    own.setWindowTitle("Corvane settings stand-in");
    own.resize(200, 100);
    own.show();
    ASSERT_TRUE(waitUntil([&] {
        auto now = workspace.frontmostApplication();
        return now && now->processIdentifier == ::getpid();
    }));
    tracker.startFocusTracking();
    // A block due after two ticks: the loop runs due timers in order, so once it ran, the tracker has
    // ticked with our window in front.
    bool ticked = false;
    loop.postAfter(2.5 * FocusTracker::kInterval, [&] { ticked = true; });
    ASSERT_TRUE(waitUntil([&] { return ticked; }));
    tracker.captureFocusedElement(true);
    EXPECT_EQ(tracker.lastFocusedAppPID(), helper.pid());
    EXPECT_EQ(tracker.lastFocusedApplication()->windowId, front->windowId);
    tracker.stopFocusTracking();
}

TEST_F(X11AccessibilityTest, TheFocusedWindowIsAnEditableElementWhoseParentIsItsApplication) {
    HelperWindow helper(HelperWindowOptions("Element", "x"));
    auto front = waitForFront(helper);
    ASSERT_TRUE(front);
    const auto application = accessibility.applicationElement(helper.pid());
    const auto focused =
        accessibility.copyAttributeValue(application, AccessibilityAttribute::focusedElement);
    ASSERT_TRUE(focused);
    const auto element = std::get<AccessibilityElement>(*focused);
    EXPECT_EQ(element.handle, front->windowId);
    EXPECT_EQ(accessibility.copyAttributeValue(element, AccessibilityAttribute::editable),
              AccessibilityValue(1.0));
    EXPECT_EQ(accessibility.copyAttributeValue(element, AccessibilityAttribute::parent),
              AccessibilityValue(application));
    // Another process's application element has no focused element while the helper is in front.
    EXPECT_FALSE(accessibility.copyAttributeValue(accessibility.applicationElement(::getpid()),
                                                  AccessibilityAttribute::focusedElement));
}

TEST_F(X11AccessibilityTest, PanelsAndDocksAreDesktopComponents) {
    HelperWindow helper(HelperWindowOptions("Soon a dock", "x"));
    auto front = waitForFront(helper);
    ASSERT_TRUE(front);
    EXPECT_FALSE(accessibility.isDesktopComponent(*front));
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP"}) {
        ASSERT_EQ(
            QProcess::execute("xprop", {"-id", QString::number(front->windowId), "-f", "_NET_WM_WINDOW_TYPE",
                                        "32a", "-set", "_NET_WM_WINDOW_TYPE", type}),
            0);
        EXPECT_TRUE(accessibility.isDesktopComponent(*front)) << type;
    }
}

// A window that is no terminal of the xterm family: its PRIMARY is never its selection, whatever it holds
// (Qt applications keep owning it after the highlight is gone).
TEST_F(X11AccessibilityTest, AnOrdinaryWindowsPrimarySelectionIsNeverItsSelectedText) {
    HelperWindowOptions options("Selection", "  the selected words  ");
    options.ownsPrimary = true;
    HelperWindow helper(options);
    ASSERT_TRUE(waitForFront(helper));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady(); }));
    QtMainLoop loop;
    FocusTracker tracker(loop, workspace, accessibility);
    EXPECT_FALSE(waitUntil([&] { return tracker.selectedTextViaAccessibility().has_value(); }, 1.0));
}

// A terminal of the xterm family exposes nothing else and takes no copy chord: its PRIMARY is its
// selection by convention.
TEST_F(X11AccessibilityTest, AnXtermFamilyWindowsSelectedTextIsThePrimarySelectionItOwns) {
    HelperWindowOptions options("Selection", "  the selected words  ");
    options.ownsPrimary = true;
    options.windowClass = "XTerm";
    HelperWindow helper(options);
    ASSERT_TRUE(waitForFront(helper));
    QtMainLoop loop;
    FocusTracker tracker(loop, workspace, accessibility);
    std::optional<std::string> selected;
    ASSERT_TRUE(waitUntil([&] {
        selected = tracker.selectedTextViaAccessibility();
        return selected.has_value();
    }));
    EXPECT_EQ(selected, "  the selected words  ");

    // PRIMARY taken over by another program: the front application has no selection any more.
    ASSERT_EQ(testing::runCommand({"xclip", "-selection", "primary", "-i"}, "someone else's"), 0);
    EXPECT_TRUE(waitUntil([&] { return !tracker.selectedTextViaAccessibility().has_value(); }));
}

// With the accessibility bus up, a Qt application exposes its line edit: the selected text is what it
// has selected now, and nothing once the highlight is gone, though it still owns PRIMARY. Readers that
// looked before the bus was there (the session bus did not answer) found nothing, and read it too once it
// is up: a look that finds no bus is tried again. One test: the accessibility library connects a process
// once, to one bus.
TEST_F(X11AccessibilityTest, TheAccessibilityBusGivesTheFocusedObjectsSelectionAsItIsNow) {
    std::optional<std::string> sessionBefore;
    if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) sessionBefore = before;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-no-session-bus", 1);
    AtspiSelection early;
    EXPECT_FALSE(early.focusedSelection(::getpid()));
    AtspiSelection later;
    EXPECT_FALSE(later.focusedSelection(::getpid()));
    if (sessionBefore) {
        setenv("DBUS_SESSION_BUS_ADDRESS", sessionBefore->c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    testing::AccessibilityBus bus;
    ASSERT_TRUE(bus.isUp());
    X11Accessibility onTheBus;
    HelperWindowOptions options("Selection", "the selected words");
    options.ownsPrimary = true;
    HelperWindow helper(options);
    ASSERT_TRUE(waitForFront(helper));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    QtMainLoop loop;
    FocusTracker tracker(loop, workspace, onTheBus);
    std::optional<std::string> selected;
    // The helper's application joins the accessibility bus a moment after its window shows.
    EXPECT_TRUE(waitUntil([&] {
        selected = tracker.selectedTextViaAccessibility();
        return selected == "the selected words";
    })) << selected.value_or("<none>");
    for (AtspiSelection* reader : {&early, &later}) {
        EXPECT_TRUE(waitUntil([&] {
            selected = reader->focusedSelection(helper.pid());
            return selected == "the selected words";
        })) << selected.value_or("<none>");
    }

    ASSERT_TRUE(testing::typeKey("End"));
    EXPECT_TRUE(waitUntil([&] { return !tracker.selectedTextViaAccessibility().has_value(); }));
    ASSERT_TRUE(testing::typeKey("shift+ctrl+Left"));
    EXPECT_TRUE(waitUntil([&] {
        selected = tracker.selectedTextViaAccessibility();
        return selected == "words";
    })) << selected.value_or("<none>");
}

}  // namespace
}  // namespace corvane
