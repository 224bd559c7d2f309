#include "platform/desktop/qt_panel_windows.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/desktop/x11_compositor.h"
#include "viewkit/qt_window_ids.h"

namespace corvane {

QtPanelWindow::QtPanelWindow(QtPanelWindows& owner, Screens* screens)
    : QtPanelContentWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                        Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      owner_(owner),
      screens_(screens) {
    setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
    setObjectName("CustomMenuPanelWindow");
    // With a compositor a panel may be any shape its content paints (the submenu bubbles); it must be
    // decided before the native window exists. Content that fills its window looks the same either way.
    if (isCompositorRunning()) setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The frame decides the window's size. A layout that set the window's minimum from its content would
    // keep the minimum of the content shown before until it next runs, so a reused bubble given a lower
    // frame would stay as high as the taller bubble it showed last.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    winId();  // the window handle, whose identity the ports report, exists from now on
    owner_.windows_.push_back(this);
}

QtPanelWindow::~QtPanelWindow() {
    setParentWindow(nullptr);
    for (PanelWindow* child : children_) static_cast<QtPanelWindow*>(child)->parent_ = nullptr;
    auto& all = owner_.windows_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

WindowId QtPanelWindow::windowId() const {
    return windowIdOf(windowHandle());
}

void QtPanelWindow::setFrame(const ScreenRect& frame) {
    frame_ = frame;
    const ScreenSize size{frame.width, frame.height};
    const ScreenPoint topLeft =
        screens_ ? screens_->windowTopLeft({frame.x, frame.y}, size) : ScreenPoint{frame.x, frame.y};
    setGeometry(qRound(topLeft.x), qRound(topLeft.y), qRound(frame.width), qRound(frame.height));
}

void QtPanelWindow::show(bool takeFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
    QWidget::show();
    raise();
    for (PanelWindow* child : children_)
        if (child->isVisible()) static_cast<QtPanelWindow*>(child)->raise();
    if (takeFocus) {
        // An unmanaged window gets no focus from a window manager: it takes it itself.
        activateWindow();
        if (QWindow* handle = windowHandle()) handle->requestActivate();
        // Qt asks with the last X time it saw, which is older than a focus change made since on another
        // connection (a hot key, the keyboard handed back to another window after a paste); the server
        // ignores such a request and the panel would show without the keyboard. The panel answers the
        // user's own gesture, so it takes the focus at the server's current time.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection()) {
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(winId()),
                                    XCB_CURRENT_TIME);
                xcb_flush(connection);
            }
        }
    }
}

void QtPanelWindow::orderOut() {
    orderingOut_ = true;
    hide();
    orderingOut_ = false;
}

void QtPanelWindow::setParentWindow(PanelWindow* parent) {
    if (parent_) {
        auto& siblings = static_cast<QtPanelWindow*>(parent_)->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) static_cast<QtPanelWindow*>(parent_)->children_.push_back(this);
}

void QtPanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!orderingOut_ && onHidden_) onHidden_();
}

void QtPanelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    const bool active = isActiveWindow();
    if (wasActive_ && !active && onResignKey_) onResignKey_();
    wasActive_ = active;
}

std::unique_ptr<PanelWindow> QtPanelWindows::makePanelWindow() {
    return std::make_unique<QtPanelWindow>(*this, screens_);
}

std::optional<WindowId> QtPanelWindows::keyWindow() const {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) return std::nullopt;
    return windowIdOf(focus);
}

std::vector<WindowId> QtPanelWindows::windowChain(WindowId window) const {
    for (QtPanelWindow* panel : windows_) {
        if (panel->windowId() != window) continue;
        std::vector<WindowId> chain;
        for (const PanelWindow* w = panel; w; w = w->parentWindow()) chain.push_back(w->windowId());
        return chain;
    }
    // Another window of ours: its toolkit parents, and through a panel among them that panel's parents.
    for (QWindow* top : QGuiApplication::allWindows()) {
        if (windowIdOf(top) != window) continue;
        std::vector<WindowId> chain = windowChainOf(top);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            for (QtPanelWindow* panel : windows_) {
                if (panel->windowId() != chain[i]) continue;
                chain.resize(i);
                for (const PanelWindow* w = panel; w; w = w->parentWindow()) chain.push_back(w->windowId());
                return chain;
            }
        }
        return chain;
    }
    return {};
}

}  // namespace corvane
