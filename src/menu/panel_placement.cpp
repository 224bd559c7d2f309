/*
 * Places panels that open at the pointer. It finds the screen under a point, then puts the panel
 * beside the pointer and clamps its origin into that screen's visible frame. A point on no screen
 * falls back to the first listed screen. With no screens at all, the origin is returned without
 * clamping.
 */
#include "menu/panel_placement.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr double kPointerGap = 12;
constexpr double kScreenMargin = 10;

}  // namespace

std::optional<Screen> screenContaining(const Screens& screens, ScreenPoint point) {
    for (const Screen& screen : screens.screens())
        if (screen.frame.contains(point) || screen.visibleFrame.contains(point)) return screen;
    return std::nullopt;
}

ScreenPoint panelOriginNearPoint(const Screens& screens, ScreenPoint point, ScreenSize size) {
    std::optional<Screen> screen = screenContaining(screens, point);
    if (!screen) {
        const auto all = screens.screens();
        // No frame to clamp against, so the panel simply sits below and right of the point.
        if (all.empty()) return {point.x + kScreenMargin, point.y - size.height - kScreenMargin};
        screen = all.front();
    }
    const ScreenRect& v = screen->visibleFrame;
    double y0 = point.y - size.height - kPointerGap;
    // The panel flips above the pointer when it would end inside the bottom margin. The clamp
    // below can still pull it back under the top margin.
    if (y0 < v.minY() + kScreenMargin) y0 = point.y + kPointerGap;
    // The left and bottom margins are applied last, so they win for a panel larger than the frame.
    const double x0 = std::max(std::min(v.maxX() - size.width - kScreenMargin, point.x + kPointerGap),
                               v.minX() + kScreenMargin);
    const double y1 =
        std::max(std::min(v.maxY() - size.height - kScreenMargin, y0), v.minY() + kScreenMargin);
    return {x0, y1};
}

}  // namespace corvane
