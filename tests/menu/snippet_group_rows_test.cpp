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

// The group rows of the top level, in order.
std::vector<MenuItemPtr> groupRowsOf(const Menu& menu) {
    std::vector<MenuItemPtr> rows;
    for (const auto& item : menu.items())
        if (item->submenu() && !item->action() && item->submenu()->title() == item->title())
            rows.push_back(item);
    return rows;
}

TEST(SnippetGroupRows, WhileNothingTheyShowChangesTheRowsAreKeptAcrossBuildsAndShowWhatAFreshBuildShows) {
    // Each change is made after a first build; the second build must show what a builder that keeps
    // nothing shows, and keep the group rows only for a change the snippet section does not show.
    struct Case {
        std::string name;
        std::function<void(StatusMenuFixture&)> change;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a copy", [](StatusMenuFixture& f) { f.history.insert(f.history.begin(), textClip(9, "new clip")); },
         true},
        {"a pin", [](StatusMenuFixture& f) { f.history[0].pinned = true; }, true},
        {"a group renamed",
         [](StatusMenuFixture& f) {
             f.groups[1].name = "Renamed";
             ++*f.libraryRevision;
         },
         false},
        {"a snippet added",
         [](StatusMenuFixture& f) {
             f.groups[0].snippets.push_back(snippet(7, "Added", "added text"));
             ++*f.libraryRevision;
         },
         false},
        {"a pack group removed",
         [](StatusMenuFixture& f) {
             f.groups.pop_back();
             ++*f.libraryRevision;
         },
         false},
        {"section counters off",
         [](StatusMenuFixture& f) { f.defaults.set("sectionCountersEnabled", false); }, false},
        {"smart sorting on", [](StatusMenuFixture& f) { f.defaults.set("smartSortingEnabled", true); },
         false},
        {"the code folder on", [](StatusMenuFixture& f) { f.enableFolder(SmartFolderKind::code); }, false},
        // The groups' save rows read it as their rows are made.
        {"a text to save on the clipboard", [](StatusMenuFixture& f) { f.pasteboardText = "to save"; }, true},
        {"Control held", [](StatusMenuFixture& f) { f.monitors.setModifierFlags(ModifierFlag::Control); },
         false},
        // The open-menu hot key, still held as the panel's refresh builds: its titles do not change.
        {"Super and Shift held",
         [](StatusMenuFixture& f) {
             f.monitors.setModifierFlags(ModifierFlag::Command | ModifierFlag::Shift);
         },
         true},
    };
    auto pack = SnippetGroup::make("Arrows", {snippet(3, "Up", "\u2191")});
    pack.packID = "arrows";
    const std::vector<SnippetGroup> library = {
        SnippetGroup::make("Work", {snippet(1, "Loop", "for (int i = 0; i < n; ++i) { sum += i; }"),
                                    snippet(2, "Thanks", "Thanks a lot")}),
        SnippetGroup::make("Home", {snippet(4, "Address", "1 Main Street")}), pack};
    for (const auto& c : cases) {
        StatusMenuFixture kept, fresh;
        for (auto* f : {&kept, &fresh}) {
            f->history = textClips(3);
            f->groups = library;
            f->rootSnippets = {snippet(5, "Sign", "Kind regards")};
        }
        kept.libraryRevision = 1;
        kept.builder->rebuildMenu();
        const auto before = groupRowsOf(*kept.menu);
        // One group's rows looked at, as an opening of its submenu makes them.
        ASSERT_EQ(before.size(), 3u);
        before[0]->submenu()->items();
        c.change(kept);
        c.change(fresh);
        if (fresh.libraryRevision) fresh.libraryRevision.reset();
        EXPECT_EQ(kept.rebuiltDump(), fresh.rebuiltDump()) << c.name;
        const auto after = groupRowsOf(*kept.menu);
        EXPECT_EQ(!after.empty() && after[0] == before[0], c.kept) << c.name;
    }
}

