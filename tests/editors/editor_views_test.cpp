// The text editor's Qt views offscreen: the option controls, the buttons and keys of a real modal
// panel, a long text inside the fixed editor, and texts that must come back byte for byte.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <chrono>

#include "../support/qt_test_app.h"
#include "editors/edit_panel_response.h"
#include "editors/text_edit_before_paste.h"
#include "editors/views/edit_before_paste_accessory_view.h"
#include "editors/views/editor_text_area.h"
#include "editors/views/paste_editor_header.h"
#include "editors/views/qt_editor_views.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {
namespace {

using testing::app;
using testing::processUntil;

// Sends a press and a release straight to the focused widget, synchronously and without the window
// system. The ASSERT ends the calling test when nothing has focus.
void sendKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// SetUp makes sure the one QApplication exists before any widget is built. Each makeView call
// replaces `state`, so every loop case works on a fresh state shared with its view, and the
// callbacks count Paste and Cancel.
class EditorViewsTest : public ::testing::Test {
  protected:
    void SetUp() override { app(); }

    std::unique_ptr<EditBeforePasteAccessoryView> makeView(const std::string& text, bool rich) {
        state = std::make_shared<EditBeforePasteState>(text, rich);
        return std::make_unique<EditBeforePasteAccessoryView>(
            state, [this] { ++pastes; }, [this] { ++cancels; });
    }

    std::shared_ptr<EditBeforePasteState> state;
    int pastes = 0;
    int cancels = 0;
};

// The toggle is always visible and starts checked, but it is enabled only for a rich clip.
// QAbstractButton::click does nothing on a disabled button, so for a plain clip the state stays
// plain. For a rich clip the click turns it off, and the result is no longer plain.
TEST_F(EditorViewsTest, ThePlainTextToggleShowsItsValueButIsDisabledWithoutRichPaste) {
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich clip" : "plain clip");
        auto view = makeView("text", rich);
        QCheckBox* toggle = view->plainTextToggle();
        EXPECT_TRUE(toggle->isVisibleTo(view.get()));
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_EQ(toggle->isEnabled(), rich);
        toggle->click();
        EXPECT_EQ(state->pasteAsPlainText(), !rich);
        EXPECT_EQ(state->pasteResult().pasteAsPlainText, rich ? false : true);
    }
}

