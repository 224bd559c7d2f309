// The desktop's screens from QScreen: geometry as the frame, available geometry (without panels and
// docks) as the visible frame, converted to placement coordinates as they are read.
#pragma once

#include "platform/screens.h"

namespace corvane {

class QtScreens : public Screens {
  public:
    std::vector<Screen> screens() const override;
    DesktopCoordinates desktopCoordinates() const override;
};

}  // namespace corvane
