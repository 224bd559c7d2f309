/*
 * Checks where a panel is placed next to the pointer and which screen a point falls on, using
 * simulated screens whose y grows upward. Each placement case fixes the screens, the pointer and
 * the panel size, then compares the origin panelOriginNearPoint returns. The lookup cases do the
 * same for screenContaining.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu/panel_placement.h"
#include "platform/sim/sim_screens.h"

namespace corvane {
namespace {

// A main screen whose visible frame leaves out a bar at the top and a dock at the bottom, and a larger
// second screen to its right, standing lower.
const Screen kMain{{0, 0, 1440, 900}, {0, 70, 1440, 805}};
// Its frame runs from y -180 to 900, so it reaches below the main screen, and its left edge meets
// the main screen's right edge at x 1440.
const Screen kSecond{{1440, -180, 1920, 1080}, {1440, -180, 1920, 1050}};

struct PlacementCase {
    std::string name;
    std::vector<Screen> screens;
    ScreenPoint pointer;
    ScreenSize panel;
    ScreenPoint origin;
};

TEST(PanelPlacement, OriginNextToThePointer) {
    // The expectations put the origin 12 right of the pointer with the panel's top 12 below it, so
    // 700 + 12 = 712 and 450 - 12 - 100 = 338. When that would pass the margin of 10 inside the
    // visible bottom, the panel goes above instead: 120 - 112 = 8 is under 70 + 10 = 80, so y =
    // 120 + 12 = 132. With no screen the offsets are 10, giving 710 and 340.
    const std::vector<PlacementCase> cases = {
        {"middle of a large screen: right of and below the pointer",
         {kMain},
         {700, 450},
         {300, 100},
         {712, 338}},
        {"50 points above the visible bottom: above the pointer",
         {kMain},
         {700, 120},
         {300, 100},
         {712, 132}},
        {"20 points from the right edge: 10 inside it", {kMain}, {1420, 450}, {300, 100}, {1130, 338}},
        {"taller than the visible frame: the bottom margin wins",
         {kMain},
         {700, 450},
         {300, 1000},
         {712, 80}},
        {"wider than the visible frame: the left margin wins", {kMain}, {700, 450}, {2000, 100}, {10, 338}},
        {"above the visible top: kept 10 below it", {kMain}, {700, 890}, {300, 100}, {712, 765}},
        {"on the second screen: inside its visible frame",
         {kMain, kSecond},
         {3340, 540},
         {300, 100},
         {3050, 428}},
        {"near the second screen's bottom: above the pointer there",
         {kMain, kSecond},
         {2000, -150},
         {300, 100},
         {2012, -138}},
        {"between screens of different sizes: the main screen",
         {kMain, kSecond},
         {100, 950},
         {300, 100},
         {112, 765}},
        {"outside every screen: the main screen", {kMain}, {-500, 450}, {300, 100}, {10, 338}},
        {"no screen at all: fixed offsets of 10", {}, {700, 450}, {300, 100}, {710, 340}},
    };
    for (const auto& c : cases) {
        SimScreens screens(c.screens);
        EXPECT_EQ(panelOriginNearPoint(screens, c.pointer, c.panel), c.origin) << c.name;
    }
}

TEST(PanelPlacement, TheScreenUnderAPoint) {
    // A visible frame reaching past its frame still claims the point, after every earlier screen.
    const Screen oddVisible{{0, 2000, 100, 100}, {0, 2000, 100, 300}};
    // The expectations count a frame's left and bottom edges as inside it but not its right and
    // top edges: x 1440 belongs to the second screen, and y 900 at x 100 belongs to no screen.
    SimScreens screens({kMain, kSecond, oddVisible});
    const struct {
        std::string name;
        ScreenPoint point;
        std::optional<Screen> screen;
    } cases[] = {
        {"bottom-left corner of the main screen", {0, 0}, kMain},
        {"just left of the shared edge", {1439.5, 10}, kMain},
        {"on the shared edge: the screen to the right", {1440, 10}, kSecond},
        {"below the main screen, on the second", {2000, -100}, kSecond},
        {"above the main screen's top edge, beside the second", {100, 900}, std::nullopt},
        {"in the visible frame only", {50, 2200}, oddVisible},
        {"far away", {5000, 5000}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(screenContaining(screens, c.point), c.screen) << c.name;
    EXPECT_EQ(screenContaining(SimScreens{}, {0, 0}), std::nullopt);
}

}  // namespace
}  // namespace corvane
