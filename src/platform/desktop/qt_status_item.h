// The application's tray icon: its image, tool tip and visibility, and what a click on it does
// (open the attached menu through the presenter, or run the left-click action at the button's release).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/status_item.h"

namespace corvane {

class QtMenuPresenter;

class QtStatusItem : public QObject, public StatusItem {
    Q_OBJECT
  public:
    // The artwork shown until an image is set.
    static ImageRef defaultImage();

    // The class of the window Qt shows a tray icon in when an X tray host embeds it: a name private to Qt.
    static constexpr const char* kQtIconWindowClass = "QSystemTrayIconSys";

    // `iconWindowClass` names the class of Qt's icon window (another name stands for a Qt that renamed it).
    explicit QtStatusItem(QtMenuPresenter& presenter, std::string iconWindowClass = kQtIconWindowClass);
    ~QtStatusItem() override;

    void setImage(const ImageRef& image) override;
    void setToolTip(const std::string& tip) override;
    void setMenu(MenuPtr menu) override;
    MenuPtr menu() const override { return menu_; }
    void setLeftMouseUpAction(std::function<void()> action) override;
    std::optional<double> leftMouseDownAge() const override;
    void setRightClickMenu(MenuPtr menu) override { rightClickMenu_ = std::move(menu); }
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<ScreenRect> buttonScreenFrame() const override;

    // The line logged each time a tray host has embedded the icon and shown it (at the first start and
    // again after a tray host comes late or restarts): from then on a click on it reaches Corvane.
    static constexpr const char* kShownLine = "the tray icon is shown";

  protected:
    // Sees the events of every window of the application, to follow the windows Qt shows tray icons in.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether `object` is a window of the class Qt shows a tray icon in.
    bool isTrayIconWindow(const QObject* object) const;
    // A window painted that is not of that class: when it is the one the tray gives for this icon, Qt
    // shows the icon in a window of a class unknown here (a Qt that renamed it), so that its clicks are
    // not followed; the log says so once.
    void checkForUnknownIconWindow(QObject* painted);
    void activated(QSystemTrayIcon::ActivationReason reason);
    // Whether `window`, a window Qt shows a tray icon in, is this icon's: the one a click on it was just
    // reported for, or the one at the place the tray gives for this icon.
    bool isOurIconWindow(QWidget* window) const;
    // A left press or release on a window Qt shows a tray icon in.
    void leftButtonEvent(QWidget* window, QEvent::Type type, const QPoint& position);
    // Opens the attached menu under the icon, or above it when the icon sits in the lower half of its
    // screen; at the pointer when the tray does not tell where the icon is.
    void openMenu(const MenuPtr& menu);

    QtMenuPresenter& presenter_;
    const std::string iconWindowClass_;
    QSystemTrayIcon tray_;
    MenuPtr menu_;
    MenuPtr rightClickMenu_;
    std::function<void()> leftMouseUp_;
    // Qt makes a new window for the icon each time a tray host takes it in, and deletes the old one: the
    // windows are followed through guarded pointers, never kept.
    // The window this icon was last found in.
    QPointer<QWidget> iconWindow_;
    // The window whose first paint was logged as the icon shown.
    QPointer<QWidget> shownWindow_;
    // Whether a window of the icon's class was ever seen, and whether the icon was found shown in a window
    // of another class (logged once).
    bool iconWindowClassSeen_ = false;
    bool unknownIconWindowLogged_ = false;
    // The tray icon window a left press went to, until its release; `pressIsOurs_` once Qt reported that
    // press as a click on this icon.
    QPointer<QWidget> pressedWindow_;
    bool pressIsOurs_ = false;
    // Started at the left press on the icon window; valid while that press's release is handled.
    QElapsedTimer leftPress_;
    bool releasing_ = false;
};

}  // namespace corvane
