// Where the panels' Qt windows go, written once for every view: the logic's frames are in placement
// coordinates (y growing upwards from the primary screen's bottom-left corner), Qt's windows and the
// pointer in the desktop's (y growing downwards from its top-left corner). And the panels' fonts, sized
// in points.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

#include "platform/menu.h"

namespace corvane {

// The primary screen's height; 0 without a screen.
double primaryScreenHeight();

// The top-left corner on the desktop of a window `height` high whose bottom-left corner is at `origin`.
QPoint desktopTopLeft(ScreenPoint origin, double height);
// The bottom-left corner, in placement coordinates, of a window at `geometry` on the desktop.
ScreenPoint placementOrigin(const QRect& geometry);
// A point of the desktop (the pointer's) in placement coordinates.
ScreenPoint placementPoint(const QPoint& point);

// `font` at `points`, semibold when asked.
QFont sized(QFont font, double points, bool semibold);

}  // namespace corvane