// Paste is the default button, so Return triggers it, and Cancel carries the Escape shortcut. Each
// click calls its callback once, and the view keeps the fixed 864 × 500 size.
TEST_F(EditorViewsTest, PasteIsTheDefaultButtonAndCancelTheEscapeButton) {
    auto view = makeView("text", false);
    EXPECT_TRUE(view->pasteButton()->isDefault());
    EXPECT_FALSE(view->cancelButton()->isDefault());
    EXPECT_EQ(view->cancelButton()->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(view->pasteButton()->text(), "Paste");
    EXPECT_EQ(view->cancelButton()->text(), "Cancel");
    view->pasteButton()->click();
    view->cancelButton()->click();
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(view->size(), QSize(864, 500));
}

// The header's artwork is loaded at 58 × 58, with an 18 px bold title and a 13 px description.
TEST_F(EditorViewsTest, TheHeaderShowsTheArtworkAndTheTexts) {
    auto view = makeView("text", false);
    PasteEditorHeader* header = view->header();
    EXPECT_FALSE(header->imageLabel()->pixmap().isNull());
    EXPECT_EQ(header->imageLabel()->size(), QSize(58, 58));
    EXPECT_EQ(header->titleLabel()->text(), "Edit before pasting");
    EXPECT_EQ(header->titleLabel()->font().pixelSize(), 18);
    EXPECT_TRUE(header->titleLabel()->font().bold());
    EXPECT_EQ(header->descriptionLabel()->font().pixelSize(), 13);
}

// Everything lies inside the 864 × 500 panel, one part under the other: the header with its description
// on one line, the 520 × 350 text box, the divider, the buttons.
TEST_F(EditorViewsTest, TheLayoutFitsThePanelWithoutOverlaps) {
    auto view = makeView("text", true);
    view->show();
    // Once the view is visible, one more round of events lets the layout settle before any
    // geometry is read.
    ASSERT_TRUE(processUntil([&] { return view->isVisible(); }));
    QApplication::processEvents();
    // Maps a child's rectangle into the view's coordinates, so parts at different depths can be
    // compared.
    const auto inView = [&](QWidget* widget) {
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
    };
    EXPECT_EQ(view->size(), QSize(864, 500));
    PasteEditorHeader* header = view->header();
    QLabel* description = header->descriptionLabel();
    // Less than two line spacings high means the description stays on one line, and its width must
    // fit the whole text.
    EXPECT_LT(description->height(), 2 * description->fontMetrics().lineSpacing()) << "one line";
    EXPECT_GE(description->width(), description->fontMetrics().horizontalAdvance(description->text()));
    // The 520 × 350 box is the text area's parent, not the text area itself.
    QWidget* box = view->textArea()->parentWidget();
    const QRect boxRect = inView(box);
    EXPECT_EQ(boxRect.size(), QSize(520, 350));
    const QRect headerRect = inView(header);
    EXPECT_GE(headerRect.height(), 58);
    // The header ends at least 14 px above the box, and the divider and buttons follow below it in
    // that order.
    EXPECT_LE(headerRect.bottom(), boxRect.top() - 14);
    QWidget* divider = view->divider();
    ASSERT_NE(divider, nullptr);
    const QRect dividerRect = inView(divider);
    EXPECT_GT(dividerRect.top(), boxRect.bottom());
    const QRect pasteRect = inView(view->pasteButton());
    EXPECT_GT(pasteRect.top(), dividerRect.bottom());
    EXPECT_GE(pasteRect.height(), 28);
    for (const QRect& part : {headerRect, boxRect, dividerRect, pasteRect, inView(view->cancelButton())})
        EXPECT_TRUE(view->rect().contains(part))
            << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
}

// Clicking upper shows the converted text at once, because the state rewrites its text. Clicking
// original afterwards keeps "MIXED TEXT", as the state keeps no earlier copy. Only the mode goes
// back.
TEST_F(EditorViewsTest, ChoosingACaseShowsTheConvertedTextAtOnce) {
    auto view = makeView("Mixed Text", false);
    EXPECT_TRUE(view->caseSegment(EditCaseMode::original)->isChecked());
    view->caseSegment(EditCaseMode::upper)->click();
    ASSERT_TRUE(processUntil([&] { return view->textArea()->toPlainText() == "MIXED TEXT"; }));
    view->caseSegment(EditCaseMode::original)->click();
    processUntil([&] { return view->caseSegment(EditCaseMode::original)->isChecked(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(view->textArea()->toPlainText(), "MIXED TEXT");
    EXPECT_EQ(state->caseMode(), EditCaseMode::original);
}

// 3000 lines are far more than 350 px can show. Once the scroll bar has a range, the view is still
// 864 × 500, the text area is at most 350 px high, and text() returns the text unchanged.
TEST_F(EditorViewsTest, ALongTextScrollsInsideTheFixedEditor) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " with some words to fill it\n";
    auto view = makeView(text, false);
    view->show();
    ASSERT_TRUE(processUntil([&] { return view->textArea()->verticalScrollBar()->maximum() > 0; }));
    EXPECT_EQ(view->size(), QSize(864, 500));
    EXPECT_LE(view->textArea()->height(), 350);
    EXPECT_EQ(view->textArea()->text(), text);
}

// Each text, the empty one included, must come back from the text area and the state exactly. The
// texts cover CR LF, lone CR, no-break spaces, U+2028/U+2029, combining marks, emoji sequences and
// right-to-left scripts. Appending "!" through the widget must then give the same text plus "!".
TEST_F(EditorViewsTest, AwkwardTextsComeBackByteForByteAndEditsKeepTheRest) {
    const std::vector<std::string> texts = {
        "windows\r\nline ends\r\n",
        "old mac\rline ends",
        "no\u00a0break\u202fspaces",
        "paragraph\u2029and line\u2028separators",
        "tabs\tand  double  spaces\t",
        "e\u0301 a\u0308 combining marks",
        "\U0001F469\u200D\U0001F4BB \U0001F1E9\U0001F1EA emoji",
        "\u05e9\u05dc\u05d5\u05dd right to left \u0645\u0631\u062d\u0628\u0627",
        "",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto view = makeView(text, true);
        EXPECT_EQ(view->textArea()->text(), text);
        EXPECT_EQ(state->text(), text);
        view->textArea()->moveCursor(QTextCursor::End);
        view->textArea()->insertPlainText(QStringLiteral("!"));
        EXPECT_EQ(state->text(), text + "!");
    }
}

// The whole editor in a real modal panel; `user` runs inside the modal run.
class EditorPanelTest : public EditorViewsTest {
  protected:
    // The zero-delay timer fires only once the panel's modal event loop is running. It waits for
    // the focus to reach the text area, then plays `user`. A failed ASSERT returns from the
    // lambda, so `user` does not run. The result is the edited text, or nothing on cancel.
    std::optional<EditedText> present(const std::string& text, bool rich, std::function<void()> user) {
        QTimer::singleShot(0, [user = std::move(user)] {
            ASSERT_TRUE(processUntil([] {
                return dynamic_cast<EditorTextArea*>(QApplication::focusWidget()) != nullptr;
            })) << "the keyboard focus is in the text area";
            user();
        });
        return editor.presentEditBeforePastePanel(text, rich);
    }
    // Null when the focus is not in the text area.
    EditorTextArea* area() const { return dynamic_cast<EditorTextArea*>(QApplication::focusWidget()); }

    // Real Qt panels, main loop and views, with the simulated application and event monitors; the
    // editor is built from all five.
    SimApplication application;
    QtModalPanels panels;
    SimEventMonitors monitors;
    QtMainLoop loop;
    QtEditorViews views;
    TextEditBeforePaste editor{{application, panels, monitors, loop, views}};
};

// Return pastes even though the focus is in the text area, and the text is unchanged.
TEST_F(EditorPanelTest, ReturnPastesEvenFromTheTextArea) {
    const auto result = present("some text", false, [&] { sendKey(Qt::Key_Return); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "some text");
}

TEST_F(EditorPanelTest, EscapeCancels) {
    const auto result = present("some text", false, [&] { sendKey(Qt::Key_Escape); });
    EXPECT_FALSE(result);
}

// Ctrl+A selects everything and Ctrl+V replaces it with the clipboard's text. Shift+Return inserts
// a line break instead of pasting, "x" is typed, and the plain Return then pastes "from the
// clipboard\nx".
TEST_F(EditorPanelTest, CtrlAThenCtrlVReplacesTheTextWithTheClipboards) {
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    std::string typed;
    const auto result = present("old text", false, [&] {
        sendKey(Qt::Key_A, Qt::ControlModifier);
        sendKey(Qt::Key_V, Qt::ControlModifier);
        typed = area()->text();
        sendKey(Qt::Key_Return, Qt::ShiftModifier);
        sendKey(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        sendKey(Qt::Key_Return);
    });
    EXPECT_EQ(typed, "from the clipboard");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "from the clipboard\nx");
}

}  // namespace
}  // namespace corvane
