#include "achievements/views/achievement_window_style_configurator.h"

#include <QEvent>
#include <QPainterPath>
#include <QTimer>

#include "viewkit/background_drag.h"
#include "viewkit/shape_mask.h"

namespace corvane {

AchievementWindowStyleConfigurator::WindowConfiguringView::WindowConfiguringView(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

AchievementWindowStyleConfigurator::AchievementWindowStyleConfigurator(QWidget* view)
    : QObject(view), view_(view), probe_(new WindowConfiguringView(view)) {
    probe_->move(0, 0);
    view_->installEventFilter(this);
    if (view_->window() != view_) windowEntered();
}

bool AchievementWindowStyleConfigurator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        if (view_->window() != lastWindow_.data()) windowEntered();
    return false;
}

void AchievementWindowStyleConfigurator::windowEntered() {
    lastWindow_ = view_->window();
    // Queued, holding the window weakly: a window gone by then is not styled.
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(view_->window())] {
        if (!window) return;
        styleWindow(window, view_);
        ++styledCount_;
    });
}

void AchievementWindowStyleConfigurator::styleWindow(QWidget* window, QWidget* focusTarget) {
    // The host made the window translucent where a compositor shows it so; otherwise the corners are
    // cut by a mask.
    const bool translucent = window->testAttribute(Qt::WA_TranslucentBackground);
    if (!(window->windowFlags() & Qt::FramelessWindowHint)) {
        const bool wasVisible = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) window->show();
    }
    if (translucent) {
        window->setAttribute(Qt::WA_TranslucentBackground, true);
        window->clearMask();
    } else {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(window->rect()), kCornerRadius, kCornerRadius);
        window->setMask(shapeMaskOf(rounded));
    }
    if (!window->property("corvaneBackgroundDrag").toBool()) {
        window->setProperty("corvaneBackgroundDrag", true);
        // The view fills the window and takes its keys, yet a press on it is a press on the background.
        new BackgroundDrag(window, focusTarget);
    }
    // No control starts focused: the view itself takes the keys (Escape, Return).
    if (QWidget* focused = window->focusWidget()) focused->clearFocus();
    if (focusTarget) focusTarget->setFocus(Qt::OtherFocusReason);
}

}  // namespace corvane
