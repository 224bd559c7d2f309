/*
 * Places a submenu panel beside its anchor row inside the visible frame, then draws a rounded
 * bubble outline whose arrow points back at the anchor.
 */
#include "custommenu/custom_submenu_geometry.h"

#include <algorithm>

namespace corvane {

CustomSubmenuPlacement placeCustomSubmenu(const ScreenRect& anchor, std::optional<ScreenRect> visibleFrame,
                                          double height, double maxHeight) {
    // With no visible frame, a frame at the origin is used, one panel wide and maxHeight tall.
    const ScreenRect visible = visibleFrame ? *visibleFrame : ScreenRect{0, 0, kSubmenuPanelWidth, maxHeight};
    CustomSubmenuPlacement placement;
    const double roomRight = visible.maxX() - anchor.maxX();
    const double roomLeft = anchor.minX() - visible.minX();
    // Left is chosen only when the right has less room than both the left and one panel width.
    placement.side = roomRight < std::min(roomLeft, kSubmenuPanelWidth) ? CustomSubmenuSide::left
                                                                        : CustomSubmenuSide::right;
    // The panel overlaps the anchor by one point.
    double x = placement.side == CustomSubmenuSide::right ? anchor.maxX() - 1
                                                          : anchor.minX() - kSubmenuPanelWidth + 1;
    // "At most" is applied last, so it wins when the visible frame is narrower than the panel.
    x = std::min(std::max(x, visible.minX() + 4), visible.maxX() - kSubmenuPanelWidth - 4);
    const double anchorMidY = anchor.y + anchor.height / 2;
    double y = anchorMidY - height / 2;
    // The panel is centred on the anchor's midpoint, then kept 4 points inside the frame.
    y = std::min(std::max(y, visible.minY() + 4), visible.maxY() - height - 4);
    placement.frame = {x, y, kSubmenuPanelWidth, height};
    // Measured from the frame's maxY edge: height 200, y 100 and anchor midpoint 150 give 150.
    placement.arrowCenterY = height - (anchorMidY - y);
    return placement;
}

std::vector<BubblePathStep> customSubmenuBubblePath(CustomSubmenuSide side, double arrowCenterY, double width,
                                                    double height) {
    using K = BubblePathStep::Kind;
    constexpr double r = 18;
    constexpr double half = 10;
    const double bx = side == CustomSubmenuSide::right ? kSubmenuArrowDepth : 0;
    const double bw = width - kSubmenuArrowDepth;
    const double minX = bx;
    const double maxX = bx + bw;
    const double minY = 0;
    const double maxY = height;
    // Clamping to r + half (28) keeps the arrow's base clear of the rounded corners.
    const double a = std::min(std::max(arrowCenterY, 28.0), height - 28);
    std::vector<BubblePathStep> path;
    const auto line = [&](double x, double y) { path.push_back({K::line, {x, y}, {}}); };
    const auto quad = [&](double x, double y, double cx, double cy) {
        path.push_back({K::quad, {x, y}, {cx, cy}});
    };
    path.push_back({K::move, {minX + r, minY}, {}});
    line(maxX - r, minY);
    quad(maxX, minY + r, maxX, minY);
    // On the left side the arrow leaves the right edge and points to x = width; on the right side
    // it goes to x = 0.
    if (side == CustomSubmenuSide::left) {
        line(maxX, a - half);
        line(width, a);
        line(maxX, a + half);
    }
    line(maxX, maxY - r);
    quad(maxX - r, maxY, maxX, maxY);
    line(minX + r, maxY);
    quad(minX, maxY - r, minX, maxY);
    if (side == CustomSubmenuSide::right) {
        line(minX, a + half);
        line(0, a);
        line(minX, a - half);
    }
    line(minX, minY + r);
    quad(minX + r, minY, minX, minY);
    path.push_back({K::close, {}, {}});
    return path;
}

}  // namespace corvane
