#include <gtest/gtest.h>

#include <string>

#include "platform/screens.h"
#include "platform/sim/sim_screens.h"

namespace corvane {
namespace {

// The main screen stands right of another one on the desktop, with its top-left corner at (640, 0).
const DesktopCoordinates kRightMain{{640, 0, 640, 800}};

TEST(DesktopCoordinates, PointsAndRectanglesFlipAtTheMainScreen) {
    const struct {
        std::string name;
        ScreenPoint desktop;
        ScreenPoint placement;
    } points[] = {
        {"main screen's bottom-left corner", {640, 800}, {0, 0}},
        {"main screen's top-left corner", {640, 0}, {0, 800}},
        {"left screen's top-left corner", {0, 200}, {-640, 600}},
        {"below the main screen", {700, 900}, {60, -100}},
    };
    for (const auto& c : points) {
        EXPECT_EQ(kRightMain.toPlacement(c.desktop), c.placement) << c.name;
        EXPECT_EQ(kRightMain.toDesktop(c.placement), c.desktop) << c.name;
    }
    EXPECT_EQ(kRightMain.toPlacement(ScreenRect{0, 200, 640, 600}), (ScreenRect{-640, 0, 640, 600}));
    EXPECT_EQ(kRightMain.toPlacement(ScreenRect{640, 0, 640, 800}), (ScreenRect{0, 0, 640, 800}));
    EXPECT_EQ(kRightMain.toPlacement(ScreenRect{640, 28, 640, 772}), (ScreenRect{0, 0, 640, 772}));
}

TEST(DesktopCoordinates, AnOriginBecomesTheWindowsTopLeftCorner) {
    // A 100 x 50 window whose bottom-left corner is 10 right of and 20 above the main screen's
    // bottom-left corner has its top at 800 - 70 on the desktop.
    EXPECT_EQ(kRightMain.windowTopLeft({10, 20}, {100, 50}), (ScreenPoint{650, 730}));
    EXPECT_EQ(kRightMain.windowTopLeft({-640, 0}, {640, 600}), (ScreenPoint{0, 200}));
}

TEST(SimScreens, TheMainScreensTopLeftIsTheDesktopOrigin) {
    SimScreens screens(std::vector<Screen>{{{0, 0, 1440, 900}, {0, 70, 1440, 805}}});
    EXPECT_EQ(screens.windowTopLeft({100, 70}, {300, 200}), (ScreenPoint{100, 630}));
    EXPECT_EQ(SimScreens{}.windowTopLeft({5, 6}, {1, 1}), (ScreenPoint{5, -7}));
}

}  // namespace
}  // namespace corvane
