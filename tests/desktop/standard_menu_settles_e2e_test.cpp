// The standard status menu of the running corvane, with a snippet library longer than the menu's window of
// rows, settles after every key, wheel notch and hover a user gives it: in the seconds after each, corvane
// takes next to no processor time. A menu that keeps painting itself takes most of a core meanwhile.
#include <gtest/gtest.h>

#include <QPoint>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "process_stats.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

// More groups than the standard menu holds rows of at once.
constexpr int kGroups = 2000;

std::string uuid(int group, int snippet) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", group + 1, snippet);
    return text;
}

// A library of `groups` groups of two snippets each.
std::string libraryOf(int groups) {
    std::string json = R"({"rootSnippets": [], "groups": [)";
    for (int g = 0; g < groups; ++g) {
        const std::string number = std::to_string(g);
        json += std::string(g ? "," : "") + R"({"id": ")" + uuid(g, 0) + R"(", "name": "Group )" + number +
                R"( of the library", "snippets": [)";
        for (int s = 1; s <= 2; ++s)
            json += std::string(s > 1 ? "," : "") + R"({"id": ")" + uuid(g, s) + R"(", "title": "Snippet )" +
                    std::to_string(s) + " of group " + number + R"(", "text": "text )" + number +
                    R"(", "usageCount": 0})";
        json += "]}";
    }
    return json + "]}";
}

// Presses the keys one after the other, as a person does, a few tens of milliseconds apart.
bool pressKeys(const QStringList& keys) {
    return testing::xdotool(QStringList{"key", "--delay", "30"} + keys);
}

QStringList repeated(const QString& key, int times) {
    QStringList keys;
    for (int i = 0; i < times; ++i) keys << key;
    return keys;
}

// Where the pointer opens the menu, and where it rests while keys drive the menu: beside it, on no row.
const QPoint kOpeningPoint(300, 200);
const QPoint kBesideTheMenu(1150, 400);

bool openMenu() {
    return testing::movePointer(kOpeningPoint) && testing::typeKey("super+shift+v") &&
           waitUntil([] { return testing::corvaneMenuIsOpen(); }) && testing::movePointer(kBesideTheMenu) &&
           testing::waitForCorvaneToHandleEarlierXEvents();
}

TEST(StandardMenuSettlesEndToEnd, ALongLibrarysMenuTakesNoProcessorTimeAfterEachKeyNotchOrHover) {
    testing::ensureQApplication();
    CorvaneSession session;
    std::filesystem::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "customMenuEnabled": {"type": "bool", "value": false}
    })"));
    ASSERT_TRUE(writeFileAtomically(session.dataFolder() / "snippets.json", libraryOf(kGroups)));
    ASSERT_TRUE(session.start());

    struct Trigger {
        const char* name;
        std::function<bool()> give;
    };
    const std::vector<Trigger> triggers = {
        // From the search field to the first row, to the last, and on round to the top.
        {"Down on the last row",
         [] {
             return pressKeys({"Down", "End", "Down"});
         }},
        {"Up held from the top", [] { return pressKeys(QStringList{"Down"} + repeated("Up", 40)); }},
        {"Home after paging down through every row",
         [] {
             return pressKeys(QStringList{"Down"} + repeated("Next", kGroups / 25) + QStringList{"Home"});
         }},
        // The pointer on a group until its submenu opens, then the wheel over the menu.
        {"the wheel with a group's submenu open",
         [] {
             return testing::movePointer({kOpeningPoint.x() + 120, 500}) &&
                    waitUntil([] { return testing::corvaneMenuFrames().size() == 2; }) &&
                    testing::xdotool({"click", "--repeat", "3", "--delay", "60", "5"});
         }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        ASSERT_TRUE(openMenu());
        ASSERT_TRUE(trigger.give());
        ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
        ASSERT_TRUE(testing::corvaneMenuIsOpen());
        // A settled menu costs 0.01 s of these 3 s at most; the bound is ten times a generous 0.03 s. A
        // menu painting itself over and over takes nearly all of the 3.
        const auto before = testing::cpuSeconds(session.pid());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto after = testing::cpuSeconds(session.pid());
        ASSERT_TRUE(before && after);
        EXPECT_LT(*after - *before, 0.3);
        // Escape closes an open submenu first, then the menu.
        ASSERT_TRUE(testing::movePointer(kBesideTheMenu));
        for (int press = 0; press < 3 && !testing::corvaneMenuFrames().empty(); ++press) {
            const std::size_t shown = testing::corvaneMenuFrames().size();
            ASSERT_TRUE(testing::typeKey("Escape"));
            waitUntil([&] { return testing::corvaneMenuFrames().size() < shown; }, 10.0);
        }
        ASSERT_TRUE(testing::corvaneMenuFrames().empty());
    }
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
