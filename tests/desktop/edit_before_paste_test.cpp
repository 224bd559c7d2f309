// The text editor before a paste on the real desktop: the panel over a window of another process,
// real pointer and keys, the real clipboard read with xclip, and what the target window receives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/pasteboard_io.h"
#include "editors/text_edit_before_paste.h"
#include "editors/views/edit_before_paste_accessory_view.h"
#include "editors/views/editor_text_area.h"
#include "editors/views/qt_editor_views.h"
#include "helper_window.h"
#include "paste/paste_engine.h"
#include "paste_engine_hooks.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_key_names.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {
namespace {

using testing::centreOf;
using testing::clickAt;
using testing::clipboardTargets;
using testing::clipboardText;
using testing::copyElsewhere;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::run;
using testing::typeKey;
using testing::waitUntil;

// Returns the first visible modal panel among the top-level widgets, or null when none is shown;
// the tests that end with Escape or Cancel use the null to see that the panel has gone.
QtModalPanel* shownPanel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<QtModalPanel*>(widget); panel && panel->isVisible()) return panel;
    return nullptr;
}

// Each test builds its own set of ports: the real X11 pasteboard, workspace, accessibility and
// XTest keys, with a simulated application and defaults, all feeding one PasteEngine. Members are
// built in the order they are declared, so each one that takes another must stay below it: the
// pasteboard needs the loop, io needs the pasteboard, the editor needs the panels, monitors, loop
// and views, and the engine needs all of them.
class EditBeforePasteDesktopTest : public ::testing::Test {
  protected:
    EditBeforePasteDesktopTest() { testing::ensureQApplication(); }

    // Starts a window in another process and polls until the workspace reports it frontmost under
    // the helper's own pid. The application found is kept in `remembered`, and an element is built
    // from its pid and window id; the engine's hooks hold both by reference, so the paste goes to
    // this window.
    std::unique_ptr<HelperWindow> showHelper(const std::string& title) {
        auto helper = std::make_unique<HelperWindow>(HelperWindowOptions(title, "before"));
        // EXPECT rather than ASSERT: on a timeout the test carries on with `remembered` and
        // `element` left empty.
        EXPECT_TRUE(waitUntil([&] {
            auto app = workspace.frontmostApplication();
            if (!helper->isReady() || !app || app->processIdentifier != helper->pid()) return false;
            remembered = app;
            return true;
        }));
        if (remembered) element = AccessibilityElement{remembered->processIdentifier, remembered->windowId};
        return helper;
    }

