// Frameless top-level windows of our own that float above normal windows, out of the taskbar: the
// custom panel's popover and the panels attached to it. Frames are in placement coordinates (y growing
// upwards from the bottom-left corner of the main screen); the implementation converts them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/event_monitors.h"
#include "platform/menu.h"

namespace corvane {

class PanelWindow {
  public:
    virtual ~PanelWindow() = default;
    virtual WindowId windowId() const = 0;
    virtual void setFrame(const ScreenRect& frame) = 0;
    virtual ScreenRect frame() const = 0;
    // Shows the window above normal windows; with `takeFocus` it also takes the keyboard focus.
    virtual void show(bool takeFocus) = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // Attaches this window to `parent` (kept above it, counted as its child); none detaches it.
    virtual void setParentWindow(PanelWindow* parent) = 0;
    virtual PanelWindow* parentWindow() const = 0;
    virtual std::vector<PanelWindow*> childWindows() const = 0;
    // Runs when the window was hidden by anything other than orderOut().
    virtual void setOnHiddenElsewhere(std::function<void()> handler) = 0;
    // Runs when this window stops being the key window.
    virtual void setOnResignKey(std::function<void()> handler) = 0;
};

class PanelWindows {
  public:
    virtual ~PanelWindows() = default;
    virtual std::unique_ptr<PanelWindow> makePanelWindow() = 0;
    // The window of ours with the keyboard focus, if any.
    virtual std::optional<WindowId> keyWindow() const = 0;
    // A window of ours and then its parents, nearest first (panel parents and toolkit parents alike);
    // empty for a window that is not ours.
    virtual std::vector<WindowId> windowChain(WindowId window) const = 0;
};

}  // namespace corvane
