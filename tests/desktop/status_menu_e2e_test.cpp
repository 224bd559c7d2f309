// The status menu of the running corvane, opened the way a user opens it: a click on its tray icon or
// the open-menu hot key. The footer's key equivalents pick their rows while the menu is open, and a
// snippet's own shortcut with Ctrl pastes it without the editor; keys typed while a submenu is open
// reach the search field; a long history scrolls in menus that stay on the screen, and a short menu is
// narrow and opens with its bottom at the pointer near the screen's bottom.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::typeKey;
using testing::waitUntil;

// The defaults of a session that shows the native menu, without hint or translation rows, with
// `limit` clips in the menu itself.
std::string nativeMenuDefaults(int limit) {
    return R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "customMenuEnabled": {"type": "bool", "value": false},
      "hintsEnabled": {"type": "bool", "value": false},
      "translationEnabled": {"type": "bool", "value": false},
      "clipboardHistoryLimit": {"type": "integer", "value": )" +
           std::to_string(limit) + "}}";
}

// A history file of these clips, newest first.
std::string historyOf(const std::vector<std::string>& texts) {
    std::string json = R"({"entries": [)";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string id = "E621E1F8-C36C-495A-93FC-" + std::string(12 - number.size(), '0') + number;
        json += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "text": ")" + texts[i] +
                R"(", "autoTags": [], "copiedAt": )" + std::to_string(787000000 + texts.size() - i) +
                R"(, "pinned": false, "usageCount": 0})";
    }
    return json + "]}";
}

bool startWithHistory(CorvaneSession& session, int limit, const std::vector<std::string>& texts) {
    std::filesystem::create_directories(session.dataFolder());
    return writeFileAtomically(session.defaultsFile(), nativeMenuDefaults(limit)) &&
           writeFileAtomically(session.historyFile(), historyOf(texts)) && session.start();
}

// Opens the status menu with a click on the tray icon; true once it shows.
bool openStatusMenuFromTray(CorvaneSession& session) {
    // Corvane says when the tray host shows its icon; on a busy machine the tray host can lay its panel
    // out past the screen's edge or leave it unmapped, so the panel is put back on screen and mapped.
    if (!session.waitForTrayIcon()) return false;
    testing::putTrayHostPanelBack();
    std::optional<QPoint> icon;
    if (!waitUntil([&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; },
                   20))
        return false;
    return clickAt(*icon) && waitUntil([&] { return testing::corvaneMenuIsOpen(); });
}

// Opens the hot-key menu with the pointer at `pointer`; true once it shows.
bool openMenuAtPointer(QPoint pointer) {
    return testing::movePointer(pointer) && typeKey("super+shift+v") &&
           waitUntil([] { return testing::corvaneMenuIsOpen(); });
}

// Moves the highlight with the arrow key from the search field to the `count`th selectable row below
// the search row, then opens that row's submenu; true once corvane shows the menu and the submenu.
bool openSubmenuOfRow(int count) {
    QStringList keys{"key", "--delay", "20"};
    for (int i = 0; i < count; ++i) keys << "Down";
    keys << "Right";
    return testing::xdotool(keys) && waitUntil([] { return testing::corvaneMenuFrames().size() == 2; });
}

bool menusClosed() {
    return testing::corvaneMenuFrames().empty();
}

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
    ASSERT_TRUE(
        waitUntil([&] { return (icon = testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280; }));
    ASSERT_TRUE(clickAt(*icon));
    ASSERT_TRUE(waitUntil([&] { return testing::corvaneMenuIsOpen(); }));

    // "Quit Corvane" carries Super+Q: the key picks the row, and corvane ends as a quit ends it.
    ASSERT_TRUE(typeKey("super+q"));
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), std::optional<int>(0));
}

// A word typed while the pointer rests on "More clips", its submenu open, filters the menu, every letter
// of it: Super+1 then pastes the first clip that matches the whole word.
TEST(StatusMenuEndToEnd, TypingWithASubmenuOpenFiltersTheMenuAndSuperOnePastesTheFirstMatch) {
    testing::ensureQApplication();
    CorvaneSession session;
    // "yellow lorry" matches every tail of "hello" ("ello", "llo", "lo", "o") and stands first: a lost
    // letter pastes it.
    ASSERT_TRUE(
        startWithHistory(session, 3, {"yellow lorry", "a clip", "hello there", "older clip", "hello again"}));
    testing::HelperWindow helper(testing::HelperWindowOptions("menu target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    // Where the row lies: its submenu, opened from the keyboard, starts level with it. The arrow keys
    // take the focus off the search field, so the menu is then opened anew at the same spot.
    const QPoint origin(300, 200);
    ASSERT_TRUE(openMenuAtPointer(origin));
    // Below the search row: three clips, then "More clips (2)".
    ASSERT_TRUE(openSubmenuOfRow(4));
    int rowY = -1;
    for (const QRect& frame : testing::corvaneMenuFrames())
        if (!frame.contains(origin)) rowY = frame.top() + 12;
    ASSERT_GT(rowY, origin.y());
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil(menusClosed));

    ASSERT_TRUE(openMenuAtPointer(origin));
    ASSERT_TRUE(testing::movePointer({origin.x() + 60, rowY}));
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuFrames().size() == 2; }));
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "hello"}));
    ASSERT_TRUE(typeKey("super+1"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "hello there"; })) << helper.text();
    EXPECT_TRUE(waitUntil(menusClosed));
    EXPECT_EQ(session.terminate(), 0);
}