    // Pastes `clip` with edit; `user` plays the user once the editor is shown with the focus in its
    // text area.
    std::optional<PasteOutcome> pasteWithEdit(
        const PasteClip& clip, std::function<void(QtModalPanel&, EditBeforePasteAccessoryView&)> user) {
        // Queued before pasteEntry, so it runs the next time events are processed, after the paste
        // has started. It does not assume the panel is up yet and polls for it below.
        QTimer::singleShot(0, [&, user = std::move(user)] {
            QtModalPanel* panel = nullptr;
            const bool shown = waitUntil([&] {
                panel = shownPanel();
                // The user's steps begin only once the panel is active and the keyboard focus is
                // in the text area, so typed keys and clicks land in the editor.
                return panel && panel->isActiveWindow() &&
                       qobject_cast<EditorTextArea*>(QApplication::focusWidget()) != nullptr;
            });
            EXPECT_TRUE(shown) << "the editor is shown with the keyboard focus in its text area";
            if (!shown) {
                // Without a shown editor, the innermost modal run is ended with -1001 so the paste
                // can finish and report, instead of leaving the panel waiting. When no panel was
                // found at all, nothing is stopped.
                if (panel) QtModalPanel::stopInnermostModal(-1001);
                return;
            }
            // The time the editor was seen active on the loop's clock. The half-second test
            // measures its click against this value.
            shownAt = loop.uptime();
            user(*panel, *panel->findChild<EditBeforePasteAccessoryView*>());
        });
        std::optional<PasteOutcome> outcome;
        engine.pasteEntry(clip, true, false, false, [&](PasteOutcome o) { outcome = o; });
        // The outcome arrives through the callback. If the wait times out, the empty optional is
        // returned and the test's comparison with an outcome fails.
        waitUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    QtMainLoop loop;
    X11Pasteboard pasteboard{loop};
    PasteboardIO io{pasteboard};
    EwmhWorkspace workspace;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    SimApplication application;
    QtModalPanels panels;
    QtEventMonitors monitors;
    QtEditorViews views{physicalKeyCodeOfX11Keycode};
    TextEditBeforePaste editor{{application, panels, monitors, loop, views}};
    SimUserDefaults defaults;
    LoopNotificationCenter notifications{loop};
    CorvaneAchievementStore achievements{defaults, notifications, loop};
    // Filled in by showHelper and read by the engine's hooks at paste time.
    std::optional<RunningApplication> remembered;
    std::optional<AccessibilityElement> element;
    double shownAt = 0;

    // Declared last because it takes references to every port above, and to `remembered` and
    // `element` through the hooks.
    PasteEngine engine{
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        testing::desktopPasteEngineHooks(io, remembered, element)};
};

// "  converted \n\n  text  " is uppercased to "  CONVERTED \n\n  TEXT  "; trimming and collapsing
// then turn it into "CONVERTED TEXT", which is the text the helper must receive.
TEST_F(EditBeforePasteDesktopTest, UppercaseAndTrimThenReturnPastesTheConvertedText) {
    auto helper = showHelper("target");
    const auto outcome = pasteWithEdit(
        PasteClip{Uuid::random(), "  converted \n\n  text  ", {}, std::nullopt},
        [&](QtModalPanel& panel, EditBeforePasteAccessoryView& view) {
            const QRect screen = QGuiApplication::screenAt(QCursor::pos())->availableGeometry();
            // The panel's centre may be at most 4 pixels away from the centre of the available
            // area of the screen under the pointer, counted in x plus y.
            EXPECT_LE((panel.frameGeometry().center() - screen.center()).manhattanLength(), 4)
                << "centred on the pointer's screen";
            EXPECT_EQ(view.textArea()->text(), "  converted \n\n  text  ");
            EXPECT_TRUE(clickAt(centreOf(view.caseSegment(EditCaseMode::upper))));
            // The click reaches the widget through the X server with a delay, so the test waits
            // for the text to change instead of reading it at once.
            EXPECT_TRUE(waitUntil([&] { return view.textArea()->toPlainText().startsWith("  CONVERTED"); }));
            EXPECT_TRUE(clickAt(centreOf(view.trimCollapseToggle())));
            EXPECT_TRUE(waitUntil([&] { return view.trimCollapseToggle()->isChecked(); }));
            // Return accepts the edit and pastes.
            EXPECT_TRUE(typeKey("Return"));
        });
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    EXPECT_TRUE(waitUntil([&] { return helper->text() == "CONVERTED TEXT"; })) << helper->text();
}

TEST_F(EditBeforePasteDesktopTest, CtrlAThenCtrlVTakesTheClipboardAndEscapeLeavesItAsItWas) {
    auto helper = showHelper("target");
    // The clipboard holds another program's text before the editor opens, so the ctrl+v below must
    // take that text, not the clip's.
    copyElsewhere("from another program");
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == "from another program"; }));
    std::string edited;
    const auto outcome = pasteWithEdit(
        PasteClip{Uuid::random(), "clip text", {}, std::nullopt},
        [&](QtModalPanel&, EditBeforePasteAccessoryView& view) {
            // Selects the clip's text so that the paste replaces all of it.
            EXPECT_TRUE(typeKey("ctrl+a"));
            EXPECT_TRUE(typeKey("ctrl+v"));
            EXPECT_TRUE(waitUntil([&] { return view.textArea()->text() == "from another program"; }));
            edited = view.textArea()->text();
            EXPECT_TRUE(typeKey("Escape"));
        });
    // The edit did take the clipboard's text, but Escape writes nothing: the clipboard keeps the
    // other program's text and the target receives nothing.
    EXPECT_EQ(edited, "from another program");
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(shownPanel(), nullptr);
    EXPECT_EQ(clipboardText(), "from another program");
    EXPECT_EQ(helper->received(), "");
}

