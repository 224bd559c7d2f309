// Focus tracking and Accessibility on the real X server: windows of a helper process as the other
// application, our own window in front, a helper marked as a dock, the PRIMARY selection of the xterm
// family only, and a selection read through the accessibility bus of a private D-Bus session, also by
// readers that looked before that bus was up.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility_bus.h"
#include "base/log.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "paste/focus_tracker.h"
#include "platform/desktop/atspi_selection.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/x11_accessibility.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"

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
    // The helper owns PRIMARY once it is ready: one read is the answer, no wait shows more.
    EXPECT_FALSE(tracker.selectedTextViaAccessibility());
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
    // Each read has a time limit a starved helper can pass: the next read is the answer.
    const SelectedText expected{"  the selected words  ", SelectedTextSource::primarySelection};
    EXPECT_TRUE(waitUntil([&] { return tracker.selectedText() == expected; }));

    // PRIMARY taken over by another program: the front application has no selection any more.
    ASSERT_EQ(testing::runCommand({"xclip", "-selection", "primary", "-i"}, "someone else's"), 0);
    EXPECT_TRUE(waitUntil([&] { return !tracker.selectedTextViaAccessibility().has_value(); }));
}

// A terminal that stops answering holds its selection's read for the read's bounds: the read runs on the
// selection queue, over a connection of its own, while the main loop runs on and goes on using the port;
// the answer comes back on the main loop once the terminal answers again.
TEST_F(X11AccessibilityTest, ASelectionIsReadOnTheSelectionQueueWhileTheMainLoopRunsOn) {
    HelperWindowOptions options("Selection", "  the selected words  ");
    options.ownsPrimary = true;
    options.windowClass = "XTerm";
    HelperWindow helper(options);
    ASSERT_TRUE(waitForFront(helper));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady(); }));
    QtMainLoop loop;
    ThreadSerialQueue selections("selection");
    FocusTracker tracker(loop, workspace, accessibility, &selections);
    ASSERT_EQ(::kill(helper.pid(), SIGSTOP), 0);
    std::vector<std::optional<SelectedText>> answers;
    tracker.readSelectedText([&](std::optional<SelectedText> selected) { answers.push_back(selected); });
    // Each of the read's two conversions waits for the stopped terminal until its bound.
    bool ranMeanwhile = false;
    loop.postAfter(0.1, [&] { ranMeanwhile = answers.empty(); });
    int portUses = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto focused = accessibility.copyAttributeValue(accessibility.applicationElement(helper.pid()),
                                                              AccessibilityAttribute::focusedElement);
        if (focused) ++portUses;
        return !answers.empty();
    }));
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_GT(portUses, 0);
    EXPECT_FALSE(answers[0]) << "a terminal that does not answer has no selection";
    ASSERT_EQ(::kill(helper.pid(), SIGCONT), 0);
    const SelectedText expected{"  the selected words  ", SelectedTextSource::primarySelection};
    // Each read has a time limit a starved helper can pass: a later read is the answer.
    std::optional<SelectedText> last;
    bool reading = false;
    EXPECT_TRUE(waitUntil([&] {
        if (!reading) {
            reading = true;
            tracker.readSelectedText([&](std::optional<SelectedText> selected) {
                last = std::move(selected);
                reading = false;
            });
        }
        return last == expected;
    }));
}

// With the accessibility bus up, a Qt application exposes its line edit: the selected text is what it
// has selected now, and nothing once the highlight is gone, though it still owns PRIMARY. Readers that
// looked before the bus was there (the session bus did not answer) found nothing, and read it too once it
// is up, as on a desktop whose accessibility bus starts after corvane.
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
    ASSERT_TRUE(bus.isUp()) << bus.whyNot();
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
    EXPECT_EQ(tracker.selectedText(),
              (SelectedText{"the selected words", SelectedTextSource::accessibility}));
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

// What the reader program answers is what a read gives. One that does not finish (an application that
// stopped answering the bus, a call that waits on itself) is given up at the bound and killed with what it
// started; one whose answer outgrows its bound is given up too; both are logged, and the caller gets
// nothing and goes on.
TEST(AtspiSelectionTest, AReadGivesWhatTheReaderAnswersAndGivesUpOneThatRunsAwayWithALogLine) {
    // Only the case that tests the time limit keeps the real one; the others allow what a starved
    // machine may take to start a shell, so that each shows the outcome it is about.
    constexpr auto kRunaway = std::chrono::seconds(60);
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::string> read;
        std::string logged;  // empty: nothing
        std::chrono::milliseconds timeout;
    };
    const std::vector<Case> cases{
        {"answers", "printf 'the selected\\nwords'", "the selected\nwords", "", kRunaway},
        {"exposes nothing selected", "exit 0", "", "", kRunaway},
        {"not exposed", "exit 1", std::nullopt, "", kRunaway},
        {"never ends", "exec sleep 60", std::nullopt,
         "the selection read of process 4242 gave up after 2000 ms", AtspiSelection::kReadTimeout},
        {"answers too much", "exec head -c 17000000 /dev/zero", std::nullopt,
         "the selection of process 4242 is over 16777216 bytes: not read", kRunaway},
    };
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-bus");
    for (const auto& c : cases) {
        const auto reader = folder / "reader";
        const auto started = folder / "started";
        std::filesystem::remove(started);
        {
            std::ofstream script(reader, std::ios::trunc);
            script << "#!/bin/sh\necho $$ > " << started.string() << "\n" << c.script << "\n";
        }
        std::filesystem::permissions(reader, std::filesystem::perms::owner_all);
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        AtspiSelection selection(reader.string(), c.timeout);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(selection.focusedSelection(4242), c.read) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        setLogSink(nullptr);
        // Ten times the bound only if the give-up ran away.
        EXPECT_LT(took, c.timeout * 10) << c.name;
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines[0]);
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
        }
        std::ifstream pidFile(started);
        pid_t shell = 0;
        ASSERT_TRUE(pidFile >> shell) << c.name;
        EXPECT_TRUE(waitUntil([&] { return ::kill(shell, 0) != 0; })) << c.name << ": the reader still runs";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane
