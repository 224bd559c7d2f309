#include "platform/screens.h"

namespace corvane {

// The main screen's bottom edge on the desktop is y = 0 in placement coordinates, its left edge x = 0.

ScreenPoint DesktopCoordinates::toPlacement(ScreenPoint desktop) const {
    return {desktop.x - mainScreenOnDesktop.x, mainScreenOnDesktop.maxY() - desktop.y};
}

ScreenRect DesktopCoordinates::toPlacement(const ScreenRect& desktop) const {
    // The desktop rectangle's bottom edge becomes the placement rectangle's origin.
    return {desktop.x - mainScreenOnDesktop.x, mainScreenOnDesktop.maxY() - desktop.maxY(), desktop.width,
            desktop.height};
}

ScreenPoint DesktopCoordinates::toDesktop(ScreenPoint placement) const {
    return {placement.x + mainScreenOnDesktop.x, mainScreenOnDesktop.maxY() - placement.y};
}

ScreenPoint DesktopCoordinates::windowTopLeft(ScreenPoint origin, ScreenSize size) const {
    return toDesktop({origin.x, origin.y + size.height});
}

}  // namespace corvane
