// What the settings views tests share: one QApplication for the executable, key presses sent to the
// focus widget, and running the event loop until a condition holds.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <functional>

#include "../../support/qt_test_app.h"

namespace corvane::testing {

// Lets the main loop run the work that is already posted.
inline void drainPostedWork() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A key press and release sent straight to a widget.
inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

inline void click(QWidget* target, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0) at = target->rect().center();
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace corvane::testing
