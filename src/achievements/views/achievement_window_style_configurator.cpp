#include "achievements/views/achievement_window_style_configurator.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include "viewkit/shape_mask.h"

namespace corvane {

namespace {

// Drags that start on the window's background (not on a control) move the window.
class BackgroundDrag : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (press->button() != Qt::LeftButton || widget == nullptr) return false;
        QWidget* window = widget->window();
        QWidget* hit = window->childAt(window->mapFromGlobal(press->globalPosition().toPoint()));
        // A click on a control is the control's.
        for (QWidget* w = hit; w != nullptr && w != window; w = w->parentWidget())
            if (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w)) return false;
        if (QWindow* handle = window->windowHandle()) return handle->startSystemMove();
        return false;
    }
};

}  // namespace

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
        auto* drag = new BackgroundDrag(window);
        window->installEventFilter(drag);
        for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(drag);
    }
    // No control starts focused: the view itself takes the keys (Escape, Return).
    if (QWidget* focused = window->focusWidget()) focused->clearFocus();
    if (focusTarget) focusTarget->setFocus(Qt::OtherFocusReason);
}

}  // namespace corvane
