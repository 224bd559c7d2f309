// Where windows that appear at the pointer go: the screen under a point, and the origin of a panel
// next to the pointer that keeps it on that screen. Everything is in placement coordinates (y up).
#pragma once

#include <optional>

#include "platform/screens.h"

namespace corvane {

// The first screen whose frame or visible frame contains the point; none when no screen does.
std::optional<Screen> screenContaining(const Screens& screens, ScreenPoint point);

// The origin (bottom-left corner) of a panel of `size` placed 12 points right of and below the pointer,
// above it when there is no room below, and 10 points inside the visible frame of the pointer's screen
// (the main screen when the pointer is on none).
ScreenPoint panelOriginNearPoint(const Screens& screens, ScreenPoint point, ScreenSize size);

}  // namespace corvane
