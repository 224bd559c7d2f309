// The mirror's rules over hand-built menus (which items show, presentations, lazy children, indices),
// and the cache's refresh over the real builder: coalescing, the hint, and the live menu left alone.
#include <gtest/gtest.h>

#include "preferences/preferences.h"

#include "menu/menu_tags.h"
#include "mirror_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_custommenu {
namespace {

MenuItemPtr item(std::string title, std::optional<MenuAction> action = {}, int tag = 0, bool enabled = true) {
    auto i = MenuItem::make(std::move(title), action);
    i->setTag(tag);
    i->setEnabled(enabled);
    return i;
}

struct HandMenu : MirrorFixture {
    MenuPtr built = Menu::make();
    HandMenu() {
        controller = std::make_unique<CustomMenuController>(
            loop, center,
            CustomMenuController::Hooks{
                .checkPasteboard = {},
                .expireTimedPins = {},
                .nextMenuHint = [] { return std::optional<std::string>("Try the hint"); },
                .setOpenMenuHintText = [this](std::optional<std::string> h) { hint = std::move(h); },
                .openMenuHintText = [this] { return hint; },
                .buildMainMenu = [this] { return built; }},
            MenuMirror::Sources{
                .recentEntry = [](const Uuid&) { return std::optional<RecentClipboardEntry>(); },
                .hydrateActionSubmenu = [](const MenuItem&, Menu&) { return MenuItemPtr(); },
                .openMenuHintText = nullptr,
                .reader = nullptr,
                .defaultReceiver = {},
                .previewPicture = nullptr});
    }
    std::optional<std::string> hint;
};

TEST(MirrorRules, ShowsPresentsAndIndexesItemsOfTheStatusMenu) {
    HandMenu f;
    auto& m = *f.built;
    m.addItem(MenuItem::separator());               // 0: leading
    m.addItem(item("Try the hint", {}, 0, false));  // 1: the hint of this build
    m.addItem(MenuItem::separator());               // 2: right after the hint
    auto translated = item("Hallo", MenuAction::pasteTranslatedClipboard, translationItemTag);
    translated->setView(std::make_shared<SimMenuItemView>());
    m.addItem(translated);  // 3: a view with the translation tag
    auto otherView = item("Spinner");
    otherView->setView(std::make_shared<SimMenuItemView>());
    m.addItem(otherView);                                     // 4: any other view is absent
    m.addItem(item("Row", MenuAction::openGeneralSettings));  // 5
    m.addItem(MenuItem::separator());                         // 6
    m.addItem(MenuItem::separator());                         // 7: two in a row
    m.addItem(
        item(texts::menuPastePlainTextNow(), MenuAction::pasteRecentSnippetWithMode));  // 8: top-level option
    m.addItem(item("Unusable now", MenuAction::openGeneralSettings, 0, false));  // 9: disabled with an action
    m.addItem(item("Reading text", {}, recognizingItemTag, false));              // 10
    m.addItem(item(texts::hintModifierKeepClipboard(), {}, 0, false));           // 11
    auto plainMode = item("clip", MenuAction::pasteRecentSnippet, entryItemTag);
    plainMode->setRepresentedObject(std::string("C1|plainText"));
    m.addItem(plainMode);  // 12: names a paste mode: no lazy
    auto lazyRow = item("lazy clip", MenuAction::pasteRecentSnippet, entryItemTag, false);
    lazyRow->setRepresentedObject(std::string("C1"));
    m.addItem(lazyRow);  // 13: disabled, still lazy
    auto attributed = item("plain title", MenuAction::openGeneralSettings);
    attributed->setAttributedTitle(AttributedTitle{"Styled title", "<b>Styled title</b>"});
    m.addItem(attributed);  // 14
    auto emptyAttributed = item("kept title", MenuAction::openGeneralSettings);
    emptyAttributed->setAttributedTitle(AttributedTitle{"", ""});
    m.addItem(emptyAttributed);               // 15
    m.addItem(item("Header", {}, 0, false));  // 16: disabled without an action
    m.addItem(item(texts::menuHistoryLoading(), {}, historyLoadingItemTag, false));  // 17
    m.addItem(MenuItem::separator());                                                // 18: trailing

    const std::vector<std::string> expected = {
        "root-1 Try the hint [hint]",
        "root-3 Hallo [preview] cmd=pasteTranslatedClipboard",
        "root-5 Row [standard] cmd=openGeneralSettings",
        "root-6 ---",
        "root-9 Unusable now [standard]",
        "root-10 Reading text [loading]",
        "root-11 " + texts::hintModifierKeepClipboard() + " [hint]",
        "root-12 clip [preview] cmd=pasteRecentSnippet",
        "root-13 lazy clip [standard] primary=pasteRecentSnippet lazy",
        "root-14 Styled title [standard] cmd=openGeneralSettings",
        "root-15 kept title [standard] cmd=openGeneralSettings",
        "root-16 Header [header]",
        "root-17 " + texts::menuHistoryLoading() + " [loading]",
    };
    EXPECT_EQ(f.dumpNodes(f.refreshed()), expected);
    EXPECT_EQ(f.hint, "Try the hint");
    // A provider whose clip cannot be found opens an empty submenu.
    EXPECT_TRUE(f.find(f.controller->cachedCustomMenuNodes(), "lazy clip")->childrenProvider().empty());
}

TEST(MirrorRules, PasteOptionsShowOnlyInsideSubmenus) {
    HandMenu f;
    auto parent = item("Translate");
    auto sub = Menu::make();
    sub->addItem(item(texts::menuPasteKeepClipboardNow(), MenuAction::pasteTranslatedClipboard));
    parent->setSubmenu(sub);
    f.built->addItem(item(texts::menuPasteKeepClipboardNow(), MenuAction::pasteTranslatedClipboard));
    f.built->addItem(MenuItem::separator());
    f.built->addItem(parent);
    EXPECT_EQ(f.dumpNodes(f.refreshed()),
              (std::vector<std::string>{"root-2 Translate [standard]",
                                        "  root-2-0 " + texts::menuPasteKeepClipboardNow() +
                                            " [option:clipboard] cmd=pasteTranslatedClipboard"}));
}

// A click on a row with a submenu runs a clip's or snippet's default paste only when the submenu is
// that clip's action submenu (its paste row names a paste mode); a folder of other clips' rows runs
// nothing of its own.
TEST(MirrorRules, OnlyAnActionSubmenuGivesItsRowAPrimaryCommand) {
    HandMenu f;
    const auto folder = [](std::string title, std::vector<MenuItemPtr> rows) {
        auto parent = item(std::move(title));
        auto sub = Menu::make();
        for (auto& row : rows) sub->addItem(row);
        parent->setSubmenu(sub);
        return parent;
    };
    const auto entry = [](std::string title, MenuAction action, std::string object, bool enabled = true) {
        auto row = item(std::move(title), action, entryItemTag, enabled);
        row->setRepresentedObject(std::move(object));
        return row;
    };
    f.built->addItem(folder("More clips (2)", {entry("older five", MenuAction::pasteRecentSnippet, "C5"),
                                               entry("needle seven", MenuAction::pasteRecentSnippet, "C7")}));
    f.built->addItem(
        folder("Links (1)", {entry("link", MenuAction::pasteRecentSnippet, "smartRecent:links|C1")}));
    f.built->addItem(
        folder("Mine (1)", {entry("Sign-off", MenuAction::pasteGroupSnippet, "G1|S1"),
                            item(texts::menuAddClipboardToGroup(), MenuAction::addFromClipboardToGroup)}));
    // A clip row with its action submenu built (as option mode builds it): the paste row is the default.
    f.built->addItem(
        folder("clip with actions",
               {item("Unknown app", {}, 0, false),
                entry("disabled paste", MenuAction::pasteRecentSnippetWithMode, "C1|normal", false),
                entry("Paste", MenuAction::pasteRecentSnippetWithMode, "C1|normal"),
                item(texts::menuPasteKeepClipboardNow(), MenuAction::pasteRecentSnippetWithMode)}));
    std::vector<std::string> primaries;
    for (const auto& node : f.refreshed())
        primaries.push_back(node.title + ": " +
                            (node.primaryCommand ? node.primaryCommand->title() : "none"));
    EXPECT_EQ(primaries, (std::vector<std::string>{"More clips (2): none", "Links (1): none",
                                                   "Mine (1): none", "clip with actions: Paste"}));
}

TEST(MirrorRules, AnEmptyStatusMenuGivesAnEmptyCache) {
    HandMenu f;
    EXPECT_TRUE(f.refreshed().empty());
}

TEST(MirrorCache, ABurstOfRefreshesBuildsOnce) {
    MirrorFixture f;
    for (int i = 0; i < 3; ++i) {
        f.controller->scheduleCustomMenuRefresh(false, true, 0.06);
        f.loop.advance(0.02);
    }
    EXPECT_EQ(f.builds, 0);
    f.loop.advance(0.06);
    EXPECT_EQ(f.builds, 1);
    EXPECT_FALSE(f.controller->cachedCustomMenuNodes().empty());
}

// Only an opening of the panel draws the next hint and counts as a menu opening; the rebuilds after
// captures, also while the panel is shown, keep the hint the panel shows.
TEST(MirrorCache, OnlyAnOpeningAdvancesTheHintRotation) {
    MirrorFixture f;
    f.history = textClips(2);
    f.defaults.set("hintsEnabled", true);
    const auto opens = [&] { return prefs::altHintMenuOpenCount.read(f.defaults); };
    const auto hintTitle = [&] { return f.controller->cachedCustomMenuNodes().front().title; };
    f.refreshed();
    ASSERT_EQ(opens(), 1);
    const std::string shown = hintTitle();

    const struct {
        const char* name;
        bool notify;
    } background[] = {{"a capture while the panel is hidden", false}, {"a capture while it is shown", true}};
    for (const auto& c : background) {
        f.controller->scheduleCustomMenuRefresh(false, c.notify, 0.06);
        f.loop.advance(0.1);
        EXPECT_EQ(opens(), 1) << c.name;
        EXPECT_EQ(hintTitle(), shown) << c.name;
    }
    // An opening's refresh replaced by a capture's before it ran still counts, once.
    f.controller->scheduleCustomMenuRefresh(true, true, 0.01, true);
    f.controller->scheduleCustomMenuRefresh(false, true, 0);
    f.loop.advance(0.1);
    EXPECT_EQ(opens(), 2);
    f.controller->scheduleCustomMenuRefresh(false, true, 0);
    f.loop.advance(0.1);
    EXPECT_EQ(opens(), 2);
}

TEST(MirrorCache, BuildingLeavesTheOpenStatusMenuAndItsStateAlone) {
    MirrorFixture f;
    f.history = textClips(4);
    f.defaults.set("hintsEnabled", true);
    f.defaults.set("menuSearchEnabled", true);
    f.builder->setCurrentMenuVariant(MenuVariant::pasteHotKey);
    f.builder->setOptionModeActiveInOpenMenu(true);
    f.builder->setMenuSearchQuery("clip 2");
    f.builder->rebuildMenu();
    const auto before = f.dump();
    const auto liveItems = f.menu->items();

    const auto nodes = f.refreshed();
    EXPECT_EQ(f.dump(), before);
    EXPECT_EQ(f.menu->items(), liveItems);
    EXPECT_EQ(f.builder->currentMenuVariant(), MenuVariant::pasteHotKey);
    EXPECT_TRUE(f.builder->isOptionModeActiveInOpenMenu());
    EXPECT_EQ(f.builder->menuSearchQuery(), "clip 2");
    // The mirror itself shows every clip, plainly, with this build's hint on top.
    ASSERT_TRUE(f.builder->hints().openMenuHintText());
    EXPECT_EQ(nodes.front().title, *f.builder->hints().openMenuHintText());
    EXPECT_EQ(nodes.front().presentation, CustomMenuNodePresentation::hint());
    for (const char* title : {"clip 1", "clip 2", "clip 3", "clip 4"}) {
        const auto* node = f.find(nodes, title);
        ASSERT_TRUE(node) << title;
        EXPECT_TRUE(node->childrenProvider) << title;
    }
}

TEST(MirrorCache, ALazyProviderOfADeletedClipGivesNothing) {
    MirrorFixture f;
    f.history = textClips(2);
    const auto nodes = f.refreshed();
    const auto* node = f.find(nodes, "clip 2");
    ASSERT_TRUE(node && node->childrenProvider);
    EXPECT_FALSE(node->childrenProvider().empty());
    // Removing a clip rebuilds the status menu, as every change of what it shows does.
    f.history.pop_back();
    f.builder->rebuildMenu();
    EXPECT_TRUE(node->childrenProvider().empty());
    // Once the cache is replaced, an old provider (which holds the menu its row was in, as a shown panel
    // may still ask it) still gives nothing for the clip that is gone.
    const auto old = node->childrenProvider;
    f.refreshed();
    EXPECT_TRUE(old().empty());
}

}  // namespace
}  // namespace corvane::testing_custommenu
