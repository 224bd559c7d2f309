// The append confirmation laid out by Qt (offscreen): the joined text in at most three lines with its
// middle left out, a fitting height that the logic's bounds hold, and a window that takes no input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "paste/append_copy_confirmation.h"
#include "paste/views/qt_append_copy_hud.h"

namespace corvane {
namespace {

struct AppendCopyHudViews : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "append_copy_hud_views_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(AppendCopyHudViews, ALongTextKeepsItsStartAndEndAroundAnEllipsis) {
    QtAppendCopyHud hud(false);
    const double shortHeight = hud.setText("first part second part");
    EXPECT_EQ(hud.shownText(), "first part second part");
    EXPECT_GE(AppendCopyConfirmation::clampedHeight(shortHeight), AppendCopyConfirmation::kMinHeight);

    std::string longText = "START";
    for (int i = 0; i < 200; ++i) longText += " word" + std::to_string(i);
    longText += " END";
    const double longHeight = hud.setText(longText);
    const std::string shown = hud.shownText();
    EXPECT_NE(shown.find("…"), std::string::npos);
    EXPECT_EQ(shown.rfind("START", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "END");
    EXPECT_LT(shown.size(), longText.size());
    // Three lines at most: taller than one line, never much taller than the bounds allow.
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_LE(longHeight, AppendCopyConfirmation::kMaxHeight + 20);
}

TEST_F(AppendCopyHudViews, TheWindowNeverTakesFocusOrClicks) {
    QtAppendCopyHud hud(true);
    const Qt::WindowFlags flags = hud.window()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(hud.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    hud.setFrame({{100, 100}, {410, 88}});
    EXPECT_EQ(hud.window()->size(), QSize(410, 88));
}

}  // namespace
}  // namespace corvane
