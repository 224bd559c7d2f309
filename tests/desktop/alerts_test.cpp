// Alerts as real message boxes: what they show, and which answer each way of closing them gives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/qt_alerts.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::waitUntil;

// What the message box showed, captured while it was on screen.
struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    QStringList buttons;  // left to right as laid out
    QString defaultButton;
    Qt::TextFormat textFormat = Qt::AutoText;
};

// Returns the first button whose text matches exactly, or nullptr if there is none.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title) return button;
    return nullptr;
}

// Shows `request`, and once the alert is on screen records what it shows and runs `answer` on it.
int runAndAnswer(const AlertRequest& request, const std::function<void(QMessageBox*)>& answer, Seen& seen) {
    // runModal blocks in its own event loop, so this timer, which fires inside that loop every 20
    // ms, is what reaches the box.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that fire before the box is shown do nothing.
        if (!box || !box->isVisible()) return;
        // Stopped before `answer` runs, so the box is inspected and answered once.
        poll.stop();
        seen.icon = box->icon();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.textFormat = box->textFormat();
        QList<QAbstractButton*> buttons = box->buttons();
        // Sorted by screen x so `seen.buttons` matches the on-screen layout rather than the order
        // `buttons()` returns.
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* button : buttons) seen.buttons << button->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        answer(box);
    });
    poll.start();
    return QtAlerts().runModal(request);
}

// The click goes through clickAt at the button's centre on screen, not through a direct call on
// the button; a missing title fails the assertion and leaves the box unanswered.
std::function<void(QMessageBox*)> clickButton(const QString& title) {
    return [title](QMessageBox* box) {
        QAbstractButton* button = buttonTitled(box, title);
        ASSERT_NE(button, nullptr);
        clickAt(button->mapToGlobal(button->rect().center()));
    };
}

TEST(QtAlerts, AnswerNamesThePressedButtonAndShowsTheRequest) {
    testing::ensureQApplication();
    struct Case {
        const char* what;
        AlertRequest request;
        std::function<void(QMessageBox*)> answer;
        int expected;
        QMessageBox::Icon icon;
        QStringList buttons;
    };
    // Answers count from 1000 in the requested button order: "Cancel", second of three, gives
    // 1001. An empty button list shows a single OK, and closing a box that has two buttons gives
    // kAlertDismissed.
    const std::vector<Case> cases = {
        {"second of three buttons",
         {AlertStyle::warning, "Delete the group?", "Its snippets go with it.", {"Delete", "Cancel", "Keep"}},
         clickButton("Cancel"),
         1001,
         QMessageBox::Warning,
         {"Delete", "Cancel", "Keep"}},
        {"first button",
         {AlertStyle::critical, "Could not save", "The disk is full.", {"OK", "Retry"}},
         clickButton("OK"),
         1000,
         QMessageBox::Critical,
         {"OK", "Retry"}},
        {"no buttons asked for gives OK",
         {AlertStyle::informational, "Imported", "3 snippets.", {}},
         clickButton("OK"),
         1000,
         QMessageBox::Information,
         {"OK"}},
        {"window closed without a button",
         {AlertStyle::warning, "Quit?", "", {"Quit", "Cancel"}},
         [](QMessageBox* box) { box->close(); },
         kAlertDismissed,
         QMessageBox::Warning,
         {"Quit", "Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        EXPECT_EQ(runAndAnswer(c.request, c.answer, seen), c.expected);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, QString::fromStdString(c.request.messageText));
        EXPECT_EQ(seen.informativeText, QString::fromStdString(c.request.informativeText));
        EXPECT_EQ(seen.buttons, c.buttons);
        // Every case expects the first listed button to be the default.
        EXPECT_EQ(seen.defaultButton, c.buttons.front());
    }
}

TEST(QtAlerts, TextIsShownAsWrittenAndTimersKeepRunning) {
    testing::ensureQApplication();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Ticks every 10 ms; a positive count at answer time shows that timers kept running while the
    // alert was modal.
    ticker.start(10);
    int ticksWhenAnswered = -1;
    Seen seen;
    // Markup and an ampersand that must appear literally, not rendered.
    const AlertRequest request{AlertStyle::warning, "<b>not bold</b> & more", "", {"Fine"}};
    const int answer = runAndAnswer(
        request,
        [&](QMessageBox* box) {
            ticksWhenAnswered = ticks;
            box->close();  // one button: closing presses it
        },
        seen);
    // 1000 because closing a one-button alert counts as pressing that button.
    EXPECT_EQ(answer, 1000);
    EXPECT_GT(ticksWhenAnswered, 0);
    EXPECT_EQ(seen.text, "<b>not bold</b> & more");
    EXPECT_EQ(seen.textFormat, Qt::PlainText);
}

TEST(QtAlerts, EscapeDismissesATwoButtonAlertAndTheExplanationIsPlainText) {
    testing::ensureQApplication();
    Seen seen;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    const AlertRequest request{AlertStyle::warning, "Run?", "<b>rm</b> -rf x", {"Cancel", "Run"}};
    const int answer = runAndAnswer(
        request,
        [&](QMessageBox* box) {
            // The label is looked up by Qt's internal object name; if it is not found, the format
            // stays AutoText and the final check fails.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                informativeFormat = label->textFormat();
            // Escape is sent straight to the box; for this two-button alert it must give
            // kAlertDismissed rather than either button's answer.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        },
        seen);
    EXPECT_EQ(answer, kAlertDismissed);
    EXPECT_EQ(seen.informativeText, "<b>rm</b> -rf x");
    EXPECT_EQ(informativeFormat, Qt::PlainText);
}

}  // namespace
}  // namespace corvane
