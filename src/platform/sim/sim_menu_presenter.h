// A menu presenter for tests: it records what was shown where and lets a test highlight, pick and
// dismiss, calling the menu's delegate as a shown menu would.
#pragma once

#include <vector>

#include "platform/menu.h"

namespace corvane {

class SimMenuPresenter : public MenuPresenter {
  public:
    struct PopUp {
        MenuPtr menu;
        ScreenPoint at;
    };

    // Closes a menu that is still open, then opens this one and calls menuWillOpen.
    void popUp(const MenuPtr& menu, ScreenPoint at) override;
    void cancelTracking() override;
    bool isOpen() const override { return open_ != nullptr; }
    MenuPtr openMenu() const override { return open_; }
    // Every user-perceived character counts kCharacterWidth points, so tests can predict widths.
    static constexpr double kCharacterWidth = 7;
    double menuTitleWidth(const std::string& title) const override;
    double openMenuWidth() const override { return open_ ? openMenuWidth_ : 0; }
    void setOpenMenuWidth(double width) { openMenuWidth_ = width; }
    // The frame of the open menu: at its pop-up point (or where it was moved), of the size set here.
    ScreenRect openMenuFrame() const override {
        if (!open_) return {};
        return {shownAt_.x, shownAt_.y, openMenuSize_.width, openMenuSize_.height};
    }
    void setOpenMenuSize(double width, double height) { openMenuSize_ = {0, 0, width, height}; }
    void moveOpenMenu(ScreenPoint at) override {
        if (!open_) return;
        shownAt_ = at;
        moves_.push_back(at);
    }
    const std::vector<ScreenPoint>& moves() const { return moves_; }

    // Makes the item its menu's highlighted item and calls menuWillHighlight on that menu's delegate;
    // a null item leaves every item of the open menu. Closing clears every highlight.
    void simulateHighlight(const MenuItemPtr& item);
    // The user picks the item (in the open menu or one of its submenus): its action is sent, then the
    // menu closes with menuDidClose. A disabled, hidden or separator item cannot be picked, nor
    // anything while no menu is open: false, and nothing happens.
    bool simulateSelect(const MenuItemPtr& item);
    // The user closes the menu without picking (Escape, a click elsewhere).
    void simulateDismiss();

    const std::vector<PopUp>& popUps() const { return popUps_; }
    int cancelTrackingCount() const { return cancelTrackingCount_; }

  private:
    void close();
    static void clearHighlights(Menu& menu);

    MenuPtr open_;
    std::vector<PopUp> popUps_;
    int cancelTrackingCount_ = 0;
    double openMenuWidth_ = 0;
    ScreenRect openMenuSize_;
    ScreenPoint shownAt_;
    std::vector<ScreenPoint> moves_;
};

}  // namespace corvane