TEST(SnippetGroupRows, KeptRowsMadeWhileTheMenuWasOpenAreMadeAgainForTheNextBuild) {
    StatusMenuFixture f;
    f.libraryRevision = 1;
    f.groups = {SnippetGroup::make("Mine", {snippet(2, "Sign-off", "Bye")})};
    f.builder->setRootMenuIsOpen(true);
    f.builder->rebuildMenu();
    const auto group = f.topItem("Mine");
    ASSERT_TRUE(group);
    f.monitors.setModifierFlags(ModifierFlag::Control);
    EXPECT_EQ(group->submenu()->itemAt(0)->title(), texts::menuPasteWithEditItemFormat("Sign-off"));
    f.monitors.setModifierFlags(0);
    f.builder->setRootMenuIsOpen(false);
    f.builder->rebuildMenu();
    ASSERT_EQ(f.topItem("Mine"), group);
    EXPECT_TRUE(group->submenu()->hasPendingItems());
    EXPECT_EQ(group->submenu()->itemAt(0)->title(), "Sign-off");
}

TEST(SnippetGroupRows, ADetachedBuildOverTheSameGroupsChangesOnlyTheRowsAroundThemAndLeavesTheLiveMenuAlone) {
    StatusMenuFixture f;
    f.libraryRevision = 1;
    f.groups = numberedGroups(4);
    f.builder->rebuildMenu();
    const auto live = groupRowsOf(*f.menu);
    const auto first = f.builder->buildDetachedMenu(MenuVariant::main, false, "");
    const auto firstRows = groupRowsOf(*first);
    f.history = textClips(2);
    const auto second = f.builder->buildDetachedMenu(MenuVariant::main, false, "");
    // The menu before it, its group rows where they stood, with the rows around them made again.
    EXPECT_EQ(second, first);
    const auto secondRows = groupRowsOf(*second);
    EXPECT_EQ(secondRows, firstRows);
    for (const auto& row : secondRows) EXPECT_EQ(row->menu(), second);
    EXPECT_EQ(groupRowsOf(*f.menu), live);
    for (const auto& row : live)
        EXPECT_TRUE(std::find(firstRows.begin(), firstRows.end(), row) == firstRows.end());
    // What a builder that keeps nothing makes.
    StatusMenuFixture fresh;
    fresh.groups = f.groups;
    fresh.history = f.history;
    std::vector<std::string> kept, made;
    f.dumpInto(*second, 0, 9, kept);
    fresh.dumpInto(*fresh.builder->buildDetachedMenu(MenuVariant::main, false, ""), 0, 9, made);
    EXPECT_EQ(kept, made);

    // A detached menu changed since by its holder is not built on: a new menu is made, with its own rows.
    second->removeItemAt(0);
    const auto third = f.builder->buildDetachedMenu(MenuVariant::main, false, "");
    EXPECT_NE(third, second);
    EXPECT_EQ(groupRowsOf(*third).size(), 4u);
    EXPECT_EQ(groupRowsOf(*second), firstRows);
}

