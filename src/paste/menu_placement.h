// Where the status menu opens at the pointer (the open-menu hot key), in screen coordinates with y up from
// the primary screen's bottom-left, and how tall its rows make it.
#pragma once

#include <functional>
#include <vector>

#include "platform/menu.h"
#include "platform/status_item.h"

namespace corvane {

struct ScreenFrames {
    ScreenRect frame;
    ScreenRect visibleFrame;  // without panels and docks
};

// The menu's size as far as it is known: what the presenter measured (0 when it cannot tell), the
// estimate from the rows, and the widest row.
struct MenuExtent {
    double currentHeight = 0;
    double estimatedHeight = 0;
    double currentWidth = 0;
    double widestItemWidth = 0;
};

// The top-left corner at which the menu opens for the pointer at `pointer`. `screens` lists the main
// screen first; the one whose frame or visible frame holds the pointer is used, else the main one;
// without screens the pointer itself is the answer. The menu opens upward when there is too little room
// below the pointer, and keeps 12 points from the top and bottom and 8 from the sides.
ScreenPoint menuOriginAtPointer(ScreenPoint pointer, const std::vector<ScreenFrames>& screens,
                                const MenuExtent& extent);

// 8 for a separator, 24 for a plain row, and for a row drawn by a view its fitting height + 4, at least 22.
double estimatedMenuHeight(const Menu& menu, const std::function<double(const MenuItemView&)>& fittingHeight);

}  // namespace corvane
