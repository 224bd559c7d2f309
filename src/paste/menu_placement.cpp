/*
 * Picks the menu's opening corner from the pointer and the screens. It also estimates the menu's
 * height from its rows, so a corner can be chosen before the menu is measured.
 */
#include "paste/menu_placement.h"

#include <algorithm>

namespace corvane {
namespace {

bool contains(const ScreenRect& r, ScreenPoint p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

ScreenPoint menuOriginAtPointer(ScreenPoint pointer, const std::vector<ScreenFrames>& screens,
                                const MenuExtent& extent) {
    if (screens.empty()) return pointer;
    const ScreenFrames* screen = &screens.front();
    for (const auto& s : screens) {
        if (contains(s.frame, pointer) || contains(s.visibleFrame, pointer)) {
            screen = &s;
            break;
        }
    }
    const ScreenRect& vf = screen->visibleFrame;
    const double minY = vf.y, maxY = vf.y + vf.height, minX = vf.x, maxX = vf.x + vf.width;
    // Takes the larger of the measured and estimated sizes, so an unmeasured (0) or underestimated
    // menu still fits.
    const double h = std::max(extent.currentHeight, extent.estimatedHeight);
    const double w = std::max(extent.currentWidth, extent.widestItemWidth);
    double y = pointer.y;
    // Example: the visible frame runs from y=0 to 800, h=300 and the pointer is at y=200. Since
    // 200 < 312, y becomes 500, putting the menu's bottom at the pointer; y is then clamped into
    // [12, 788].
    if (pointer.y - minY < h + 12) y = pointer.y + h;
    y = std::min(y, maxY - 12);
    y = std::max(y, minY + 12);
    // The right edge is kept 8 points inside. The left clamp comes last, so a menu wider than the
    // screen is pinned to the left side.
    double x = std::min(pointer.x, maxX - w - 8);
    x = std::max(x, minX + 8);
    return {x, y};
}

double estimatedMenuHeight(const Menu& menu,
                           const std::function<double(const MenuItemView&)>& fittingHeight) {
    double total = 0;
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem()) {
            total += 8;
        } else if (item->view()) {
            const double fit = fittingHeight ? fittingHeight(*item->view()) : 0;
            total += std::max(fit + 4, 22.0);
        } else {
            total += 24;
        }
    }
    return total;
}

}  // namespace corvane