// An opening of the panel builds a detached menu: while the library and what shapes its rows stay, the
// group rows are the same object from build to build; a change of the library makes a new one, which
// shows the change.
TEST(SnippetGroupRows, TheDetachedGroupRowsAreTheSameObjectUntilTheLibraryChanges) {
    struct Case {
        std::string name;
        std::function<void(StatusMenuFixture&)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"a copy", [](StatusMenuFixture& f) { f.history = textClips(3); }, true},
        {"a clip's time passing", [](StatusMenuFixture& f) { f.loop.advance(120); }, true},
        {"Super and Shift held",
         [](StatusMenuFixture& f) {
             f.monitors.setModifierFlags(ModifierFlag::Command | ModifierFlag::Shift);
         },
         true},
        {"a snippet changed",
         [](StatusMenuFixture& f) {
             f.groups[1].snippets[0].text = "changed text";
             f.groups[1].snippets[0].title = "Changed";
             ++*f.libraryRevision;
         },
         false},
        {"a group added",
         [](StatusMenuFixture& f) {
             f.groups.push_back(SnippetGroup::make("Added", {snippet(70, "New", "new text")}));
             ++*f.libraryRevision;
         },
         false},
        {"a group removed",
         [](StatusMenuFixture& f) {
             f.groups.erase(f.groups.begin());
             ++*f.libraryRevision;
         },
         false},
        {"Ctrl held", [](StatusMenuFixture& f) { f.monitors.setModifierFlags(ModifierFlag::Control); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuFixture f;
        f.libraryRevision = 1;
        f.groups = numberedGroups(80);
        f.history = textClips(2);
        const auto menu = f.builder->buildDetachedMenu(MenuVariant::main, false, "");
        const auto before = f.builder->keptGroupRows(*menu);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->count, 80u);
        EXPECT_EQ(menu->itemAt(before->first), groupRowsOf(*menu).front());
        // One group looked at, as the panel's search or a submenu makes its rows.
        groupRowsOf(*menu)[1]->submenu()->items();
        c.change(f);
        const auto again = f.builder->buildDetachedMenu(MenuVariant::main, false, "");
        const auto after = f.builder->keptGroupRows(*again);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->identity == before->identity, c.same);
        EXPECT_EQ(again == menu, c.same);
        EXPECT_EQ(after->count, f.groups.size());
        EXPECT_EQ(again->itemAt(after->first), groupRowsOf(*again).front());
        // What a builder that keeps nothing shows.
        StatusMenuFixture fresh;
        fresh.groups = f.groups;
        fresh.history = f.history;
        fresh.loop.advance(f.loop.uptime() - fresh.loop.uptime());
        fresh.monitors.setModifierFlags(f.monitors.currentModifierFlags());
        std::vector<std::string> kept, made;
        f.dumpInto(*again, 0, 9, kept);
        fresh.dumpInto(*fresh.builder->buildDetachedMenu(MenuVariant::main, false, ""), 0, 9, made);
        EXPECT_EQ(kept, made);
    }
}

// Copies of text and of pictures in turn: the clipboard gains and loses text at each, and the rows of
// the library stay, each group's save row enabled as the clipboard is when its submenu is shown, in the
// live menu and in a detached one (the panel's), whether it was looked at before the copy or not.
TEST(SnippetGroupRows, CopiesOfTextAndPicturesInTurnKeepTheGroupRowsAndTheSaveRowFollowsTheClipboard) {
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "live");
        StatusMenuFixture f;
        f.libraryRevision = 1;
        f.groups = numberedGroups(6);
        const auto build = [&] {
            if (!detached) {
                f.builder->rebuildMenu();
                return f.menu;
            }
            return f.builder->buildDetachedMenu(MenuVariant::main, false, "");
        };
        const auto saveRow = [](const MenuItemPtr& group) {
            const auto& rows = group->submenu()->items();
            return rows.empty() ? nullptr : rows.back();
        };
        auto menu = build();
        const auto rows = groupRowsOf(*menu);
        ASSERT_EQ(rows.size(), 6u);
        const auto made = f.builder->groupRowsMade();
        for (int copy = 0; copy < 4; ++copy) {
            const bool text = copy % 2 == 0;
            // Looked at before the copy, as an opening of its submenu makes its rows.
            saveRow(rows[copy]);
            f.history.insert(f.history.begin(), textClip(copy, "clip " + std::to_string(copy)));
            f.pasteboardText = text ? std::optional<std::string>("clip") : std::nullopt;
            menu = build();
            EXPECT_EQ(groupRowsOf(*menu), rows) << copy;
            for (const auto& group : {rows[copy], rows[5]}) {
                const auto save = saveRow(group);
                ASSERT_TRUE(save && save->action() == MenuAction::addFromClipboardToGroup) << copy;
                EXPECT_EQ(save->isEnabled(), text) << copy << " " << group->title();
            }
        }
        EXPECT_EQ(f.builder->groupRowsMade(), made) << "no group row made again";

        // A group's rows made after a change of the clipboard that no build followed read it then.
        f.pasteboardText = "later text";
        const auto save = saveRow(rows[4]);
        ASSERT_TRUE(save);
        EXPECT_TRUE(save->isEnabled());
    }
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
