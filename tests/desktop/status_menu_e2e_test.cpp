// The status menu of the running corvane, opened the way a user opens it: a click on its tray icon.
// The footer's key equivalents pick their rows while the menu is open.
#include <gtest/gtest.h>

#include <optional>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::typeKey;
using testing::waitUntil;

TEST(StatusMenuEndToEnd, AFooterKeyEquivalentPicksItsRowInTheOpenMenu) {
    testing::ensureQApplication();
    CorvaneSession session;
    // The native menu on the tray icon, not the custom panel.
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "customMenuEnabled": {"type": "bool", "value": false}
    })"));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("footer key clip"));
    ASSERT_TRUE(session.waitForHistoryText("footer key clip"));

    // Corvane says when the tray host shows its icon; on a busy machine the tray host can lay its panel
    // out past the screen's edge or leave it unmapped, so the panel is put back on screen and mapped.
    ASSERT_TRUE(session.waitForTrayIcon());
    testing::putTrayHostPanelBack();
    std::optional<QPoint> icon;
    ASSERT_TRUE(waitUntil(
        [&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; }, 20));
    ASSERT_TRUE(clickAt(*icon));
    ASSERT_TRUE(waitUntil([&] { return testing::corvaneMenuIsOpen(); }, 20));

    // "Quit Corvane" carries Super+Q: the key picks the row, and corvane ends as a quit ends it.
    ASSERT_TRUE(typeKey("super+q"));
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(20)), std::optional<int>(0));
}

}  // namespace
}  // namespace corvane
