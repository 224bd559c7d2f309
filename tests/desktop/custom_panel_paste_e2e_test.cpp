// Picks from the custom panel of the running corvane reach the window the user was typing in. The panel
// is opened from the tray, so the pointer rests on the tray host when the panel goes and the keyboard,
// which the panel held, has to be handed back to that window before the paste chord: a chord sent while
// the keyboard is nowhere would reach the tray. By Return, by a click on a row and by Super+digit, into a
// Tk entry and into a Qt line edit; a panel closed by Escape gives the keyboard back too. A search finds
// a clip among the older clips for Return, and Alt with a pick keeps the clipboard. The footer's Super+,
// and Super+Q act from the panel as they do from the status menu.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane_session.h"
#include "corvane_windows.h"
#include "custom_panel_session.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tk_entry_window.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::typeKey;
using testing::waitUntil;

// The panel: corvane's visible window 420 wide; none while it is not shown.
std::optional<QRect> shownPanel() {
    const std::vector<QRect> found = testing::corvaneWindowsOfWidth(420);
    return found.empty() ? std::nullopt : std::optional<QRect>(found.front());
}

// Opens the panel with a click on the tray icon, where the pointer then stays; the panel's frame goes to
// `panel`. A click on the icon soon after the one before is the second half of a double click, which
// opens nothing: each one comes after the interval.
class TrayOpener {
  public:
    bool open(std::optional<QRect>& panel) {
        testing::putTrayHostPanelBack();
        std::optional<QPoint> icon;
        if (!waitUntil(
                [&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; }))
            return false;
        waitUntil([&] { return std::chrono::steady_clock::now() - lastClick_ > doubleClickInterval_; }, 5);
        const bool clicked = testing::clickAt(*icon);
        lastClick_ = std::chrono::steady_clock::now();
        return clicked && waitUntil([&] { return (panel = shownPanel()).has_value(); });
    }

  private:
    std::chrono::milliseconds doubleClickInterval_{QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                                   100};
    std::chrono::steady_clock::time_point lastClick_ =
        std::chrono::steady_clock::now() - doubleClickInterval_;
};

// A target the user types in: whether it is up with the keyboard, and its text.
struct PasteTarget {
    const char* name;
    std::function<bool()> isReady;
    std::function<std::string()> text;
};

TEST(CustomPanelPasteEndToEnd, PicksFromThePanelOpenedAtTheTrayArriveInTheFocusedEntry) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(testing::startWithCustomPanel(session, {"alpha one", "beta two", "gamma three"}));
    ASSERT_TRUE(session.waitForTrayIcon());
    std::optional<QRect> panel;
    TrayOpener tray;
    const auto openAtTray = [&] { return tray.open(panel); };
    const auto closed = [] { return !shownPanel().has_value(); };
    // Rows of the panel: the search row (38) and its divider (1), the "Recent clips" header (23), then
    // the clips newest first (24 each): gamma three, beta two, alpha one.
    const auto clipRow = [&](int clip) {
        return QPoint(panel->left() + 120, panel->top() + 39 + 23 + 24 * clip + 12);
    };

    const auto pasteByEachRoad = [&](const PasteTarget& target) {
        SCOPED_TRACE(target.name);
        ASSERT_TRUE(waitUntil(target.isReady));

        // Return on the clip a typed search found.
        ASSERT_TRUE(openAtTray());
        ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "beta"}));
        ASSERT_TRUE(typeKey("Return"));
        EXPECT_TRUE(waitUntil([&] { return target.text() == "beta two"; })) << target.text();
        ASSERT_TRUE(waitUntil(closed));

        // A click on the third clip's row.
        ASSERT_TRUE(openAtTray());
        ASSERT_TRUE(testing::clickAt(clipRow(2)));
        EXPECT_TRUE(waitUntil([&] { return target.text() == "beta twoalpha one"; })) << target.text();
        ASSERT_TRUE(waitUntil(closed));

        // Super+1 for the first clip.
        ASSERT_TRUE(openAtTray());
        ASSERT_TRUE(typeKey("super+1"));
        EXPECT_TRUE(waitUntil([&] { return target.text() == "beta twoalpha onegamma three"; }))
            << target.text();
        ASSERT_TRUE(waitUntil(closed));

        // Closed by Escape, the panel gives the keyboard back as well: what is typed next arrives.
        ASSERT_TRUE(openAtTray());
        ASSERT_TRUE(typeKey("Escape"));
        ASSERT_TRUE(waitUntil(closed));
        ASSERT_TRUE(typeKey("x"));
        EXPECT_TRUE(waitUntil([&] { return target.text() == "beta twoalpha onegamma threex"; }))
            << target.text();
    };

    {
        testing::TkEntryWindow tk("tk target");
        pasteByEachRoad({"Tk entry", [&] { return tk.isReady(); }, [&] { return tk.text(); }});
    }
    {
        testing::HelperWindow qt(testing::HelperWindowOptions("qt target", ""));
        pasteByEachRoad(
            {"Qt line edit", [&] { return qt.isReady() && qt.hasFocused(); }, [&] { return qt.text(); }});
    }
    EXPECT_EQ(session.terminate(), 0);
}

