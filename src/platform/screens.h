// The screens of the desktop, each with its frame and its visible frame (the frame without panels and
// docks), in placement coordinates: points with y growing upwards from the bottom-left corner of the
// main (primary) screen. Windows are positioned by their top-left corner in the desktop's own
// coordinates; the port converts between the two.
#pragma once

#include <vector>

#include "platform/menu.h"

namespace corvane {

struct ScreenSize {
    double width = 0;
    double height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct Screen {
    ScreenRect frame;
    ScreenRect visibleFrame;
    bool operator==(const Screen&) const = default;
};

// Converts between the desktop's window coordinates (y growing downwards from the top-left corner of
// the whole desktop) and placement coordinates, given the main screen's frame in desktop coordinates.
struct DesktopCoordinates {
    ScreenRect mainScreenOnDesktop;

    ScreenPoint toPlacement(ScreenPoint desktop) const;
    ScreenRect toPlacement(const ScreenRect& desktop) const;
    ScreenPoint toDesktop(ScreenPoint placement) const;
    // The top-left corner on the desktop of a window of `size` whose bottom-left corner (its origin) is
    // at `origin` in placement coordinates.
    ScreenPoint windowTopLeft(ScreenPoint origin, ScreenSize size) const;
};

class Screens {
  public:
    virtual ~Screens() = default;
    // Every screen in the order the system lists them; the main screen first. Empty without screens.
    virtual std::vector<Screen> screens() const = 0;
    // The conversion to and from the desktop's window coordinates as the screens are now.
    virtual DesktopCoordinates desktopCoordinates() const = 0;

    // The top-left corner on the desktop of a window of `size` with its origin at `origin`.
    ScreenPoint windowTopLeft(ScreenPoint origin, ScreenSize size) const {
        return desktopCoordinates().windowTopLeft(origin, size);
    }
};

}  // namespace corvane
