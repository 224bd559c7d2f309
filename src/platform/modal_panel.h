// A panel shown in front of everything that blocks the rest of the application until a stop
// operation gives its response; the editors run in one. Panels are made by `ModalPanels`.
#pragma once

#include <memory>

#include "platform/event_monitors.h"
#include "platform/status_item.h"

namespace corvane {

// Whether the point lies in the rectangle (its far edges excluded).
inline bool rectContains(const ScreenRect& r, ScreenPoint p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

class ModalPanel {
  public:
    virtual ~ModalPanel() = default;
    // Shows the panel in front of every other window and gives it the keyboard.
    virtual void makeKeyAndOrderFront() = 0;
    // Hides the panel; harmless when it is hidden already.
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // The panel's frame in the coordinates of `EventMonitors::pointerLocation`.
    virtual ScreenRect frame() const = 0;
    // The identity that local mouse events name in their window chain when they reach the panel.
    virtual WindowId windowId() const = 0;
    // Runs a nested main loop (timers and posted work keep running) until `stopModal` is called;
    // returns the code given there.
    virtual int runModal() = 0;
    // Ends the running `runModal` with `code`; does nothing when no run is under way.
    virtual void stopModal(int code) = 0;
};

class ModalPanels {
  public:
    virtual ~ModalPanels() = default;
    // A hidden panel of the given content size, centred on the screen the user works on, movable by
    // dragging its background.
    virtual std::shared_ptr<ModalPanel> makePanel(double width, double height) = 0;
};

}  // namespace corvane