// A snippet recorded as Ctrl+Alt+S, typed into the open menu, is pasted at once: the Ctrl of its own
// chord asks for no editor.
TEST(StatusMenuEndToEnd, ASnippetsOwnShortcutWithCtrlPastesItWithoutTheEditor) {
    testing::ensureQApplication();
    CorvaneSession session;
    std::filesystem::create_directories(session.dataFolder());
    // Ctrl+Alt is 0xC0000.
    ASSERT_TRUE(writeFileAtomically(session.dataFolder() / "snippets.json", R"({
      "groups": [],
      "rootSnippets": [
        {"customShortcut": {"key": "s", "modifiersRawValue": 786432},
         "id": "5E1F0000-0000-4000-8000-000000000002", "text": "Sent from my desk", "title": "Signature",
         "usageCount": 0}
      ]
    })"));
    ASSERT_TRUE(startWithHistory(session, 3, {"a clip"}));
    testing::HelperWindow helper(testing::HelperWindowOptions("menu target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));

    ASSERT_TRUE(openMenuAtPointer({300, 200}));
    ASSERT_TRUE(typeKey("ctrl+alt+s"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "Sent from my desk"; })) << helper.text();
    EXPECT_TRUE(waitUntil(menusClosed));
    EXPECT_EQ(session.terminate(), 0);
}

// With 200 clips and a limit of 50 every menu scrolls within the screen instead of spreading into
// columns, and is no wider than a third of the screen, also with titles of wide letters, of ideographs
// and with key equivalents beside them: the tray menu, its "More clips (150)" and the hot-key menu near
// the bottom of the screen.
TEST(StatusMenuEndToEnd, ALongHistoryOpensNoMenuWiderThanAThirdOfTheScreenOrTallerThanTheScreen) {
    testing::ensureQApplication();
    CorvaneSession session;
    std::string ideographs;
    for (int i = 0; i < 20; ++i) ideographs += "\u6f22\u5b57";
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        const std::string number = std::to_string(i);
        if (i % 3 == 0)
            texts.push_back("clip number " + number + " https://example.com/page/" + number +
                            " and some words after it");
        else
            texts.push_back((i % 3 == 1 ? std::string(40, 'W') : ideographs) + " " + number);
    }
    ASSERT_TRUE(startWithHistory(session, 50, texts));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int third = QGuiApplication::primaryScreen()->availableGeometry().width() / 3;
    // Every menu shown no wider than a third of the screen and on the screen; waited for, as a menu can
    // be moved just after it shows.
    const auto allWithin = [&] {
        return waitUntil(
            [&] {
                const auto frames = testing::corvaneMenuFrames();
                return !frames.empty() && std::all_of(frames.begin(), frames.end(), [&](const QRect& frame) {
                    return frame.width() <= third && screen.contains(frame);
                });
            },
            10);
    };
    const auto frames = [] {
        std::string text;
        for (const QRect& frame : testing::corvaneMenuFrames())
            text += std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                    std::to_string(frame.x()) + "+" + std::to_string(frame.y()) + " ";
        return text;
    };

    ASSERT_TRUE(openStatusMenuFromTray(session));
    EXPECT_TRUE(allWithin()) << frames();
    // Below the search row: fifty clips, then "More clips (150)".
    ASSERT_TRUE(openSubmenuOfRow(51));
    EXPECT_TRUE(allWithin()) << frames();
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuFrames().size() == 1; }));

    // A word that matches nothing leaves a short menu; cleared, the long menu is back within the screen.
    const auto oneMenuTallerThanHalfTheScreen = [&](bool taller) {
        const auto frames = testing::corvaneMenuFrames();
        return frames.size() == 1 && (frames.front().height() > screen.height() / 2) == taller;
    };
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "hello"}));
    ASSERT_TRUE(waitUntil([&] { return oneMenuTallerThanHalfTheScreen(false); }));
    ASSERT_TRUE(typeKey("ctrl+a"));
    ASSERT_TRUE(typeKey("BackSpace"));
    // The long menu back, and no submenu opened by itself ("More clips" was highlighted before).
    ASSERT_TRUE(waitUntil([&] { return oneMenuTallerThanHalfTheScreen(true); })) << frames();
    EXPECT_TRUE(allWithin()) << frames();
    // The wide titles a search finds in the open menu stay within the bound as well.
    ASSERT_TRUE(testing::xdotool({"type", "--delay", "30", "W 13"}));
    ASSERT_TRUE(waitUntil([&] { return oneMenuTallerThanHalfTheScreen(false); }));
    EXPECT_TRUE(allWithin()) << frames();
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil(menusClosed));

    ASSERT_TRUE(openMenuAtPointer({400, screen.bottom() - 100}));
    EXPECT_TRUE(allWithin()) << frames();
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_TRUE(waitUntil(menusClosed));
    EXPECT_EQ(session.terminate(), 0);
}

// A menu of short rows is narrow, and near the bottom of the screen the hot-key menu opens upward with
// its bottom at the pointer.
TEST(StatusMenuEndToEnd, AnEmptyMenuIsNarrowAndOpensUpwardToThePointer) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(startWithHistory(session, 10, {}));
    ASSERT_TRUE(openStatusMenuFromTray(session));
    auto frames = testing::corvaneMenuFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_LE(frames.front().width(), 420);
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil(menusClosed));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint pointer(400, screen.bottom() - 100);
    ASSERT_TRUE(openMenuAtPointer(pointer));
    // Placed again once shown: waited for.
    EXPECT_TRUE(waitUntil([&] {
        frames = testing::corvaneMenuFrames();
        return frames.size() == 1 && frames.front().left() == pointer.x() &&
               std::abs(frames.front().bottom() + 1 - pointer.y()) <= 2;
    })) << frames.size()
        << " " << (frames.empty() ? 0 : frames.front().bottom() + 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_LE(frames.front().width(), 420);
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_TRUE(waitUntil(menusClosed));
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