// The windows the window manager stacks, lowest first, as it lists them.
std::vector<std::string> stackingOrder() {
    // Reads each "0x…" token from xprop's output up to the next comma, space or newline. For the
    // last token no delimiter is found, so substr takes the rest of the string.
    std::vector<std::string> order;
    const std::string listed = run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    for (std::size_t at = listed.find("0x"); at != std::string::npos; at = listed.find("0x", at + 2))
        order.push_back(listed.substr(at, listed.find_first_of(", \n", at) - at));
    return order;
}

// Formats the id as lowercase hex with "0x", matching the tokens stackingOrder collects. A window
// that is not listed gets order.size(), so it ranks above every listed window.
std::ptrdiff_t stackedAt(const std::vector<std::string>& order, std::uint64_t window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(window));
    return std::find(order.begin(), order.end(), std::string(id)) - order.begin();
}

// The editor comes up alone: another window of its process (an open settings window) that lies behind
// another program's window stays there. To the window manager the panel is transient for no window and
// modal for none, either of which declares it a dialog of the whole application, raised with all of it.
TEST_F(EditBeforePasteDesktopTest, TheEditorComesUpAloneAndLeavesTheOtherWindowsOfItsProcessBehind) {
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings of the same process"));
    settings.resize(420, 300);
    settings.show();
    // Waits until the settings window is exposed, so it is mapped before the helper's window comes
    // up over it.
    ASSERT_TRUE(waitUntil([&] { return settings.windowHandle() && settings.windowHandle()->isExposed(); }));
    auto helper = showHelper("target");
    ASSERT_TRUE(remembered);
    const auto ownWindow = static_cast<std::uint64_t>(settings.winId());
    // The starting state: the settings window is below the target's window, so the test can tell
    // if showing the editor raises it.
    ASSERT_TRUE(waitUntil([&] {
        const auto order = stackingOrder();
        return stackedAt(order, ownWindow) < stackedAt(order, remembered->windowId);
    })) << "the settings stand-in lies behind the target's window";
    std::string transientFor, state;
    std::vector<std::string> order;
    const auto outcome = pasteWithEdit(PasteClip{Uuid::random(), "clip text", {}, std::nullopt},
                                       [&](QtModalPanel& panel, EditBeforePasteAccessoryView&) {
                                           const QString id = QString::number(panel.winId());
                                           transientFor = run("xprop", {"-id", id, "WM_TRANSIENT_FOR"});
                                           state = run("xprop", {"-id", id, "_NET_WM_STATE"});
                                           // Lets the window manager's restacking from showing the
                                           // panel settle before the stacking order is read.
                                           EXPECT_TRUE(testing::waitForEarlierXEvents());
                                           order = stackingOrder();
                                           EXPECT_TRUE(typeKey("Escape"));
                                       });
    // xprop reports "not found" when a window lacks the property, which means the panel has no
    // WM_TRANSIENT_FOR at all.
    EXPECT_NE(transientFor.find("not found"), std::string::npos) << transientFor;
    EXPECT_EQ(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
    EXPECT_LT(stackedAt(order, ownWindow), stackedAt(order, remembered->windowId))
        << "the window of the same process stays behind the target's";
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(helper->received(), "");
}

TEST_F(EditBeforePasteDesktopTest, TheContextMenuKeepsTheEditorOpenAndCancelPastesNothing) {
    auto helper = showHelper("target");
    copyElsewhere("left alone");
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == "left alone"; }));
    bool openAfterMenu = false;
    const auto outcome = pasteWithEdit(
        PasteClip{Uuid::random(), "some words", {}, std::nullopt},
        [&](QtModalPanel& panel, EditBeforePasteAccessoryView& view) {
            // Button 3, a right click, opens the text area's context menu.
            EXPECT_TRUE(clickAt(centreOf(view.textArea()), 3));
            // The text area's menu deletes itself once closed.
            QPointer<QMenu> menu;
            EXPECT_TRUE(waitUntil([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr && menu->isVisible();
            }));
            if (menu) {
                QAction* selectAll = nullptr;
                // Picks the last action that is enabled and not a separator.
                for (QAction* action : menu->actions())
                    if (action->isEnabled() && !action->isSeparator()) selectAll = action;
                ASSERT_NE(selectAll, nullptr);
                EXPECT_TRUE(clickAt(menu->mapToGlobal(menu->actionGeometry(selectAll).center())));
                EXPECT_TRUE(waitUntil([&] { return !menu || !menu->isVisible(); }));
                // Flushes the X events and Qt's queue so any cancel the menu click might cause has
                // already happened before the panel's visibility is read.
                EXPECT_TRUE(testing::waitForEarlierXEvents());
                QCoreApplication::processEvents();
            }
            openAfterMenu = panel.isVisible();
            EXPECT_TRUE(clickAt(centreOf(view.cancelButton())));
        });
    EXPECT_TRUE(openAfterMenu);
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(clipboardText(), "left alone");
    EXPECT_EQ(helper->received(), "");
}

