#include "viewkit/caret_blink_timeout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace corvane {

CaretBlinkTimeout::CaretBlinkTimeout(int quietMs, QObject* parent)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    // Flash time 0 is a steady caret; text fields follow the change at once.
    connect(&quiet_, &QTimer::timeout, this, [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
    QCoreApplication::instance()->installEventFilter(this);
    quiet_.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

bool CaretBlinkTimeout::isBlinking() const {
    return QGuiApplication::styleHints()->cursorFlashTime() != 0;
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
        case QEvent::FocusIn:
            resume();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::resume() {
    // One restart per input: a key press reaches the filter once for each object it passes through.
    if (!isBlinking()) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    quiet_.start();
}

}  // namespace corvane
