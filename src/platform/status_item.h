// The application's icon in the desktop's status area (the tray) and what clicking it does.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/event_monitors.h"
#include "platform/image.h"
#include "platform/menu.h"

namespace corvane {

class StatusItem {
  public:
    virtual ~StatusItem() = default;
    virtual void setImage(const ImageRef& image) = 0;
    virtual void setToolTip(const std::string& tip) = 0;
    // With a menu attached, a click opens that menu; with none, a left click runs the action.
    virtual void setMenu(MenuPtr menu) = 0;
    virtual MenuPtr menu() const = 0;
    virtual void setLeftMouseUpAction(std::function<void()> action) = 0;
    // While the action runs: how many seconds ago the left press of the click being released came, so
    // that the action can tell the click whose press closed something from a new one, however long the
    // button was held. None for a tray that reports only whole clicks.
    virtual std::optional<double> leftMouseDownAge() const { return std::nullopt; }
    // The menu a right click opens while no menu is attached (a left click then runs the action), as a
    // tray user expects of a right click; none: a right click does nothing then.
    virtual void setRightClickMenu(MenuPtr menu) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Where the icon sits on screen, when the tray tells.
    virtual std::optional<ScreenRect> buttonScreenFrame() const = 0;
    // Whether a window of ours is the icon's own button window (a tray that draws icons itself has none).
    virtual bool isButtonWindow(WindowId /*window*/) const { return false; }
};

}  // namespace corvane
