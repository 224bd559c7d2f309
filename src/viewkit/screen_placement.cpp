/*
 * Converts between placement coordinates, y up from the primary screen's bottom, and desktop
 * coordinates, y down from its top, by reflecting on the primary screen's height; also sizes fonts
 * in points.
 */
#include "viewkit/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace corvane {

double primaryScreenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

QPoint desktopTopLeft(ScreenPoint origin, double height) {
    // On a 1080-high screen, origin y 100 and height 300 give a top of 1080 − 100 − 300 = 680.
    return QPoint(static_cast<int>(std::lround(origin.x)),
                  static_cast<int>(std::lround(primaryScreenHeight() - origin.y - height)));
}

ScreenPoint placementOrigin(const QRect& geometry) {
    return {double(geometry.x()), primaryScreenHeight() - geometry.y() - geometry.height()};
}

ScreenPoint placementPoint(const QPoint& point) {
    return {double(point.x()), primaryScreenHeight() - point.y()};
}

QFont sized(QFont font, double points, bool semibold) {
    font.setPointSizeF(points);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace corvane
