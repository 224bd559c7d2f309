// A status item for tests: it keeps what it was given and lets a test click it.
#pragma once

#include "platform/menu.h"
#include "platform/status_item.h"

namespace corvane {

class SimStatusItem : public StatusItem {
  public:
    // With a presenter, a click on an item that has a menu pops the menu up below the button.
    explicit SimStatusItem(MenuPresenter* presenter = nullptr) : presenter_(presenter) {}

    void setImage(const ImageRef& image) override { image_ = image; }
    void setToolTip(const std::string& tip) override { toolTip_ = tip; }
    void setMenu(MenuPtr menu) override { menu_ = std::move(menu); }
    MenuPtr menu() const override { return menu_; }
    void setLeftMouseUpAction(std::function<void()> action) override { action_ = std::move(action); }
    void setRightClickMenu(MenuPtr menu) override { rightClickMenu_ = std::move(menu); }
    const MenuPtr& rightClickMenu() const { return rightClickMenu_; }
    void setVisible(bool visible) override { visible_ = visible; }
    bool isVisible() const override { return visible_; }
    std::optional<ScreenRect> buttonScreenFrame() const override { return frame_; }

    const ImageRef& image() const { return image_; }
    const std::string& toolTip() const { return toolTip_; }
    bool hasLeftMouseUpAction() const { return static_cast<bool>(action_); }
    std::optional<double> leftMouseDownAge() const override { return leftMouseDownAge_; }
    void setLeftMouseDownAge(std::optional<double> age) { leftMouseDownAge_ = age; }
    void setButtonScreenFrame(std::optional<ScreenRect> frame) { frame_ = frame; }
    bool isButtonWindow(WindowId window) const override { return buttonWindow_ && *buttonWindow_ == window; }
    void setButtonWindow(std::optional<WindowId> window) { buttonWindow_ = window; }

    // A left click: opens the attached menu, or else runs the left-mouse-up action. False when
    // neither happened.
    bool simulateClick();

  private:
    MenuPresenter* presenter_;
    ImageRef image_;
    std::string toolTip_;
    MenuPtr menu_;
    MenuPtr rightClickMenu_;
    std::function<void()> action_;
    bool visible_ = true;
    std::optional<ScreenRect> frame_ = ScreenRect{1800, 0, 24, 24};
    std::optional<WindowId> buttonWindow_;
    std::optional<double> leftMouseDownAge_;
};

}  // namespace corvane
