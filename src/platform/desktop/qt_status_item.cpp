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

namespace {

// The status items there are in this process.
int liveItems = 0;

}  // namespace

ImageRef QtStatusItem::defaultImage() {
    ImageRef image;
    image.assetName = "MenuIcon.Corvane.default";
    image.isTemplate = true;
    return image;
}

QtStatusItem::QtStatusItem(QtMenuPresenter& presenter, std::string iconWindowClass)
    : presenter_(presenter), iconWindowClass_(std::move(iconWindowClass)) {
    tray_.setIcon(iconForImage(defaultImage()));
    connect(&tray_, &QSystemTrayIcon::activated, this, &QtStatusItem::activated);
    // Without a tray that speaks the status-notifier protocol, Qt shows the icon in a small window of its
    // own that the X tray host embeds, and makes that window again whenever a tray host appears: at a
    // tray host that starts after Corvane, and at each restart of one. No one tells of the new window, so
    // the application's events are watched for it (a check of the event's type, then of its receiver's
    // class, for each event).
    qApp->installEventFilter(this);
    ++liveItems;
}

QtStatusItem::~QtStatusItem() {
    --liveItems;
}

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

void QtStatusItem::setVisible(bool visible) {
    tray_.setVisible(visible);
}

bool QtStatusItem::isTrayIconWindow(const QObject* object) const {
    return object->isWidgetType() && iconWindowClass_ == object->metaObject()->className();
}

void QtStatusItem::checkForUnknownIconWindow(QObject* painted) {
    if (iconWindowClassSeen_ || unknownIconWindowLogged_ || !painted->isWidgetType()) return;
    auto* window = static_cast<QWidget*>(painted);
    if (!window->isWindow() || !tray_.isVisible()) return;
    // Only Qt's own icon window has a place in the tray; a tray that draws the icon itself gives none.
    const QRect frame = tray_.geometry();
    if (!frame.isValid() || frame.isEmpty() ||
        frame != QRect(window->mapToGlobal(QPoint(0, 0)), window->size()))
        return;
    unknownIconWindowLogged_ = true;
    logFormat(
        logAreas::statusItem,
        "the tray icon is shown in a window of class %@, not %@ as Corvane expects: a left click on the "
        "icon runs its action at the press instead of the release, and the icon's showing is not logged",
        {std::string(window->metaObject()->className()), iconWindowClass_});
}

bool QtStatusItem::isOurIconWindow(QWidget* window) const {
    if (window == iconWindow_) return true;
    // The application shows one icon: every tray icon window is this one's.
    if (liveItems == 1) return true;
    // The tray tells where this icon is from the window it is shown in: the same place is the same window.
    const QRect frame = tray_.geometry();
    return frame.isValid() && !frame.isEmpty() &&
           frame == QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

bool QtStatusItem::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Paint && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (!isTrayIconWindow(watched)) {
        if (type == QEvent::Paint) checkForUnknownIconWindow(watched);
        return QObject::eventFilter(watched, event);
    }
    auto* window = static_cast<QWidget*>(watched);
    if (type == QEvent::Paint) {
        iconWindowClassSeen_ = true;
        // The host has taken this window in and mapped it: the icon is shown, once for each window.
        if (window != shownWindow_ && isOurIconWindow(window)) {
            iconWindow_ = window;
            shownWindow_ = window;
            logLine(logAreas::statusItem, kShownLine);
        }
    } else {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton) leftButtonEvent(window, type, mouse.position().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

void QtStatusItem::leftButtonEvent(QWidget* window, QEvent::Type type, const QPoint& position) {
    if (type == QEvent::MouseButtonPress) {
        // Whose icon it is shows once Qt reports the press as a click (see `activated`), right after this.
        pressedWindow_ = window;
        pressIsOurs_ = false;
        leftPress_.start();
        return;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // The second press of a quick double click; Qt may send it without a plain press before it.
        if (window != pressedWindow_ && window == iconWindow_) {
            pressedWindow_ = window;
            pressIsOurs_ = true;
            leftPress_.start();
        }
        return;
    }
    // A release whose press the icon did not see, or one dragged off the icon, is no click on it.
    const bool ours = window == pressedWindow_ && pressIsOurs_ && leftPress_.isValid();
    pressedWindow_ = nullptr;
    pressIsOurs_ = false;
    if (!ours || !window->rect().contains(position)) {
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
    // Qt's X11 tray icon tells of a left click at its press, while the press is delivered to the icon's
    // window: that window is this icon's, and the action waits for its release. A tray that draws the icon
    // itself reports whole clicks, with no press on a window of ours.
    if (reason == QSystemTrayIcon::Trigger) {
        if (pressedWindow_ && !pressIsOurs_) {
            pressIsOurs_ = true;
            iconWindow_ = pressedWindow_;
        } else if (!pressedWindow_ && leftMouseUp_) {
            leftMouseUp_();
        }
    }
    if (reason == QSystemTrayIcon::Context && rightClickMenu_) openMenu(rightClickMenu_);
}

}  // namespace corvane
