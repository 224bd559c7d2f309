// Shows model menus as Qt popup menus: one menu at a time, at a screen point, without blocking.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <string>
#include <unordered_map>

#include "platform/menu.h"

namespace corvane {

class QtMenuRenderer;

class QtMenuPresenter : public QObject, public MenuPresenter {
    Q_OBJECT
  public:
    QtMenuPresenter();
    ~QtMenuPresenter() override;

    void popUp(const MenuPtr& menu, ScreenPoint at) override;
    // Shows `menu` with its bottom-left corner at a screen point: above a panel at the bottom of the
    // screen, rather than over it.
    void popUpAbove(const MenuPtr& menu, ScreenPoint bottomLeft);
    void cancelTracking() override;
    bool isOpen() const override;
    MenuPtr openMenu() const override;
    // Measured with the font QMenu uses, so the estimate matches the rows drawn.
    double menuTitleWidth(const std::string& title) const override;
    double openMenuWidth() const override;
    ScreenRect openMenuFrame() const override;
    void moveOpenMenu(ScreenPoint at) override;

    // The QMenu showing the open menu, and its renderer; null while no menu is open.
    QMenu* openQMenu() const { return qmenu_; }
    QtMenuRenderer* openRenderer() const { return renderer_; }

  private:
    void closed(QMenu* qmenu);

    QPointer<QMenu> qmenu_;
    // Title widths measured before, in the font they were measured in: a menu of tens of thousands of
    // rows asks for the same titles at every opening.
    mutable std::unordered_map<std::string, double> titleWidths_;
    mutable QFont titleWidthsFont_;
    QtMenuRenderer* renderer_ = nullptr;
    MenuPtr open_;
    // The last menu closed, hidden, and its renderer.
    QPointer<QMenu> kept_;
    QtMenuRenderer* keptRenderer_ = nullptr;
};

}  // namespace corvane
