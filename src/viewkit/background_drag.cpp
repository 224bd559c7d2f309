#include "viewkit/background_drag.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace corvane {

BackgroundDrag::BackgroundDrag(QWidget* window, QWidget* background)
    : QObject(window), window_(window), background_(background) {
    window->installEventFilter(this);
    for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool BackgroundDrag::pressBelongsToControl(const QWidget* hit, const QWidget* window,
                                           const QWidget* background) {
    // The view that takes the window's keys fills it: whatever lies under it is background unless a
    // control between it and the press takes the press.
    for (const QWidget* w = hit; w != nullptr && w != window && w != background; w = w->parentWidget())
        if (w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w)) return true;
    return false;
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton || !watched->isWidgetType()) return false;
            // A window of its own inside this one (a menu) keeps its presses.
            if (static_cast<QWidget*>(watched)->window() != window_) return false;
            const QPoint global = press->globalPosition().toPoint();
            const QWidget* hit = window_->childAt(window_->mapFromGlobal(global));
            if (pressBelongsToControl(hit, window_, background_)) return false;
            if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove()) return true;
            grip_ = global - window_->pos();
            return true;
        }
        case QEvent::MouseMove: {
            if (!grip_) return false;
            auto* move = static_cast<QMouseEvent*>(event);
            // A release that never came here (the window lost the pointer) ends the drag all the same.
            if (!(move->buttons() & Qt::LeftButton)) {
                grip_.reset();
                return false;
            }
            window_->move(move->globalPosition().toPoint() - *grip_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!grip_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            grip_.reset();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace corvane
