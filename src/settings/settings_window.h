// The settings window as its controller drives it: a top-level window that is hidden rather than
// destroyed when closed, and that hosts the root content built from the settings' values. The Qt window
// lives in settings/views; tests use a fake. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "settings/settings_root_content.h"

namespace corvane {

// What the window's root view is built from: the values read when the window was shown (the first page
// shows them), and a way to read them again, so that every page built later in the same showing starts
// from the settings as they are stored at that moment.
struct SettingsRootSource {
    SettingsRootContent content;
    std::function<SettingsRootContent()> readAgain;
};

class SettingsWindow {
  public:
    virtual ~SettingsWindow() = default;

    virtual void resize(double width, double height) = 0;
    virtual void setMinimumSize(double width, double height) = 0;
    // Places the window in the middle of the visible part of the screen that holds the pointer.
    virtual void centre() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Undoes a minimisation, raises the window and asks for the keyboard focus.
    virtual void raiseAndActivate() = 0;

    // Replaces the hosted root view by one built from `source`; it fills the window, also when resized.
    virtual void setRootContent(SettingsRootSource source) = 0;
    // Drops the hosted root view: its shown page goes through its leaving step first.
    virtual void clearRootContent() = 0;

    // Runs when the window is about to close (its close button, the keyboard, the window manager); the
    // window is hidden afterwards, never destroyed.
    virtual void setWillCloseHandler(std::function<void()> handler) = 0;
};

}  // namespace corvane

#include <vector>

#include "platform/screens.h"

namespace corvane {

// The origin (bottom-left corner, placement coordinates) of a window of `size` centred in the visible
// frame of the screen that holds `pointer`; the main screen's when none does. Nothing without screens.
std::optional<ScreenPoint> centredWindowOrigin(const std::vector<Screen>& screens, ScreenPoint pointer,
                                               ScreenSize size);

}  // namespace corvane
