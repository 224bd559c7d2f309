#include "viewkit/qt_modal_panel.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>

#include "viewkit/qt_window_ids.h"

namespace corvane {

namespace {

// The runs under way, innermost last.
std::vector<QtModalPanel*>& runningPanels() {
    static std::vector<QtModalPanel*> panels;
    return panels;
}

}  // namespace

QtModalPanel::QtModalPanel(QSize size)
    // A window of its own, neither a dialog nor modal to the window manager: on X11 a dialog without a
    // parent is declared transient for the application's whole window group, and so is a modal window,
    // and window managers then raise every window of the group (an open settings window behind other
    // programs' windows) with it. The run keeps the panel in front and ends at a click elsewhere.
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The native window exists from the start, so its identity is known before it is shown.
    winId();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

QtModalPanel::~QtModalPanel() {
    std::erase(runningPanels(), this);
}

void QtModalPanel::setContentWidget(QWidget* content) {
    layout()->addWidget(content);
}

void QtModalPanel::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void QtModalPanel::orderOut() {
    hide();
}

ScreenRect QtModalPanel::frame() const {
    const QRect r = frameGeometry();
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

WindowId QtModalPanel::windowId() const {
    return windowIdOf(windowHandle());
}

int QtModalPanel::runModal() {
    QEventLoop loop;
    loop_ = &loop;
    response_.reset();
    runningPanels().push_back(this);
    loop.exec(QEventLoop::DialogExec);
    std::erase(runningPanels(), this);
    loop_ = nullptr;
    return response_.value_or(0);
}

void QtModalPanel::stopModal(int code) {
    if (loop_ == nullptr || response_) return;
    response_ = code;
    loop_->exit();
}

void QtModalPanel::stopInnermostModal(int code) {
    if (!runningPanels().empty()) runningPanels().back()->stopModal(code);
}

void QtModalPanel::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void QtModalPanel::mousePressEvent(QMouseEvent* event) {
    // Presses that no control took land here: the background moves the panel.
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void QtModalPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_) move(event->globalPosition().toPoint() - *dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void QtModalPanel::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset_.reset();
    QDialog::mouseReleaseEvent(event);
}

std::shared_ptr<ModalPanel> QtModalPanels::makePanel(double width, double height) {
    auto* panel = new QtModalPanel(QSize(qRound(width), qRound(height)));
    // A panel may be dropped while Qt still delivers an event to it; it is deleted on the loop's next
    // turn.
    return std::shared_ptr<ModalPanel>(panel, [](ModalPanel* p) {
        auto* widget = static_cast<QtModalPanel*>(p);
        widget->hide();
        widget->deleteLater();
    });
}

}  // namespace corvane
