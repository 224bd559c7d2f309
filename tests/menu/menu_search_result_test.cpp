// The row Return in the search field picks, over small menus shaped as the status menu's sections are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menu/menu_search_result.h"
#include "menu/menu_tags.h"

namespace corvane {
namespace {

// Each row made here is enabled by default and carries the paste-recent action, so only the flags
// a case changes decide whether the search can pick it.
MenuItemPtr row(const std::string& title, bool enabled = true) {
    auto item = MenuItem::make(title);
    item->setAction(MenuAction::pasteRecentSnippet);
    item->setEnabled(enabled);
    return item;
}

// A disabled row with no action, as section headers are; the search is expected to pass it over.
MenuItemPtr header(const std::string& title) {
    auto item = MenuItem::make(title);
    item->setEnabled(false);
    return item;
}

// Moves the children into a new submenu titled like the item and returns that same item, so cases
// can nest rows inline.
MenuItemPtr withSubmenu(MenuItemPtr item, std::vector<MenuItemPtr> children) {
    auto submenu = Menu::make(item->title());
    for (auto& child : children) submenu->addItem(std::move(child));
    item->setSubmenu(submenu);
    return item;
}

// The paste row an action submenu starts with: tagged as a clip row, its represented object naming the
// paste mode.
MenuItemPtr ownPasteRow(const std::string& title) {
    auto item = row(title);
    item->setTag(entryItemTag);
    item->setRepresentedObject(std::string("clip-id|normal"));
    return item;
}

// Adds nothing of its own: the expectations show that setting any view on a row is enough for it
// to count as drawn.
class PlainView : public MenuItemView {};

TEST(MenuSearchResult, ReturnPicksTheFirstRowThePanelsSearchWouldRun) {
    // menu builds a fresh menu for each case, and from is the index the scan starts at.
    struct Case {
        const char* name;
        std::function<MenuPtr()> menu;
        std::size_t from;
        const char* picked;  // null: none
    };
    const auto menuOf = [](std::vector<MenuItemPtr> items) {
        auto menu = Menu::make();
        for (auto& item : items) menu->addItem(std::move(item));
        return menu;
    };
    const Case cases[] = {
        {"the first result below the search row",
         [&] {
             // The search row sits at index 0 and a separator at 1, so scanning from 2 starts at
             // the first result, as the panel's search does.
             auto search = MenuItem::make("");
             search->setAction(MenuAction::menuSearchFieldAction);
             search->setView(std::make_shared<PlainView>());
             return menuOf({search, MenuItem::separator(), row("beta two"), row("beta smile")});
         },
         2, "beta two"},
        {"headers, separators, hidden and disabled rows are passed over",
         [&] {
             // The header, the separator, the hidden row and the greyed row are each passed over
             // for one reason; only gamma is visible, enabled and has an action.
             auto hidden = row("hidden");
             hidden->setHidden(true);
             return menuOf(
                 {header("Clips"), MenuItem::separator(), hidden, row("greyed", false), row("gamma")});
         },
         0, "gamma"},
        {"rows before `from` are not looked at",
         [&] {
             return menuOf({row("hint"), row("first clip")});
         },
         1, "first clip"},
        {"a row drawn by a view is passed over",
         [&] {
             auto drawn = row("drawn");
             drawn->setView(std::make_shared<PlainView>());
             return menuOf({drawn, row("clip")});
         },
         0, "clip"},
        {"a row with an action submenu pastes through its own paste row",
         [&] {
             // rich clip has an action and a submenu whose first row carries the entry tag, so
             // that inner row is picked instead of rich clip.
             return menuOf({withSubmenu(row("rich clip"), {ownPasteRow("Paste"), row("Copy")})});
         },
         0, "Paste"},
        {"a row with a submenu and no action: the first result inside it",
         [&] {
             // More clips has no action, so the scan goes into its submenu, skips the disabled old
             // header and returns older clip before it reaches after.
             return menuOf({withSubmenu(MenuItem::make("More clips"), {header("old"), row("older clip")}),
                            row("after")});
         },
         0, "older clip"},
        {"an empty submenu is passed over",
         [&] {
             return menuOf({withSubmenu(MenuItem::make("Snippets"), {}), row("after")});
         },
         0, "after"},
        {"no result at all",
         [&] {
             return menuOf({header("No matches"), MenuItem::separator()});
         },
         0, nullptr},
        {"`from` beyond the end", [&] { return menuOf({row("clip")}); }, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picked = firstMenuSearchResult(*c.menu(), c.from);
        if (c.picked == nullptr) {
            EXPECT_EQ(picked, nullptr);
        } else {
            ASSERT_NE(picked, nullptr);
            EXPECT_EQ(picked->title(), c.picked);
        }
    }
}

}  // namespace
}  // namespace corvane
