// The tray icon of the running corvane when the tray host is not there first: the host starts after
// corvane, as at a login where the autostarted corvane beats the panel, and then restarts twice, as a
// panel does when it crashes or its settings change. Each time the host takes the icon in, the icon says
// it is shown, and held left clicks on it open and close the panel. This test's X server starts with no
// tray host (its CTest entry sets CORVANE_NO_TRAY); the test runs the hosts itself.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <optional>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "custom_panel_session.h"
#include "custommenu/custom_menu_controller.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;
using testing::CorvaneSession;
using testing::waitUntil;

bool panelShown() {
    return !testing::corvaneWindowsOfWidth(420).empty();
}

// A tray host as the desktop tests' X servers start one: trayer, along the top edge, icons to the right.
class TrayHost {
  public:
    bool start() {
        process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                  "120", "--height", "28"});
        return process_.waitForStarted(30000);
    }
    // Ends it as a crashing or restarting panel ends: its windows go with it.
    bool stop() {
        process_.kill();
        return process_.waitForFinished(30000);
    }
    ~TrayHost() {
        if (process_.state() != QProcess::NotRunning) stop();
    }

  private:
    QProcess process_;
};

TEST(TrayHostEndToEnd, TheIconIsShownAndAnswersHeldClicksWheneverTheTrayHostComes) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "hintsEnabled": {"type": "bool", "value": false},
      "translationEnabled": {"type": "bool", "value": false},
      "customMenuEnabled": {"type": "bool", "value": true}
    })"));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(testing::copyWithXclip("a clip to show"));
    ASSERT_TRUE(session.waitForHistoryText("a clip to show"));
    EXPECT_EQ(session.linesOf(CorvaneSession::kTrayIconShownLine), 0u);

    // A press on the icon that closed the panel keeps a click that follows within the dismissal window
    // from reopening it: each click here comes after it.
    const auto dismissalWindow =
        milliseconds(static_cast<int>(CustomMenuController::kDismissalWindow * 1000) + 100);
    auto lastPress = std::chrono::steady_clock::now() - dismissalWindow;
    // Held as a person holds the button: a tenth of a second to most of one.
    const milliseconds holds[] = {milliseconds(120), milliseconds(300), milliseconds(800)};

    for (std::size_t hostStart = 1; hostStart <= 3; ++hostStart) {
        SCOPED_TRACE("tray host start " + std::to_string(hostStart));
        TrayHost host;
        ASSERT_TRUE(host.start());
        // Each host that takes the icon in gets it shown anew, and the log says so each time.
        ASSERT_TRUE(
            waitUntil([&] { return session.linesOf(CorvaneSession::kTrayIconShownLine) >= hostStart; },
                      std::chrono::seconds(90)));
        testing::putTrayHostPanelBack();
        std::optional<QPoint> icon;
        ASSERT_TRUE(waitUntil(
            [&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; }));
        for (const milliseconds hold : holds) {
            SCOPED_TRACE("held " + std::to_string(hold.count()) + " ms");
            for (const bool opens : {true, false}) {
                waitUntil([&] { return std::chrono::steady_clock::now() - lastPress > dismissalWindow; }, 5);
                lastPress = std::chrono::steady_clock::now();
                ASSERT_TRUE(testing::clickAt(*icon, 1, hold));
                if (opens) {
                    EXPECT_TRUE(waitUntil(panelShown)) << "the click did not open the panel";
                }
                // What the release and anything it set off did is done: what shows now stays.
                ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
                ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
                EXPECT_EQ(panelShown(), opens);
            }
        }
        ASSERT_TRUE(host.stop());
        // Without a host, the icon is nowhere to click.
        EXPECT_TRUE(waitUntil([] { return !testing::corvaneTrayIconCentre().has_value(); }));
    }
    EXPECT_EQ(session.linesOf(CorvaneSession::kTrayIconShownLine), 3u);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
