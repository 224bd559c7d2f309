// The custom panel of the running corvane: opened by the open-menu hot key at the pointer over a target
// window of another process, a typed search narrows it, Return pastes the first match, the arrow keys
// choose a row, Super+1 pastes the first clip, and Escape or a click elsewhere closes it without pasting.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "custom_panel_session.h"
#include "custommenu/custom_menu_controller.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::typeKey;
using testing::waitUntil;

QString output(const QStringList& arguments) {
    return testing::programOutput("xdotool", arguments);
}

// The panel is the one visible window of corvane 420 wide; its geometry, empty while none is shown.
QString panelGeometry() {
    for (const QString& id : output({"search", "--onlyvisible", "--classname", "corvane"}).split('\n')) {
        if (id.trimmed().isEmpty()) continue;
        const QString geometry = output({"getwindowgeometry", id.trimmed()});
        if (geometry.contains("Geometry: 420x")) return geometry;
    }
    return {};
}

bool panelShown() {
    return !panelGeometry().isEmpty();
}

// The centre of corvane's tray icon: its window of icon size; none while the tray shows none. Not only
// "visible" windows: an embedded icon is not always reported as viewable.
std::optional<QPoint> trayIconCentre() {
    for (const QString& id : output({"search", "--classname", "corvane"}).split('\n')) {
        if (id.trimmed().isEmpty()) continue;
        const QString geometry = output({"getwindowgeometry", id.trimmed()});
        if (geometry.contains("Geometry: 420x")) continue;
        const QRegularExpression pattern("Position: (\\d+),(\\d+).*Geometry: (\\d+)x(\\d+)",
                                         QRegularExpression::DotMatchesEverythingOption);
        const auto match = pattern.match(geometry);
        if (!match.hasMatch() || match.captured(3).toInt() > 64 || match.captured(4).toInt() > 64 ||
            match.captured(3).toInt() < 8 || match.captured(4).toInt() < 8)
            continue;
        return QPoint(match.captured(1).toInt() + match.captured(3).toInt() / 2,
                      match.captured(2).toInt() + match.captured(4).toInt() / 2);
    }
    return std::nullopt;
}

TEST(CustomPanelEndToEnd, SearchArrowKeysShortcutsAndTheWaysOut) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(testing::startWithCustomPanel(session, {"alpha one", "beta two", "gamma three"}));
    HelperWindow helper(HelperWindowOptions("panel target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    // Whether the panel opened; placed at the pointer: its top edge there.
    const auto open = [&] {
        const bool opened =
            testing::movePointer({300, 200}) && typeKey("super+shift+v") && waitUntil(panelShown);
        EXPECT_TRUE(panelGeometry().contains(",200")) << panelGeometry().toStdString();
        return opened;
    };

    // Typing narrows the rows; Return pastes the first match into the target and the panel goes.
    ASSERT_TRUE(open());
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "beta"}));
    ASSERT_TRUE(typeKey("Return"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "beta two"; })) << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));

    // Escape closes it and pastes nothing.
    ASSERT_TRUE(open());
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));

    // The arrow keys choose a row: the clips stand newest first, under their (unselectable) header.
    ASSERT_TRUE(open());
    for (const char* key : {"Down", "Down"}) ASSERT_TRUE(typeKey(key));
    ASSERT_TRUE(typeKey("Return"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "beta twobeta two"; })) << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));

    // Super+1 pastes the first clip and closes the panel.
    ASSERT_TRUE(open());
    ASSERT_TRUE(typeKey("super+1"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "beta twobeta twogamma three"; })) << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));

    // A press elsewhere closes it at once (also in its first moments) and pastes nothing.
    ASSERT_TRUE(open());
    ASSERT_TRUE(testing::movePointer({900, 600}));
    const auto closingPress = std::chrono::steady_clock::now();
    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    EXPECT_EQ(helper.text(), "beta twobeta twogamma three");

    // A click on the tray icon opens the panel at the icon; a second click closes it and it stays closed.
    ASSERT_TRUE(session.waitForTrayIcon());
    testing::putTrayHostPanelBack();
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    std::optional<QPoint> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = trayIconCentre()).has_value() && icon->x() < 1280; }));
    // A click within the dismissal window of the press that closed the panel counts as that press's
    // own second half and opens nothing: this one comes after it.
    const auto dismissalWindow =
        std::chrono::milliseconds(static_cast<int>(CustomMenuController::kDismissalWindow * 1000) + 100);
    waitUntil([&] { return std::chrono::steady_clock::now() - closingPress > dismissalWindow; }, 5);
    ASSERT_TRUE(testing::clickAt(*icon));
    ASSERT_TRUE(waitUntil(panelShown));
    ASSERT_TRUE(testing::clickAt(*icon));
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }));
    EXPECT_TRUE(testing::waitForEarlierXEvents());
    ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(session.terminate(), 0);
}

// Whether corvane shows a menu other than the panel.
bool statusMenuShown() {
    const auto frames = testing::corvaneMenuFrames();
    return std::any_of(frames.begin(), frames.end(), [](const QRect& frame) { return frame.width() != 420; });
}

