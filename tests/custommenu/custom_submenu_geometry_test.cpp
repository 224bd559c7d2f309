// Where a submenu bubble goes beside its row and the outline it is drawn with.
#include <gtest/gtest.h>

#include "custommenu/custom_submenu_geometry.h"

namespace corvane {
namespace {

TEST(CustomSubmenuGeometry, PlacementBySideRoomAndClamps) {
    const ScreenRect screen{0, 0, 1440, 875};
    struct Case {
        const char* name;
        ScreenRect anchor;
        std::optional<ScreenRect> visible;
        double height;
        CustomSubmenuSide side;
        double x, y, arrow;
    };
    const std::vector<Case> cases = {
        {"room on the right", {100, 500, 410, 24}, screen, 200, CustomSubmenuSide::right, 509, 412, 100},
        {"near the right edge opens on the left",
         {1000, 500, 410, 24},
         screen,
         200,
         CustomSubmenuSide::left,
         629,
         412,
         100},
        // Less room on the right than the panel, but more than on the left: the right side, clamped.
        {"little room on either side",
         {200, 500, 1000, 24},
         screen,
         200,
         CustomSubmenuSide::right,
         1064,
         412,
         100},
        // Near the top: kept 4 inside, the arrow still at the row.
        {"top clamp",
         {100, 840, 410, 24},
         screen,
         300,
         CustomSubmenuSide::right,
         509,
         571,
         300 - (852 - 571)},
        {"bottom clamp", {100, 2, 410, 24}, screen, 300, CustomSubmenuSide::right, 509, 4, 300 - (14 - 4)},
        // No screen: a frame of 372 × maxHeight at the origin, too narrow for the 4-point insets, where
        // "at most" wins.
        {"no screen", {0, 100, 10, 20}, std::nullopt, 100, CustomSubmenuSide::right, -4, 60, 50},
    };
    for (const auto& c : cases) {
        const auto p = placeCustomSubmenu(c.anchor, c.visible, c.height, 500);
        EXPECT_EQ(p.side, c.side) << c.name;
        EXPECT_DOUBLE_EQ(p.frame.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(p.frame.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(p.frame.width, 372) << c.name;
        EXPECT_DOUBLE_EQ(p.arrowCenterY, c.arrow) << c.name;
    }
}

TEST(CustomSubmenuGeometry, BubblePathOfBothSidesAndOfALowPanel) {
    using K = BubblePathStep::Kind;
    // The arrow's tip: the point on the rectangle's outer edge.
    const auto tip = [](const std::vector<BubblePathStep>& path, double x) -> std::optional<ScreenPoint> {
        for (const auto& step : path)
            if (step.kind == K::line && step.to.x == x) return step.to;
        return std::nullopt;
    };
    const auto right = customSubmenuBubblePath(CustomSubmenuSide::right, 100, 372, 300);
    EXPECT_EQ(right.front(), (BubblePathStep{K::move, {30, 0}, {}}));
    EXPECT_EQ(right.back().kind, K::close);
    EXPECT_EQ(tip(right, 0), (ScreenPoint{0, 100}));
    const auto left = customSubmenuBubblePath(CustomSubmenuSide::left, 100, 372, 300);
    EXPECT_EQ(left.front(), (BubblePathStep{K::move, {18, 0}, {}}));
    EXPECT_EQ(tip(left, 372), (ScreenPoint{372, 100}));
    // The arrow keeps 28 from the top and the bottom; below 56 high the bottom bound wins.
    EXPECT_EQ(tip(customSubmenuBubblePath(CustomSubmenuSide::right, 5, 372, 300), 0), (ScreenPoint{0, 28}));
    EXPECT_EQ(tip(customSubmenuBubblePath(CustomSubmenuSide::right, 295, 372, 300), 0),
              (ScreenPoint{0, 272}));
    EXPECT_EQ(tip(customSubmenuBubblePath(CustomSubmenuSide::right, 30, 372, 44), 0), (ScreenPoint{0, 16}));
}

}  // namespace
}  // namespace corvane
