// The settings window's rules as tables: the keys by physical position, the sidebar rows and titles,
// the page of each selection and the centring.
#include <gtest/gtest.h>

#include "platform/modifiers.h"
#include "settings/settings_sidebar.h"
#include "settings/settings_window.h"
#include "settings/settings_window_keys.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Action = SettingsWindowKeyAction;
namespace Key = SettingsWindowKey;

// With Control alone, and Caps Lock ignored, W and period close the window and A, X, C and V map
// to the editing actions. Any other modifier, no modifier or an unlisted key yields none.
TEST(SettingsWindowKeys, ChordsByPhysicalKey) {
    using namespace ModifierFlag;
    struct Case {
        const char* name;
        std::uint16_t key;
        std::uint64_t flags;
        Action action;
    };
    const std::vector<Case> cases{
        {"Ctrl+W", Key::W, Control, Action::close},
        {"Ctrl+period", Key::Period, Control, Action::close},
        {"Ctrl+W with Caps Lock", Key::W, Control | CapsLock, Action::close},
        {"Ctrl+A", Key::A, Control, Action::selectAll},
        {"Ctrl+X", Key::X, Control, Action::cut},
        {"Ctrl+C", Key::C, Control, Action::copy},
        {"Ctrl+V", Key::V, Control, Action::paste},
        {"Ctrl+Shift+W", Key::W, Control | Shift, Action::none},
        {"Alt+W", Key::W, Option, Action::none},
        {"Super+W", Key::W, Command, Action::none},
        {"Ctrl+Alt+W", Key::W, Control | Option, Action::none},
        {"W alone", Key::W, 0, Action::none},
        {"Ctrl+Q", 12, Control, Action::none},
        {"Super+C", Key::C, Command, Action::none},
    };
    for (const auto& c : cases) EXPECT_EQ(settingsWindowKeyEquivalent(c.key, c.flags), c.action) << c.name;
    // Plain key-down handling closes on Escape alone; W without a modifier does nothing there.
    EXPECT_EQ(settingsWindowKeyDown(Key::Escape), Action::close);
    EXPECT_EQ(settingsWindowKeyDown(Key::W), Action::none);
}

TEST(SettingsSidebar, RowsAreNineEntriesADividerAndTwoEntries) {
    using Page = SettingsPageKind;
    // Twelve rows: nine page entries, a divider at index 9, then feedback and about.
    const auto& rows = settingsSidebarRows();
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<Page> expected{Page::general,      Page::clipboard,    Page::translation,
                                     Page::shortcuts,    Page::appearance,   Page::privacy,
                                     Page::smartFolders, Page::achievements, Page::root};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i]->item, expected[i]) << i;
    // A divider is an empty optional rather than an entry.
    EXPECT_FALSE(rows[9].has_value());
    EXPECT_EQ(rows[10]->item, Page::feedback);
    EXPECT_EQ(rows[11]->item, Page::about);
}

TEST(SettingsSidebar, Titles) {
    using Page = SettingsPageKind;
    SnippetGroup work;
    work.id = Uuid::random();
    // Markup in the name checks that a group's title is its stored name unchanged.
    work.name = "<b>Work</b>";
    const std::vector<SnippetGroup> groups{work};
    struct Row {
        SettingsSidebarItem item;
        std::string title;
    };
    const std::vector<Row> rows{
        {SettingsSidebarItem::of(Page::general), texts::settingsGeneral()},
        {SettingsSidebarItem::of(Page::clipboard), texts::settingsClipboard()},
        {SettingsSidebarItem::of(Page::translation), texts::settingsTranslation()},
        {SettingsSidebarItem::of(Page::shortcuts), texts::settingsShortcuts()},
        {SettingsSidebarItem::of(Page::appearance), texts::settingsAppearance()},
        {SettingsSidebarItem::of(Page::privacy), texts::settingsPrivacy()},
        {SettingsSidebarItem::of(Page::smartFolders), texts::settingsSmartFolders()},
        {SettingsSidebarItem::of(Page::achievements), texts::achievementsTitle()},
        {SettingsSidebarItem::of(Page::root), texts::settingsRootSnippets()},
        {SettingsSidebarItem::of(Page::feedback), texts::feedbackTitle()},
        {SettingsSidebarItem::of(Page::about), texts::settingsAbout()},
        // A group's stored name as is; a group that is gone.
        {SettingsSidebarItem::group(work.id), "<b>Work</b>"},
        {SettingsSidebarItem::group(Uuid::random()), texts::menuNoGroups()},
    };
    // A page entry takes its catalogue text, a group entry is looked up by id in the list passed
    // in, and an id not found gives the no-groups text.
    for (const auto& row : rows) EXPECT_EQ(sidebarItemTitle(row.item, groups), row.title);
    EXPECT_EQ(texts::settingsWindowTitle(), "Corvane Settings");
}

TEST(SettingsWindowPlacement, CentredInTheVisibleFrameOfThePointersScreen) {
    // Each screen is given as a full frame and then a visible frame, as x, y, width and height;
    // the right screen's visible frame starts at y 40.
    const Screen left{{0, 0, 1280, 800}, {0, 0, 1280, 772}};
    const Screen right{{1280, 0, 1920, 1080}, {1280, 40, 1920, 1040}};
    const ScreenSize size{1040, 680};
    // The pointer (100, 100) is on the left screen, so x = (1280 − 1040) / 2 = 120 and y = (772 −
    // 680) / 2 = 46.
    EXPECT_EQ(centredWindowOrigin({left, right}, {100, 100}, size), (ScreenPoint{120, 46}));
    // The pointer's y of 10 is outside the right screen's visible frame but inside its full frame,
    // so that screen is chosen: x = 1280 + (1920 − 1040) / 2 = 1720 and y = 40 + (1040 − 680) / 2
    // = 220.
    EXPECT_EQ(centredWindowOrigin({left, right}, {1500, 10}, size), (ScreenPoint{1720, 220}));
    // A pointer on no screen: the main screen.
    EXPECT_EQ(centredWindowOrigin({left, right}, {-50, -50}, size), (ScreenPoint{120, 46}));
    // With no screens there is no origin to give.
    EXPECT_FALSE(centredWindowOrigin({}, {0, 0}, size).has_value());
}

}  // namespace
}  // namespace corvane