TEST_F(EditBeforePasteDesktopTest, AClickOnAnotherWindowCancelsOnlyAfterHalfASecond) {
    auto helper = showHelper("target");
    copyElsewhere("untouched");
    ASSERT_TRUE(waitUntil([&] { return clipboardText() == "untouched"; }));
    // A point near the bottom-left corner of the primary screen, on the helper's window.
    const QPoint target = [&] {
        // The helper's window lies beside or under the panel; a point of it that the panel leaves free.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QPoint(screen.left() + 30, screen.bottom() - 30);
    }();
    std::optional<bool> keptOpenEarly;
    bool cancelled = false;
    const auto outcome = pasteWithEdit(PasteClip{Uuid::random(), "text", {}, std::nullopt},
                                       [&](QtModalPanel& panel, EditBeforePasteAccessoryView&) {
                                           EXPECT_TRUE(clickAt(target));
                                           EXPECT_TRUE(testing::waitForEarlierXEvents());
                                           QCoreApplication::processEvents();
                                           // Only meaningful when the click landed in time on a busy machine.
                                           if (loop.uptime() - shownAt < 0.45)
                                               keptOpenEarly = panel.isVisible();
                                           // Once the half second has passed, the click is
                                           // repeated on every poll, so a first click that was
                                           // rightly ignored is followed by one that must cancel.
                                           cancelled = waitUntil([&] {
                                               if (!panel.isVisible()) return true;
                                               if (loop.uptime() - shownAt > 0.5) clickAt(target);
                                               return !panel.isVisible();
                                           });
                                       });
    // Checked only when the first click was handled within 0.45 s of the editor showing.
    if (keptOpenEarly) {
        EXPECT_TRUE(*keptOpenEarly) << "a click within the first half second";
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(clipboardText(), "untouched");
    EXPECT_EQ(helper->received(), "");
}

// The clip has HTML and plain-text items. Leaving its text unchanged and turning plain text off
// must paste the clip's own items, HTML included, not just the text.
TEST_F(EditBeforePasteDesktopTest, AnUnchangedRichClipWithPlainTextOffPastesItsOwnItems) {
    auto helper = showHelper("target");
    PasteboardItem item;
    item.payloadByType.emplace_back(PasteboardType::Html, bytesFromString("<b>rich words</b>"));
    item.payloadByType.emplace_back(PasteboardType::String, bytesFromString("rich words"));
    const auto outcome =
        pasteWithEdit(PasteClip{Uuid::random(), "rich words", {item}, std::nullopt},
                      [&](QtModalPanel&, EditBeforePasteAccessoryView& view) {
                          EXPECT_TRUE(view.plainTextToggle()->isEnabled());
                          // A click flips the toggle; the wait confirms it ended up unchecked
                          // before Paste is pressed.
                          EXPECT_TRUE(clickAt(centreOf(view.plainTextToggle())));
                          EXPECT_TRUE(waitUntil([&] { return !view.plainTextToggle()->isChecked(); }));
                          EXPECT_TRUE(clickAt(centreOf(view.pasteButton())));
                      });
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    // Both the target, at the moment of the paste, and the clipboard afterwards must offer
    // text/html.
    EXPECT_TRUE(waitUntil([&] { return helper->formatsAtPaste().find("text/html") != std::string::npos; }))
        << helper->formatsAtPaste();
    EXPECT_NE(clipboardTargets().find("text/html"), std::string::npos) << clipboardTargets();
}

}  // namespace
}  // namespace corvane
