// The snippet groups of the status menu for libraries of many shapes: the rows, their order and titles,
// and each group's submenu, made only when it is first looked at and then as a build at that moment
// would have made it.
#include <gtest/gtest.h>

#include "menu/menu_tags.h"
#include "platform/modifiers.h"
#include "status_menu_fixture.h"

namespace corvane {
namespace {

using namespace testing_rows;

// The group rows of the menu: each row's title with its submenu's rows, from the snippet header on.
std::vector<std::string> groupSection(StatusMenuFixture& f) {
    auto all = f.dump(1);
    auto header = std::find(all.begin(), all.end(), texts::menuSnippetsHeader() + "  {off}");
    auto end = std::find(header, all.end(), "---");
    return std::vector<std::string>(header + 1, end);
}

std::vector<SnippetGroup> numberedGroups(int count) {
    std::vector<SnippetGroup> groups;
    for (int i = 0; i < count; ++i)
        groups.push_back(
            SnippetGroup::make((i % 2 ? "Caf\u00E9 " : "GROUP ") + std::to_string(i),
                               {snippet(i % 50, "Reply " + std::to_string(i), "text " + std::to_string(i))}));
    return groups;
}

TEST(SnippetGroupRows, EveryShapeOfLibraryShowsItsGroupsInOrderWithTheirRows) {
    const std::string save = "  Save clipboard to this group  {off addFromClipboardToGroup id=";
    auto pack = SnippetGroup::make("Arrows", {snippet(3, "Up", "\u2191")});
    pack.packID = "arrows";
    const std::string longName(60, 'n');
    struct Case {
        std::string name;
        std::vector<SnippetGroup> groups;
        std::string query;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"no groups", {}, "", {texts::menuNoSavedItems() + "  {off}", "No groups  {off}"}},
        {"empty and pack",
         {SnippetGroup::make("Empty"), pack},
         "",
         {texts::menuNoSavedItems() + "  {off}", "Empty (0)", "  No snippets in this group  {off}", "  ---",
          save + "Empty img=plus.circle}", "Arrows (1)", "  Up  {pasteGroupSnippet id=Arrows|S3 tag=4101}"}},
        {"names alike but for case, counted by the snippets that match",
         {SnippetGroup::make("Work", {snippet(1, "A", "alpha"), snippet(2, "B", "beta")}),
          SnippetGroup::make("WORK", {snippet(4, "C", "gamma")})},
         "alp",
         {texts::menuNoSavedItems() + "  {off}", "Work (1)", "  A  {pasteGroupSnippet id=Work|S1 tag=4101}",
          "  ---", save + "Work img=plus.circle}", "WORK (0)", "  No matches  {off}", "  ---",
          save + "WORK img=plus.circle}"}},
        {"a long name shortened in the middle",
         {SnippetGroup::make(longName, {})},
         "",
         {texts::menuNoSavedItems() + "  {off}",
          std::string(29, 'n') + "\u2026" + std::string(10, 'n') + " (0)",
          "  No snippets in this group  {off}", "  ---", save + longName + " img=plus.circle}"}},
    };
    for (const auto& c : cases) {
        StatusMenuFixture f;
        f.groups = c.groups;
        f.defaults.set("menuSearchEnabled", true);
        f.builder->setMenuSearchQuery(c.query);
        f.builder->rebuildMenu();
        auto rows = groupSection(f);
        // The search results above the sections are not this test's.
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(SnippetGroupRows, ThousandsOfGroupsKeepTheLibraryOrderAndTitlesWithRowsMadeWhenLookedAt) {
    StatusMenuFixture f;
    f.groups = numberedGroups(3000);
    f.builder->rebuildMenu();
    std::vector<MenuItemPtr> groupRows;
    for (const auto& item : f.menu->items())
        if (item->submenu() && !item->action()) groupRows.push_back(item);
    ASSERT_EQ(groupRows.size(), 3000u);
    for (std::size_t i = 0; i < groupRows.size(); ++i) {
        EXPECT_EQ(groupRows[i]->title(), f.groups[i].name + " (1)");
        // Not made by the rebuild: only as the submenu is looked at.
        EXPECT_TRUE(groupRows[i]->submenu()->hasPendingItems()) << i;
        EXPECT_EQ(groupRows[i]->submenu()->delegate(), f.menu->delegate());
    }
    const auto& last = *groupRows.back()->submenu();
    ASSERT_EQ(last.numberOfItems(), 3u);
    EXPECT_EQ(last.itemAt(0)->title(), "Reply 2999");
    EXPECT_EQ(last.itemAt(0)->representedString(),
              f.groups.back().id.uuidString() + "|" + f.groups.back().snippets[0].id.uuidString());
    EXPECT_FALSE(last.hasPendingItems());
    EXPECT_TRUE(groupRows.front()->submenu()->hasPendingItems());
}

TEST(SnippetGroupRows, ASubmenuMadeWhileTheMenuIsOpenFollowsTheKeysHeldThen) {
    struct Case {
        std::uint64_t heldAtFill;
        bool optionMode;
        std::string title;
        bool actionSubmenu;
    };
    for (const auto& c : std::vector<Case>{
             {0, false, "Sign-off", false},
             {ModifierFlag::Control, false, texts::menuPasteWithEditItemFormat("Sign-off"), false},
             {ModifierFlag::Option, true, "Sign-off", true},
         }) {
        StatusMenuFixture f;
        f.groups = {SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Bye")})};
        f.builder->setRootMenuIsOpen(true);
        f.builder->rebuildMenu();
        auto group = f.topItem("Mine");
        ASSERT_TRUE(group && group->submenu()->hasPendingItems());
        f.monitors.setModifierFlags(c.heldAtFill);
        f.builder->setOptionModeActiveInOpenMenu(c.optionMode);
        const auto row = group->submenu()->itemAt(0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->hasSubmenu(), c.actionSubmenu) << c.title;
        if (!c.actionSubmenu) {
            EXPECT_EQ(row->title(), c.title);
            EXPECT_EQ(row->tag(), entryItemTag);
        }
    }
}

}  // namespace
}  // namespace corvane
