// The screens port on a desktop of two monitors side by side: one Xvfb screen split by RandR into a
// 640 x 600 monitor on the left, standing 200 pixels lower, and the 640 x 800 primary on the right.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "menu/panel_placement.h"
#include "platform/desktop/qt_screens.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::waitUntil;

// Splits the server's one screen before the application connects, so Qt starts with both monitors.
class TwoMonitors : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(run({"--setmonitor", "left", "640/169x600/159+0+200", "none"}), 0);
        ASSERT_EQ(run({"--setmonitor", "right", "640/169x800/211+640+0", "screen"}), 0);
        ASSERT_EQ(run({"--output", "screen", "--primary"}), 0);
        testing::ensureQApplication();
    }

  private:
    static int run(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xrandr"), arguments);
    }
};

const auto* const kTwoMonitors = ::testing::AddGlobalTestEnvironment(new TwoMonitors);

TEST(QtScreens, FramesAreInPlacementCoordinatesWithTheMainScreenFirst) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QtScreens screens;
    // The primary's bottom-left corner is the origin; the left monitor's bottom edge is level with it.
    EXPECT_EQ(screens.screens(), (std::vector<Screen>{{{0, 0, 640, 800}, {0, 0, 640, 800}},
                                                      {{-640, 0, 640, 600}, {-640, 0, 640, 600}}}));
    // Back on the desktop: a window whose bottom-left corner is at the left monitor's bottom-left corner.
    EXPECT_EQ(screens.windowTopLeft({-640, 0}, {100, 50}), (ScreenPoint{0, 750}));
    EXPECT_EQ(screens.desktopCoordinates().toPlacement(ScreenPoint{700, 100}), (ScreenPoint{60, 700}));
}

TEST(QtScreens, APanelPlacedAtThePointerLandsOnThePointersMonitor) {
    QtScreens screens;
    // The pointer near the bottom-right corner of the left monitor.
    ASSERT_TRUE(testing::movePointer(QPoint(630, 790)));
    const QPoint pointer = QCursor::pos();
    const ScreenPoint at =
        screens.desktopCoordinates().toPlacement(ScreenPoint{double(pointer.x()), double(pointer.y())});
    const ScreenSize size{200, 120};
    const ScreenPoint origin = panelOriginNearPoint(screens, at, size);
    EXPECT_EQ(origin, (ScreenPoint{-640 + 640 - 200 - 10, 10 + 12}));

    // Shown there, the window sits on that monitor, clear of its edges.
    QWidget panel(nullptr, Qt::ToolTip);
    panel.resize(int(size.width), int(size.height));
    const ScreenPoint topLeft = screens.windowTopLeft(origin, size);
    panel.move(int(topLeft.x), int(topLeft.y));
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    EXPECT_EQ(panel.frameGeometry(), QRect(430, 800 - 22 - 120, 200, 120));
    EXPECT_EQ(panel.screen()->geometry(), QRect(0, 200, 640, 600));
}

}  // namespace
}  // namespace corvane
