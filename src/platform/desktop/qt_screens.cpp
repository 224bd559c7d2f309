/*
 * Lists the desktop's screens from Qt, with each screen's full and available geometry converted
 * into placement coordinates built from the primary screen's geometry. The primary screen comes
 * first. screens() reads those coordinates once and applies them to every screen.
 */
#include "platform/desktop/qt_screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace corvane {

namespace {

ScreenRect rectFromQt(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

}  // namespace

DesktopCoordinates QtScreens::desktopCoordinates() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen, default coordinates are returned, and screens() then lists every Qt
    // screen against them.
    if (!primary) return {};
    return {rectFromQt(primary->geometry())};
}

std::vector<Screen> QtScreens::screens() const {
    const DesktopCoordinates coordinates = desktopCoordinates();
    std::vector<Screen> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt lists the primary screen first already; kept first here whatever the platform does.
    if (primary)
        result.push_back({coordinates.toPlacement(rectFromQt(primary->geometry())),
                          coordinates.toPlacement(rectFromQt(primary->availableGeometry()))});
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary was already added first, so skipping it here keeps it from appearing twice.
        if (screen == primary) continue;
        result.push_back({coordinates.toPlacement(rectFromQt(screen->geometry())),
                          coordinates.toPlacement(rectFromQt(screen->availableGeometry()))});
    }
    return result;
}

}  // namespace corvane
