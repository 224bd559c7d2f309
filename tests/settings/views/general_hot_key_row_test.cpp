/*
 * Drives a GeneralHotKeyRow inside a real dialog over the desktop key monitors, covering the
 * in-use mark, the recording prompt and Escape, the shortcut-override claim, and the release and
 * restore of the global grabs around a stored chord. HotKeyDialog wires the row's getter and
 * setter to shown and set, its in-use query to inUse, and its grab pause to two counters. Keys are
 * sent to the dialog's window, where the monitors see them before the dialog's own handling would.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_application.h"
#include "settings/views/general_setting_rows.h"
#include "viewkit/shortcut_recording_capture.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;
using testing::processUntil;

// A dialog holding one hot-key row over the desktop's key monitors: Escape would close the dialog if
// it reached it.
struct HotKeyDialog {
    // Declared first, so the QApplication exists before the members below, which are initialised
    // in declaration order, create any Qt object.
    QApplication& application_ = app();
    QtEventMonitors monitors;
    QtMainLoop loop;
    SimApplication application;
    int released = 0, restored = 0;
    // Counts how often recording releases the global hot-key grabs and how often it takes them
    // again.
    HotKeyGrabPause pause{{.release = [this] { ++released; }, .restore = [this] { ++restored; }}};
    // "v" with Command and Shift is what the label shows as "Super+Shift+V".
    SnippetShortcut shown{"v", ModifierFlag::Command | ModifierFlag::Shift};
    std::vector<SnippetShortcut> set;
    bool inUse = false;  // another application holds the row's chord
    QDialog dialog;
    // Owned by the dialog through its layout; this is only a non-owning pointer.
    GeneralHotKeyRow* row;

    HotKeyDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        row = new GeneralHotKeyRow(
            "Open menu", "", AppThemePreset::system,
            {[this] { return shown; },
             [this](const SnippetShortcut& s) {
                 // Records every stored chord and updates shown, so the row's next read returns
                 // the new chord.
                 set.push_back(s);
                 shown = s;
             }},
            [] {},
            HotKeyRowServices{monitors, application, loop, &pause, [this](std::size_t) { return inUse; }});
        layout->addWidget(row);
        // Showing and activating the dialog creates the window handle that pressOnWindow sends to.
        dialog.show();
        dialog.activateWindow();
    }

    // A key press as the window system delivers it: to the window first, where the monitors look.
    void pressOnWindow(int key, Qt::KeyboardModifiers modifiers, const QString& text, quint32 scanCode = 0) {
        QWindow* window = dialog.windowHandle();
        // Both press and release are sent, as a real keystroke delivers them.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(window, &release);
    }
};

TEST(GeneralHotKeyRowViewTest, AHotKeyAnotherApplicationHoldsIsMarkedUntilItRegisters) {
    HotKeyDialog d;
    // isVisibleTo judges visibility relative to the dialog, independent of whether the dialog is
    // on screen.
    EXPECT_FALSE(d.row->inUseLabel()->isVisibleTo(&d.dialog));
    d.inUse = true;
    // The row reads inUse only on refresh, so the label changes only after this call.
    d.row->refresh();
    EXPECT_TRUE(d.row->inUseLabel()->isVisibleTo(&d.dialog));
    EXPECT_EQ(d.row->inUseLabel()->text(), "In use by another application");
    EXPECT_EQ(d.row->shortcutLabel()->text(), "Super+Shift+V");
    // While a new chord is recorded the old one's state does not matter.
    click(d.row->recordButton());
    ASSERT_TRUE(d.row->model().isRecording());
    // While recording, the in-use label is hidden; stopping brings it back because inUse is still
    // true.
    EXPECT_FALSE(d.row->inUseLabel()->isVisibleTo(&d.dialog));
    d.row->stopRecording();
    EXPECT_TRUE(d.row->inUseLabel()->isVisibleTo(&d.dialog));
    d.inUse = false;  // registered at last
    d.row->refresh();
    EXPECT_FALSE(d.row->inUseLabel()->isVisibleTo(&d.dialog));
}

TEST(GeneralHotKeyRowViewTest, ShowsThePromptAndCancelWhileRecordingAndEscapeLeavesTheWindowOpen) {
    HotKeyDialog d;
    EXPECT_EQ(d.row->shortcutLabel()->text(), "Super+Shift+V");
    EXPECT_EQ(d.row->recordButton()->text(), "Record");
    EXPECT_EQ(d.row->clearButton()->text(), "Clear");
    EXPECT_GE(d.row->shortcutLabel()->minimumWidth(), 64);

    click(d.row->recordButton());
    EXPECT_EQ(d.row->shortcutLabel()->text(), QString::fromUtf8("Press a shortcut\xe2\x80\xa6"));
    EXPECT_EQ(d.row->recordButton()->text(), "Cancel");

    // Escape ends recording and is taken by the monitors, so the dialog never sees it and stays
    // open.
    d.pressOnWindow(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_FALSE(d.row->model().isRecording());
    EXPECT_EQ(d.row->recordButton()->text(), "Record");
    EXPECT_EQ(d.row->shortcutLabel()->text(), "Super+Shift+V");
    // Runs any deferred store before checking that cancelling stored nothing.
    testing::drainPostedWork();
    EXPECT_TRUE(d.set.empty());
}

TEST(GeneralHotKeyRowViewTest, ChordsClaimTheShortcutOverrideOnlyWhileRecording) {
    HotKeyDialog d;
    QWidget* target = d.row->recordButton();
    auto overrideTaken = [&] {
        QKeyEvent event(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, "w");
        // Starts ignored, so isAccepted afterwards reports only whether the row claimed the
        // override.
        event.ignore();
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    // Not recording, so the window's own Ctrl+W shortcut keeps working.
    EXPECT_FALSE(overrideTaken());
    click(d.row->recordButton());
    // Ctrl+W is claimed, so the window's own shortcut for it does not run.
    EXPECT_TRUE(overrideTaken());
    // A second click on the button cancels recording and gives the override back.
    click(d.row->recordButton());
    EXPECT_FALSE(overrideTaken());
}

TEST(GeneralHotKeyRowViewTest, ARecordedChordIsStoredAfterTheGrabsWereReleasedAndTakenAgain) {
    HotKeyDialog d;
    click(d.row->recordButton());
    // Recording releases the grabs once at its start; they are restored only when recording ends.
    EXPECT_EQ(d.released, 1);
    EXPECT_EQ(d.restored, 0);
    // Shift+K is refused for a hot key: recording goes on.
    d.pressOnWindow(Qt::Key_K, Qt::ShiftModifier, "K");
    EXPECT_TRUE(d.row->model().isRecording());
    // The refused Shift+K is answered with one beep from the simulated application.
    EXPECT_EQ(d.application.beepCount(), 1);
    // Meta plus Shift plus K is accepted: recording ends and the grabs are taken again at once.
    d.pressOnWindow(Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, "K");
    EXPECT_FALSE(d.row->model().isRecording());
    EXPECT_EQ(d.restored, 1);
    // The chord is stored asynchronously, so the test waits for the setter before checking it.
    ASSERT_TRUE(processUntil([&] { return !d.set.empty(); }));
    // The key is stored in lower case, with Meta mapped to Command.
    EXPECT_EQ(d.set.front(), (SnippetShortcut{"k", ModifierFlag::Command | ModifierFlag::Shift}));
    EXPECT_EQ(d.row->shortcutLabel()->text(), "Super+Shift+K");
    EXPECT_TRUE(d.dialog.isVisible());
}

}  // namespace
}  // namespace corvane