// Eight clips, five shown: a search for the oldest but one finds it in the older clips' folder, and
// Return pastes it, not the folder's first clip. Alt held with the pick (Return on the search, or a
// click on a row) pastes as well and then puts the clipboard back as it was, as the panel's hint says.
TEST(CustomPanelPasteEndToEnd, ReturnPastesTheOlderClipTheSearchFoundAndAltKeepsTheClipboard) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(
        testing::startWithCustomPanel(session, {"oldest clip", "needle seven", "older clip", "clip five",
                                                "clip four", "clip three", "clip two", "clip one"}));
    ASSERT_TRUE(session.waitForTrayIcon());
    testing::HelperWindow target(testing::HelperWindowOptions("search target", ""));
    ASSERT_TRUE(waitUntil([&] { return target.isReady() && target.hasFocused(); }));
    std::optional<QRect> panel;
    TrayOpener tray;
    const auto closed = [] { return !shownPanel().has_value(); };
    const auto clipboard = [] {
        return testing::programOutput("xclip", {"-o", "-selection", "clipboard"}).toStdString();
    };

    // An Alt+click on the second clip's row (the search row 38 and its divider 1, the "Recent clips"
    // header 23, then rows of 24): it is pasted, and the newest clip is on the clipboard again.
    ASSERT_TRUE(tray.open(panel));
    ASSERT_TRUE(testing::xdotool({"keydown", "alt"}));
    const bool clicked = testing::clickAt(QPoint(panel->left() + 120, panel->top() + 39 + 23 + 24 + 12));
    ASSERT_TRUE(testing::xdotool({"keyup", "alt"}));
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(waitUntil([&] { return target.text() == "clip two"; })) << target.text();
    ASSERT_TRUE(waitUntil(closed));
    EXPECT_TRUE(waitUntil([&] { return clipboard() == "clip one"; })) << clipboard();

    // Alt+Return on the search: the clip it found is pasted, the clipboard kept.
    ASSERT_TRUE(tray.open(panel));
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "needle"}));
    ASSERT_TRUE(typeKey("alt+Return"));
    EXPECT_TRUE(waitUntil([&] { return target.text() == "clip twoneedle seven"; })) << target.text();
    ASSERT_TRUE(waitUntil(closed));
    EXPECT_TRUE(waitUntil([&] { return clipboard() == "clip one"; })) << clipboard();

    // Return alone: the found clip is pasted and stays on the clipboard.
    ASSERT_TRUE(tray.open(panel));
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "needle"}));
    ASSERT_TRUE(typeKey("Return"));
    EXPECT_TRUE(waitUntil([&] { return target.text() == "clip twoneedle sevenneedle seven"; }))
        << target.text();
    ASSERT_TRUE(waitUntil(closed));
    EXPECT_TRUE(waitUntil([&] { return clipboard() == "needle seven"; })) << clipboard();
    EXPECT_EQ(session.terminate(), 0);
}

// The footer rows name Super+, (Settings…) and Super+Q (Quit): typed in the open panel they act so,
// instead of going into its search field.
TEST(CustomPanelFooterEndToEnd, SuperCommaOpensTheSettingsAndSuperQQuits) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(testing::startWithCustomPanel(session, {"one clip"}));
    testing::TkEntryWindow target("footer target");
    ASSERT_TRUE(waitUntil([&] { return target.isReady(); }));
    const auto open = [] {
        return testing::movePointer({300, 200}) && typeKey("super+shift+v") &&
               waitUntil([] { return shownPanel().has_value(); });
    };
    const auto settingsWindow = [] {
        return testing::programOutput("xdotool", {"search", "--onlyvisible", "--name", "Corvane Settings"})
            .trimmed();
    };

    ASSERT_TRUE(open());
    ASSERT_TRUE(typeKey("super+comma"));
    EXPECT_TRUE(waitUntil([] { return !shownPanel().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !settingsWindow().isEmpty(); }));

    ASSERT_TRUE(open());
    ASSERT_TRUE(typeKey("super+q"));
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), 0);
    EXPECT_TRUE(target.text().empty()) << target.text();
}

}  // namespace
}  // namespace corvane
