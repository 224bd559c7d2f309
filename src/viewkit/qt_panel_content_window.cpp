/*
 * Keeps one content widget in a panel window and remembers where the pointer was last seen, for
 * pointerRests. Replaced or released content goes through deleteLater, so a widget still handling
 * an event is not destroyed under it.
 */
#include "viewkit/qt_panel_content_window.h"

#include <QCursor>
#include <QLayout>
#include <QMouseEvent>

namespace corvane {

QtPanelContentWindow::QtPanelContentWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setMouseTracking(true);
}

QtPanelContentWindow::~QtPanelContentWindow() {
    // content_ is a QPointer: content already destroyed elsewhere reads as null here and is
    // skipped.
    if (content_) content_->deleteLater();
}

void QtPanelContentWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Seeded at show, so rows that appear under a pointer already resting there do not count as
    // entered.
    pointerLastSeen_ = QCursor::pos();
}

void QtPanelContentWindow::mouseMoveEvent(QMouseEvent* event) {
    pointerSeenAt(event->globalPosition());
    QWidget::mouseMoveEvent(event);
}

void QtPanelContentWindow::setContentWidget(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = content;
    if (content_) layout()->addWidget(content_);
}

void QtPanelContentWindow::releaseContent(QtPanelContentWindow* window, QWidget* content) {
    if (!content) return;
    if (window && window->contentWidget() == content)
        window->setContentWidget(nullptr);
    else
        content->deleteLater();
}

}  // namespace corvane
