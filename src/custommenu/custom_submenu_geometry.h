// Where a submenu bubble goes and the outline it is drawn with, as plain functions: the side of the
// row it opens on, its frame inside the screen's visible frame, the arrow's height, and the bubble path.
#pragma once

#include <optional>
#include <vector>

#include "platform/menu.h"

namespace corvane {

enum class CustomSubmenuSide { right = 0, left = 1 };

inline constexpr double kSubmenuBodyWidth = 360;
inline constexpr double kSubmenuArrowDepth = 12;
inline constexpr double kSubmenuPanelWidth = kSubmenuBodyWidth + kSubmenuArrowDepth;

struct CustomSubmenuPlacement {
    CustomSubmenuSide side = CustomSubmenuSide::right;
    ScreenRect frame;
    // From the panel's top edge.
    double arrowCenterY = 0;
};

// In placement coordinates (y upwards). Without a visible frame the panel is placed against a frame of
// 372 × `maxHeight` at the origin.
CustomSubmenuPlacement placeCustomSubmenu(const ScreenRect& anchor, std::optional<ScreenRect> visibleFrame,
                                          double height, double maxHeight);

// One step of an outline, in the shape's own coordinates (y downwards).
struct BubblePathStep {
    enum class Kind { move, line, quad, close };
    Kind kind = Kind::line;
    ScreenPoint to;
    ScreenPoint control;  // for quad
    bool operator==(const BubblePathStep&) const = default;
};

// The bubble in a rectangle of `width` × `height`: a body with rounded corners (18) and an arrow (12 deep,
// 20 high) on the side of the row, its centre kept 28 from the top and the bottom (the bottom bound
// winning for panels lower than 56).
std::vector<BubblePathStep> customSubmenuBubblePath(CustomSubmenuSide side, double arrowCenterY, double width,
                                                    double height);

}  // namespace corvane