// Clicks on the tray icon held as a person holds the button, in both modes. With the panel, a left click
// toggles it at the release however long it was held, a right click opens the status menu; with the
// standard menu, either click opens that menu. Each row is one click and what shows once corvane has
// handled it; the rows of a mode follow one another in one session.
TEST(CustomPanelEndToEnd, TrayIconClicksHeldAsAPersonHoldsThem) {
    using std::chrono::milliseconds;
    enum class Shows { nothing, panel, statusMenu };
    struct Click {
        const char* what;
        int button;
        milliseconds hold;
        Shows shows;
    };
    struct Mode {
        bool customPanel;
        std::vector<Click> clicks;
    };
    const std::vector<Mode> modes = {
        {true,
         {
             {"a held left click opens the panel", 1, milliseconds(150), Shows::panel},
             {"a second held left click closes it", 1, milliseconds(150), Shows::nothing},
             {"a quick left click opens it", 1, milliseconds(20), Shows::panel},
             {"a quick second click closes it", 1, milliseconds(20), Shows::nothing},
             {"a left click held long opens it", 1, milliseconds(700), Shows::panel},
             {"a second click held long closes it", 1, milliseconds(700), Shows::nothing},
             {"a held right click opens the status menu", 3, milliseconds(150), Shows::statusMenu},
         }},
        {false,
         {
             {"a held left click opens the standard menu", 1, milliseconds(150), Shows::statusMenu},
             {"a held right click opens it too", 3, milliseconds(150), Shows::statusMenu},
             {"a quick left click opens it", 1, milliseconds(20), Shows::statusMenu},
         }},
    };
    testing::ensureQApplication();
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.customPanel ? "custom panel" : "standard menu");
        CorvaneSession session;
        ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), mode.customPanel ? R"({
          "launchAtLoginPromptShown": {"type": "bool", "value": true},
          "hintsEnabled": {"type": "bool", "value": false},
          "customMenuEnabled": {"type": "bool", "value": true}
        })"
                                                                                 : R"({
          "launchAtLoginPromptShown": {"type": "bool", "value": true},
          "hintsEnabled": {"type": "bool", "value": false},
          "customMenuEnabled": {"type": "bool", "value": false}
        })"));
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.waitForTrayIcon());
        testing::putTrayHostPanelBack();
        std::optional<QPoint> icon;
        ASSERT_TRUE(waitUntil(
            [&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; }));
        // A press on the icon that closed the panel keeps a click that follows within the dismissal window
        // from reopening it: each click here comes after it.
        const auto dismissalWindow =
            milliseconds(static_cast<int>(CustomMenuController::kDismissalWindow * 1000) + 100);
        auto lastPress = std::chrono::steady_clock::now() - dismissalWindow;
        for (const Click& click : mode.clicks) {
            SCOPED_TRACE(click.what);
            waitUntil([&] { return std::chrono::steady_clock::now() - lastPress > dismissalWindow; }, 5);
            lastPress = std::chrono::steady_clock::now();
            ASSERT_TRUE(testing::clickAt(*icon, click.button, click.hold));
            if (click.shows == Shows::panel) {
                EXPECT_TRUE(waitUntil(panelShown));
            } else if (click.shows == Shows::statusMenu) {
                EXPECT_TRUE(waitUntil(statusMenuShown));
            }
            // What the click's release and anything it set off did is done: what shows now stays.
            ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
            ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
            EXPECT_EQ(panelShown(), click.shows == Shows::panel);
            EXPECT_EQ(statusMenuShown(), click.shows == Shows::statusMenu);
            if (statusMenuShown()) {
                ASSERT_TRUE(typeKey("Escape"));
                ASSERT_TRUE(waitUntil([] { return !statusMenuShown(); }));
            }
        }
        EXPECT_EQ(session.terminate(), 0);
    }
}

// Every opening takes the keyboard, also one made after a panel was closed: typed text reaches the
// search field even when the pointer has left the panel for another application's window.
TEST(CustomPanelEndToEnd, ASecondHotKeyOpeningTakesTheKeyboard) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(testing::startWithCustomPanel(session, {"XY marks the spot", "another clip"}));
    HelperWindow helper(HelperWindowOptions("focus target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(testing::movePointer({300, 200}));
    ASSERT_TRUE(typeKey("super+shift+v"));
    ASSERT_TRUE(waitUntil(panelShown));
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil([] { return !panelShown(); }));

    ASSERT_TRUE(typeKey("super+shift+v"));
    ASSERT_TRUE(waitUntil(panelShown));
    // Off the panel, over the (full-screen) target window, which would get the keys under a pointer focus.
    ASSERT_TRUE(testing::movePointer({900, 600}));
    ASSERT_FALSE(panelGeometry().isEmpty());
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "XY"}));
    // Only the clip that the typed search finds is pasted by Return.
    ASSERT_TRUE(typeKey("Return"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "XY marks the spot"; })) << helper.text();
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
