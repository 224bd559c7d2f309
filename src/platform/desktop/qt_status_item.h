// The application's tray icon: its image, tool tip and visibility, and what a click on it does
// (open the attached menu through the presenter, or run the left-click action at the button's release).
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>

#include "platform/status_item.h"

namespace corvane {

class QtMenuPresenter;

class QtStatusItem : public QObject, public StatusItem {
    Q_OBJECT
  public:
    // The artwork shown until an image is set.
    static ImageRef defaultImage();

    explicit QtStatusItem(QtMenuPresenter& presenter);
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

    // The line logged once the tray host has embedded the icon and shown it: from then on a click on it
    // reaches Corvane.
    static constexpr const char* kShownLine = "the tray icon is shown";

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    // Watches the window the tray host embeds: its first paint, and the left button's press and release.
    // `before`: the tray icon windows there were before this icon was shown.
    void watchIconWindow(const QList<QWidget*>& before);
    // A left press or release on the embedded icon window.
    void leftButtonEvent(QEvent::Type type, const QPoint& position);
    // Opens the attached menu under the icon, or above it when the icon sits in the lower half of its
    // screen; at the pointer when the tray does not tell where the icon is.
    void openMenu(const MenuPtr& menu);

    QtMenuPresenter& presenter_;
    QSystemTrayIcon tray_;
    MenuPtr menu_;
    MenuPtr rightClickMenu_;
    std::function<void()> leftMouseUp_;
    QPointer<QWidget> iconWindow_;
    bool shownLogged_ = false;
    // Started at the left press on the icon window; valid while that press's release is handled.
    QElapsedTimer leftPress_;
    bool releasing_ = false;
};

}  // namespace corvane
