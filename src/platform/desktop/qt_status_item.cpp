#include "platform/desktop/qt_status_item.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include "base/log.h"

#include "platform/desktop/qt_menu_presenter.h"
#include "viewkit/qt_image.h"

namespace corvane {

ImageRef QtStatusItem::defaultImage() {
    ImageRef image;
    image.assetName = "MenuIcon.Corvane.default";
    image.isTemplate = true;
    return image;
}

QtStatusItem::QtStatusItem(QtMenuPresenter& presenter) : presenter_(presenter) {
    tray_.setIcon(iconForImage(defaultImage()));
    connect(&tray_, &QSystemTrayIcon::activated, this, &QtStatusItem::activated);
}

QtStatusItem::~QtStatusItem() = default;

void QtStatusItem::setImage(const ImageRef& image) {
    QIcon icon = iconForImage(image);
    tray_.setIcon(icon.isNull() ? iconForImage(defaultImage()) : icon);
}

void QtStatusItem::setToolTip(const std::string& tip) {
    tray_.setToolTip(QString::fromStdString(tip));
}

void QtStatusItem::setMenu(MenuPtr menu) {
    menu_ = std::move(menu);
}

void QtStatusItem::setLeftMouseUpAction(std::function<void()> action) {
    leftMouseUp_ = std::move(action);
}

namespace {

// The windows Qt shows tray icons in when it hands them to an X tray host.
QList<QWidget*> trayIconWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys")) windows.append(widget);
    return windows;
}

}  // namespace

void QtStatusItem::setVisible(bool visible) {
    const QList<QWidget*> before = trayIconWindows();
    tray_.setVisible(visible);
    if (visible) watchIconWindow(before);
}

void QtStatusItem::watchIconWindow(const QList<QWidget*>& before) {
    if (iconWindow_) return;
    // Without a tray that speaks the status-notifier protocol, Qt shows the icon in a small window of
    // its own that the X tray host embeds; it is painted once the host has taken it in and mapped it.
    // Its clicks are this icon's: the window showing it made now, not another icon's.
    const QList<QWidget*> windows = trayIconWindows();
    QWidget* ours = nullptr;
    for (QWidget* widget : windows)
        if (!before.contains(widget)) ours = widget;
    if (!ours && windows.size() == 1) ours = windows.front();
    if (!ours) return;
    iconWindow_ = ours;
    ours->installEventFilter(this);
}

bool QtStatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched != iconWindow_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Paint:
            if (!shownLogged_) {
                shownLogged_ = true;
                logLine(logAreas::statusItem, kShownLine);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            if (mouse.button() == Qt::LeftButton) leftButtonEvent(event->type(), mouse.position().toPoint());
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void QtStatusItem::leftButtonEvent(QEvent::Type type, const QPoint& position) {
    if (type != QEvent::MouseButtonRelease) {
        leftPress_.start();
        return;
    }
    // A release whose press the icon did not see, or one dragged off the icon, is no click on it.
    if (!leftPress_.isValid() || !iconWindow_ || !iconWindow_->rect().contains(position)) {
        leftPress_.invalidate();
        return;
    }
    // With a menu attached, the press opened it already; the release is the menu's.
    if (!menu_ && leftMouseUp_) {
        releasing_ = true;
        const auto action = leftMouseUp_;
        action();
        releasing_ = false;
    }
    leftPress_.invalidate();
}

std::optional<double> QtStatusItem::leftMouseDownAge() const {
    if (!releasing_ || !leftPress_.isValid()) return std::nullopt;
    return double(leftPress_.nsecsElapsed()) / 1e9;
}

bool QtStatusItem::isVisible() const {
    return tray_.isVisible();
}

std::optional<ScreenRect> QtStatusItem::buttonScreenFrame() const {
    const QRect frame = tray_.geometry();
    if (!frame.isValid() || frame.isEmpty()) return std::nullopt;
    return ScreenRect{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())};
}

void QtStatusItem::openMenu(const MenuPtr& menu) {
    const QRect frame = tray_.geometry();
    if (!frame.isValid() || frame.isEmpty()) {
        const QPoint pointer = QCursor::pos();
        presenter_.popUp(menu, {double(pointer.x()), double(pointer.y())});
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen && frame.center().y() > screen->geometry().center().y()) {
        presenter_.popUpAbove(menu, {double(frame.left()), double(frame.top())});
    } else {
        presenter_.popUp(menu, {double(frame.left()), double(frame.bottom() + 1)});
    }
}

void QtStatusItem::activated(QSystemTrayIcon::ActivationReason reason) {
    if (menu_) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
            openMenu(menu_);
        }
        return;
    }
    // Qt's X11 tray icon tells of a left click at its press: the action waits for the release, which the
    // icon window reports. A tray that draws the icon itself reports whole clicks.
    if (reason == QSystemTrayIcon::Trigger && leftMouseUp_ && !iconWindow_) leftMouseUp_();
    if (reason == QSystemTrayIcon::Context && rightClickMenu_) openMenu(rightClickMenu_);
}

}  // namespace corvane
