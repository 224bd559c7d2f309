// The snippet section of a library of many groups, made a slice of groups at a time on the main loop's
// steps while the menu is closed: the closed menu keeps the section it had until the new one is whole,
// an opening finishes it at once, and a newer library starts it again.
#include <gtest/gtest.h>

#include "status_menu_fixture.h"

namespace corvane {
namespace {

using namespace testing_rows;

constexpr std::size_t kSlice = 3;

std::vector<SnippetGroup> namedGroups(int count, const std::string& prefix = "Group ") {
    std::vector<SnippetGroup> groups;
    for (int i = 0; i < count; ++i)
        groups.push_back(
            SnippetGroup::make(prefix + std::to_string(i),
                               {snippet(i % 50, "Reply " + std::to_string(i), "text " + std::to_string(i))}));
    return groups;
}

// The group rows of the top level, in order.
std::vector<MenuItemPtr> topGroupRows(const Menu& menu) {
    std::vector<MenuItemPtr> rows;
    for (const auto& item : menu.items())
        if (item->submenu() && !item->action() && item->submenu()->title() == item->title())
            rows.push_back(item);
    return rows;
}

// What a builder that makes every row at once shows for the same state, the group submenus included.
std::vector<std::string> atOnceDump(const StatusMenuFixture& f, bool open = false) {
    StatusMenuFixture fresh;
    fresh.history = f.history;
    fresh.rootSnippets = f.rootSnippets;
    fresh.groups = f.groups;
    fresh.builder->setRootMenuIsOpen(open);
    return fresh.rebuiltDump();
}

// A closed menu built for a library of two groups (made at once), then the library changed to `groups`
// and the menu rebuilt, as a change of the library does.
struct ChangedLibrary : StatusMenuFixture {
    std::vector<MenuItemPtr> oldRows;
    explicit ChangedLibrary(int groupCount) : StatusMenuFixture(kSlice) {
        history = textClips(2);
        rootSnippets = {snippet(40, "Sign", "Kind regards")};
        groups = namedGroups(2, "Old ");
        libraryRevision = 1;
        builder->rebuildMenu();
        oldRows = topGroupRows(*menu);
        groups = namedGroups(groupCount);
        ++*libraryRevision;
        builder->rebuildMenu();
    }
    void step() { loop.advance(0.001); }
};

TEST(SnippetSectionSlices, TheNewSectionArrivesWholeAfterOneStepForEachSliceOfGroups) {
    ChangedLibrary f(10);
    ASSERT_EQ(f.oldRows.size(), 2u);
    EXPECT_TRUE(f.builder->isSnippetSectionPending());
    // Four steps of at most three groups each; until the last the menu keeps the section it had.
    for (std::size_t made : {3u, 6u, 9u}) {
        f.step();
        ASSERT_TRUE(f.builder->isSnippetSectionPending());
        EXPECT_EQ(f.builder->pendingSnippetGroupRows(), made);
        EXPECT_EQ(topGroupRows(*f.menu), f.oldRows);
    }
    f.step();
    EXPECT_FALSE(f.builder->isSnippetSectionPending());
    EXPECT_EQ(topGroupRows(*f.menu).size(), 10u);
    EXPECT_EQ(f.dump(), atOnceDump(f));
    // Nothing more is scheduled for it: the next build keeps the rows.
    const auto rows = topGroupRows(*f.menu);
    f.loop.advance(1.0);
    f.builder->rebuildMenu();
    EXPECT_EQ(topGroupRows(*f.menu), rows);
}

TEST(SnippetSectionSlices, ALibraryOfNoMoreThanASliceAndAnOpenMenuHaveTheSectionAtOnce) {
    struct Case {
        std::string name;
        int groups;
        bool open;
    };
    for (const auto& c : std::vector<Case>{{"a slice of groups", 3, false}, {"an open menu", 10, true}}) {
        StatusMenuFixture f(kSlice);
        f.libraryRevision = 1;
        f.groups = namedGroups(c.groups);
        f.builder->setRootMenuIsOpen(c.open);
        f.builder->rebuildMenu();
        EXPECT_FALSE(f.builder->isSnippetSectionPending()) << c.name;
        EXPECT_EQ(f.dump(), atOnceDump(f, c.open)) << c.name;
    }
}

TEST(SnippetSectionSlices, WhatNeedsTheMenuMidwayFinishesItAtOnceWithEveryRow) {
    struct Case {
        std::string name;
        std::function<void(StatusMenuFixture&)> need;
        bool open;
    };
    const std::vector<Case> cases = {
        {"the menu opens",
         [](StatusMenuFixture& f) {
             f.builder->setRootMenuIsOpen(true);
             f.builder->rebuildMenu();
         },
         true},
        {"the whole menu is asked for", [](StatusMenuFixture& f) { f.builder->finishSnippetSection(); },
         false},
    };
    for (const auto& c : cases) {
        ChangedLibrary f(10);
        f.step();
        ASSERT_EQ(f.builder->pendingSnippetGroupRows(), kSlice) << c.name;
        c.need(f);
        EXPECT_FALSE(f.builder->isSnippetSectionPending()) << c.name;
        EXPECT_EQ(f.dump(), atOnceDump(f, c.open)) << c.name;
        // The steps scheduled for the slices no longer change the menu.
        const auto rows = topGroupRows(*f.menu);
        f.loop.advance(1.0);
        EXPECT_EQ(topGroupRows(*f.menu), rows) << c.name;
    }
}

TEST(SnippetSectionSlices, ANewerLibraryMidwayStartsTheSlicesAgainAndACopyDoesNot) {
    struct Case {
        std::string name;
        std::function<void(StatusMenuFixture&)> change;
        std::size_t madeAfterChange;
        int stepsLeft;
    };
    const std::vector<Case> cases = {
        {"a library change and its rebuild",
         [](StatusMenuFixture& f) {
             f.groups = namedGroups(7, "Newer ");
             ++*f.libraryRevision;
             f.builder->rebuildMenu();
         },
         0, 3},
        // The step that finds the library moved starts again from a rebuild.
        {"a library change the menu has not heard of yet",
         [](StatusMenuFixture& f) {
             f.groups = namedGroups(7, "Newer ");
             ++*f.libraryRevision;
         },
         6, 4},
        {"a copy and its rebuild",
         [](StatusMenuFixture& f) {
             f.history.insert(f.history.begin(), textClip(9, "copied"));
             f.builder->rebuildMenu();
         },
         6, 2},
    };
    for (const auto& c : cases) {
        ChangedLibrary f(10);
        f.step();
        f.step();
        c.change(f);
        EXPECT_EQ(f.builder->pendingSnippetGroupRows(), c.madeAfterChange) << c.name;
        EXPECT_EQ(topGroupRows(*f.menu), f.oldRows) << c.name;
        int steps = 0;
        while (f.builder->isSnippetSectionPending() && steps < 100) {
            f.step();
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsLeft) << c.name;
        EXPECT_EQ(f.dump(), atOnceDump(f)) << c.name;
    }
}

}  // namespace
}  // namespace corvane
