// The open status menu on the simulated presenter, monitors and clock: option mode while it is open,
// the Ctrl retitling, closing, the warm-up timeline, the on-demand cache and the keys typed into it.
#include <gtest/gtest.h>

#include "../paste/scripted_edit_before_paste.h"
#include "app_fixture.h"
#include "assemblies_fixture.h"
#include "base/files.h"
#include "menu/menu_key_equivalents.h"
#include "menu/menu_tags.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "texts/catalogue.h"

namespace corvane::testing {
namespace {

void collectEntryRows(const Menu& menu, std::vector<MenuItemPtr>& out) {
    for (const auto& item : menu.items()) {
        if (item->tag() == entryItemTag && item->action() == MenuAction::pasteRecentSnippet)
            out.push_back(item);
        if (item->submenu()) collectEntryRows(*item->submenu(), out);
    }
}

std::vector<MenuItemPtr> entryRows(const Menu& menu) {
    std::vector<MenuItemPtr> out;
    collectEntryRows(menu, out);
    return out;
}

// The clip rows of the top level, newest first.
std::vector<MenuItemPtr> topClipRows(const Menu& menu) {
    std::vector<MenuItemPtr> out;
    for (const auto& item : menu.items())
        if (item->tag() == entryItemTag && item->action() == MenuAction::pasteRecentSnippet)
            out.push_back(item);
    return out;
}

// The menus built over the capture and the paste road, or the whole application where what is typed
// into the menu runs one of the application's menu actions.
enum class OpenMenuCore { menus, application };

struct OpenMenuFixture {
    explicit OpenMenuFixture(int clips, const std::string& prefix = "clip number ",
                             OpenMenuCore core = OpenMenuCore::menus) {
        sim.defaults.set("hintsEnabled", false);
        sim.defaults.set("translationEnabled", false);
        sim.defaults.set("menuSearchEnabled", false);
        if (core == OpenMenuCore::application) {
            app = sim.makeApp();
            app->applicationDidFinishLaunching();
        } else {
            menus = std::make_unique<SimMenus>(sim);
            menus->launch();
        }
        for (int i = 1; i <= clips; ++i) {
            // A mixed prefix alternates links and e-mail addresses, which fill two smart folders.
            const auto text = prefix == "mixed" ? (i % 2 ? "https://example.com/page" + std::to_string(i)
                                                         : "someone" + std::to_string(i) + "@example.com")
                                                : prefix + std::to_string(i);
            sim.pasteboard.simulateCopyString(text);
            sim.advance(1.0);
        }
        // The refresh that follows the last capture runs before the menu opens.
        sim.advance(1.0);
    }
    void open() {
        sim.menuPresenter.popUp(app ? app->menu() : menus->assembly.menu(), {});
        sim.loop.runPending();
    }
    // The modifier keys change: the open menu, which holds the keyboard, hears of it (or, `global`, the
    // desktop's raw input does).
    void holdModifiers(std::uint64_t flags, bool global = false) {
        sim.eventMonitors.setModifierFlags(flags);
        KeyEvent event;
        event.type = EventType::flagsChanged;
        event.modifierFlags = flags;
        if (global)
            sim.eventMonitors.deliverGlobal(event);
        else
            sim.eventMonitors.deliverLocal(event);
        sim.loop.runPending();
    }
    std::int64_t altModeUses() const { return sim.defaults.optionalInteger("altModeUsageCount").value_or(0); }

    SimApp sim;
    std::unique_ptr<SimMenus> menus;
    std::shared_ptr<AppDelegate> app;
};

TEST(OpenStatusMenu, OpeningWithAltHeldBuildsTheRichRowsAndCountsNoUse) {
    OpenMenuFixture f(3);
    f.sim.eventMonitors.setModifierFlags(ModifierFlag::Option);
    f.open();
    EXPECT_TRUE(f.menus->assembly.statusMenu().isOptionModeActiveInOpenMenu());
    // A rich row is a parent row whose action submenu holds the entry row.
    EXPECT_TRUE(topClipRows(*f.menus->assembly.menu()).empty());
    int rich = 0;
    for (const auto& item : f.menus->assembly.menu()->items()) {
        if (!item->submenu() || item->submenu()->numberOfItems() < 2) continue;
        for (const auto& row : item->submenu()->items())
            if (row->tag() == entryItemTag) ++rich;
    }
    EXPECT_EQ(rich, 3);
    f.holdModifiers(ModifierFlag::Option);
    EXPECT_EQ(f.altModeUses(), 0);
    EXPECT_EQ(f.menus->road.achievements.snapshot().menuOpens, 1);
}

TEST(OpenStatusMenu, AltWhileOpenAddsPlaceholdersFillsTheHighlightedRowAndHidesToolTips) {
    OpenMenuFixture f(3);
    f.open();
    auto rows = topClipRows(*f.menus->assembly.menu());
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::optional<std::string>> tips;
    for (const auto& row : rows) {
        EXPECT_FALSE(row->hasSubmenu());
        EXPECT_TRUE(row->toolTip().has_value());
        tips.push_back(row->toolTip());
    }
    f.sim.menuPresenter.simulateHighlight(rows[1]);

    f.holdModifiers(ModifierFlag::Option);
    EXPECT_EQ(f.altModeUses(), 1);
    rows = topClipRows(*f.menus->assembly.menu());
    ASSERT_EQ(rows.size(), 3u);
    // The highlighted row was replaced by a copy at the same place, with its submenu filled.
    EXPECT_EQ(f.menus->assembly.menu()->highlightedItem(), rows[1]);
    ASSERT_TRUE(rows[1]->hasSubmenu());
    EXPECT_GT(rows[1]->submenu()->numberOfItems(), 1u);
    EXPECT_TRUE(isPlaceholderMenu(rows[0]->submenu()));
    EXPECT_TRUE(isPlaceholderMenu(rows[2]->submenu()));
    for (const auto& row : rows) EXPECT_FALSE(row->toolTip().has_value()) << row->title();

    // Opening a placeholder fills it.
    rows[0]->submenu()->delegate()->menuWillOpen(*rows[0]->submenu());
    EXPECT_FALSE(isPlaceholderMenu(rows[0]->submenu()));

    f.holdModifiers(0);
    rows = topClipRows(*f.menus->assembly.menu());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i]->hasSubmenu()) << i;
        EXPECT_EQ(rows[i]->toolTip(), tips[i]) << i;
    }
    // A second press counts again, up to the limit.
    f.holdModifiers(ModifierFlag::Option);
    EXPECT_EQ(f.altModeUses(), 2);
    f.sim.defaults.set("altModeUsageCount", std::int64_t{50});
    f.holdModifiers(0);
    f.holdModifiers(ModifierFlag::Option);
    EXPECT_EQ(f.altModeUses(), 50);
}

TEST(OpenStatusMenu, CtrlRetitlesEveryEntryRowWithinOneTickAndReleaseRestoresThem) {
    OpenMenuFixture f(14);  // more clips than the top level shows: the rest sit in a submenu
    f.open();
    auto before = entryRows(*f.menus->assembly.menu());
    ASSERT_GT(before.size(), 10u);
    std::vector<std::string> titles;
    for (const auto& row : before) titles.push_back(row->title());
    bool nested = false;
    for (const auto& row : before) nested = nested || row->menu() != f.menus->assembly.menu();
    EXPECT_TRUE(nested);

    for (const bool global : {false, true}) {
        SCOPED_TRACE(global ? "from the desktop" : "through the menu");
        f.holdModifiers(ModifierFlag::Control, global);
        auto rows = entryRows(*f.menus->assembly.menu());
        ASSERT_EQ(rows.size(), titles.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->title(), texts::menuPasteWithEditItemFormat(titles[i])) << i;

        f.holdModifiers(0, global);
        rows = entryRows(*f.menus->assembly.menu());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->title(), titles[i]) << i;
    }
}

// The titles follow Ctrl whatever held it: an open-menu hot key with Ctrl in it holds it as the menu
// opens, and the rows must read as plain pastes once it is let go, however the change is heard.
TEST(OpenStatusMenu, TheTitlesFollowCtrlFromTheOpeningOn) {
    const std::uint64_t ctrl = ModifierFlag::Control;
    const std::uint64_t shift = ModifierFlag::Shift;
    const std::uint64_t super = ModifierFlag::Command;
    const HeldModifiersCase cases[] = {
        {"opened by Ctrl+Shift+V, Shift then Ctrl let go",
         ctrl | shift,
         {{ctrl, false, true}, {0, false, false}}},
        {"opened by Ctrl+Super+V, let go as the desktop hears it", ctrl | super, {{0, true, false}}},
        {"let go, pressed again and let go", ctrl, {{0, false, false}, {ctrl, true, true}, {0, true, false}}},
        {"opened without Ctrl, other keys change nothing", shift, {{0, false, false}, {super, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenuFixture f(3);
        const std::vector<std::string> plain{"clip number 3", "clip number 2", "clip number 1"};
        const auto expectTitles = [&](bool edit, const std::string& when) {
            const auto rows = entryRows(*f.menus->assembly.menu());
            ASSERT_EQ(rows.size(), plain.size()) << when;
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i]->title(), edit ? texts::menuPasteWithEditItemFormat(plain[i]) : plain[i])
                    << when << " row " << i;
        };
        f.sim.eventMonitors.setModifierFlags(c.heldAtOpening);
        f.open();
        expectTitles((c.heldAtOpening & ctrl) != 0, "at the opening");
        for (const auto& step : c.steps) {
            f.holdModifiers(step.flags, step.global);
            expectTitles(step.edit, "flags " + std::to_string(step.flags));
        }
    }
}

TEST(OpenStatusMenu, ClosingResetsEveryFieldAndTheVariant) {
    OpenMenuFixture f(3);
    const auto localBefore = f.sim.eventMonitors.localMonitorCount();
    const auto globalBefore = f.sim.eventMonitors.globalMonitorCount();
    const auto timersBefore = f.sim.loop.pendingCount();
    f.menus->assembly.statusMenu().setCurrentMenuVariant(MenuVariant::pasteHotKey);
    f.open();
    auto& open = f.menus->assembly.openMenu();
    EXPECT_TRUE(open.hasMenuShortcutMonitor());
    EXPECT_TRUE(open.hasModifierMonitors());
    EXPECT_TRUE(open.hasPendingWarmup());
    EXPECT_EQ(f.sim.eventMonitors.localMonitorCount(), localBefore + 2);
    EXPECT_EQ(f.sim.eventMonitors.globalMonitorCount(), globalBefore + 1);
    f.sim.loop.advance(0.5);  // the warm-up fills the cache
    // Once it has, an open menu where nothing is pressed leaves nothing to run: no poll of the keys.
    EXPECT_EQ(f.sim.loop.pendingCount(), timersBefore);
    f.holdModifiers(ModifierFlag::Option);
    EXPECT_GT(open.advancedMenuItemCacheSize(), 0u);
    EXPECT_FALSE(open.suppressedMenuTooltipsByKey().empty());
    const auto generation = open.warmupGeneration();

    f.sim.menuPresenter.simulateDismiss();
    EXPECT_FALSE(f.menus->assembly.statusMenu().rootMenuIsOpen());
    EXPECT_FALSE(f.menus->assembly.statusMenu().isOptionModeActiveInOpenMenu());
    EXPECT_EQ(f.menus->assembly.statusMenu().currentMenuVariant(), MenuVariant::main);
    EXPECT_EQ(f.menus->assembly.statusMenu().hints().openMenuHintText(), std::nullopt);
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "");
    EXPECT_EQ(open.advancedMenuItemCacheSize(), 0u);
    EXPECT_TRUE(open.suppressedMenuTooltipsByKey().empty());
    EXPECT_FALSE(open.hasMenuShortcutMonitor());
    EXPECT_FALSE(open.hasModifierMonitors());
    EXPECT_FALSE(open.hasPendingWarmup());
    EXPECT_EQ(open.warmupGeneration(), generation + 1);
    EXPECT_EQ(f.sim.eventMonitors.localMonitorCount(), localBefore);
    EXPECT_EQ(f.sim.eventMonitors.globalMonitorCount(), globalBefore);
    // Nothing follows the modifier keys any more.
    f.holdModifiers(ModifierFlag::Control);
    for (const auto& row : entryRows(*f.menus->assembly.menu()))
        EXPECT_EQ(row->title().rfind("clip number", 0), 0u);
}

TEST(OpenStatusMenu, WarmUpRunsSevenBatchesOfFourAndClosingStopsIt) {
    OpenMenuFixture f(20, "mixed");  // 28 rows and more: clips, then two smart folders
    f.open();
    auto& open = f.menus->assembly.openMenu();
    const auto built = [&] { return open.hydrationBuildCount(); };
    f.sim.loop.advance(0.139);
    EXPECT_EQ(built(), 0);
    f.sim.loop.advance(0.001);
    EXPECT_EQ(built(), 4);
    for (int batch = 2; batch <= 7; ++batch) {
        f.sim.loop.advance(0.01);
        EXPECT_EQ(built(), 4 * batch) << batch;
    }
    f.sim.loop.advance(1.0);
    EXPECT_EQ(built(), 28);

    // A second opening, closed after two batches: the rest never runs.
    f.sim.menuPresenter.simulateDismiss();
    f.open();
    f.sim.loop.advance(0.151);
    EXPECT_EQ(built(), 36);
    f.sim.menuPresenter.simulateDismiss();
    f.sim.loop.advance(1.0);
    EXPECT_EQ(built(), 36);
}

TEST(OpenStatusMenu, TheCacheBuildsOnceAnOpeningAndHandsOutDistinctCopies) {
    OpenMenuFixture f(2);
    f.open();
    auto& open = f.menus->assembly.openMenu();
    const auto row = topClipRows(*f.menus->assembly.menu()).front();
    const auto first = open.hydrateActionSubmenu(*row, *f.menus->assembly.menu());
    const auto second = open.hydrateActionSubmenu(*row, *f.menus->assembly.menu());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(open.hydrationBuildCount(), 1);
    EXPECT_NE(first, second);
    EXPECT_NE(first->submenu(), second->submenu());
    EXPECT_EQ(first->submenu()->numberOfItems(), second->submenu()->numberOfItems());
    // Rows without an action, or whose clip is gone, give nothing.
    EXPECT_EQ(open.hydrateActionSubmenu(*MenuItem::make("header"), *f.menus->assembly.menu()), nullptr);
    auto gone = row->copy();
    gone->setRepresentedObject(std::string("00000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(open.hydrateActionSubmenu(*gone, *f.menus->assembly.menu()), nullptr);

    f.sim.menuPresenter.simulateDismiss();
    f.open();
    const auto fresh = topClipRows(*f.menus->assembly.menu()).front();
    ASSERT_TRUE(open.hydrateActionSubmenu(*fresh, *f.menus->assembly.menu()));
    EXPECT_EQ(open.hydrationBuildCount(), 2);
}

TEST(OpenStatusMenu, KeysTypedIntoTheOpenMenu) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        std::uint16_t keyCode;
        std::string characters;
        bool passes;
        bool closes;
        int settingsShown;
    };
    const auto code = [](const char* key) { return *keyCodeForCharacter(key); };
    const std::vector<Case> cases = {
        {"digit without a modifier", 0, code("2"), "2", true, false, 0},
        {"Super+2 pastes the second clip", ModifierFlag::Command, code("2"), "2", false, true, 0},
        // Super is for shortcuts: one that is none types nothing into the search field.
        {"Super with a non-ASCII character", ModifierFlag::Command, KeyCode::Other, "\xc3\xa9", false, false,
         0},
        {"Super with no character", ModifierFlag::Command, KeyCode::Other, "", true, false, 0},
        {"Super+, from the characters picks Settings", ModifierFlag::Command, KeyCode::Other, ",", false,
         true, 1},
        {"Super+j matches nothing", ModifierFlag::Command, code("j"), "j", false, false, 0},
        {"Super+Shift+J matches nothing", ModifierFlag::Command | ModifierFlag::Shift, code("j"), "J", false,
         false, 0},
        {"Super+Down moves in the menu", ModifierFlag::Command, KeyCode::DownArrow, "", true, false, 0},
        // The search field's own editing chords and Alt's characters go on to it.
        {"Ctrl+a matches nothing", ModifierFlag::Control, code("a"), "\x01", true, false, 0},
        {"Alt+x matches nothing", ModifierFlag::Option, code("x"), "x", true, false, 0},
    };
    for (const auto& c : cases) {
        OpenMenuFixture f(3, "clip number ", OpenMenuCore::application);
        f.open();
        const int cancelsBefore = f.sim.menuPresenter.cancelTrackingCount();
        KeyEvent event;
        event.keyCode = c.keyCode;
        event.characters = c.characters;
        event.charactersIgnoringModifiers = c.characters;
        event.modifierFlags = c.flags;
        const auto through = f.sim.eventMonitors.deliverLocal(event);
        f.sim.advance(1.0);
        EXPECT_EQ(through.has_value(), c.passes) << c.name;
        EXPECT_EQ(f.sim.menuPresenter.isOpen(), !c.closes) << c.name;
        EXPECT_EQ(f.sim.menuPresenter.cancelTrackingCount() - cancelsBefore, c.closes ? 1 : 0) << c.name;
        int shown = 0;
        for (const auto& window : f.sim.settingsWindows) shown += window->isWindowVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.settingsShown) << c.name;
    }
}

TEST(OpenStatusMenu, ClicksWhileTheCustomPanelIsShown) {
    using Target = OpenStatusMenu::ClickTarget;
    struct Case {
        const char* name;
        bool shown;
        Target target;
        bool closes;
        bool byStatusItem;
    };
    const std::vector<Case> cases = {
        {"another window of ours", true, Target::none, true, false},
        {"the status item", true, Target::statusItem, true, true},
        {"the panel", true, Target::panel, false, false},
        {"a submenu panel of the panel", true, Target::panelChild, false, false},
        {"no panel shown", false, Target::none, false, false},
    };
    for (const auto& c : cases) {
        OpenMenuFixture f(0);
        int closed = 0;
        f.menus->assembly.openMenu().handleCustomMenuMouseDown(
            c.target,
            OpenStatusMenu::CustomPanel{.isShown = [&] { return c.shown; }, .close = [&] { ++closed; }});
        EXPECT_EQ(closed, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(f.menus->assembly.openMenu().customMenuDismissedByStatusItemAt().has_value(),
                  c.byStatusItem)
            << c.name;
        if (c.byStatusItem) {
            EXPECT_EQ(f.menus->assembly.openMenu().customMenuDismissedByStatusItemAt(), f.sim.loop.uptime());
        }
    }
}

TEST(OpenStatusMenu, ARowWhoseClipIsGoneKeepsItsTitleAndItsPlaceholder) {
    OpenMenuFixture f(2);
    f.open();
    auto gone = topClipRows(*f.menus->assembly.menu()).front();
    const auto title = gone->title();
    gone->setRepresentedObject(Uuid::random().uuidString());

    auto& open = f.menus->assembly.openMenu();
    open.applyOptionModeTitles(*f.menus->assembly.menu(), ModifierFlag::Control);
    EXPECT_EQ(gone->title(), title);
    f.menus->assembly.statusMenu().setOptionModeActiveInOpenMenu(true);
    open.addPlaceholderSubmenus(*f.menus->assembly.menu());
    ASSERT_TRUE(gone->hasSubmenu());
    open.fillPlaceholderSubmenu(*gone->submenu());
    EXPECT_TRUE(isPlaceholderMenu(gone->submenu()));
    EXPECT_EQ(gone->title(), title);
}

// Three root snippets with shortcuts of their own, one clip, and an editor that records what it was
// shown and pastes nothing, over the native menu or the panel.
struct ShortcutPickFixture {
    explicit ShortcutPickFixture(bool panel) : panel(panel) {
        sim.defaults.set("hintsEnabled", false);
        sim.defaults.set("translationEnabled", false);
        sim.defaults.set("customMenuEnabled", panel);
        std::filesystem::create_directories(sim.dataFolder());
        // Ctrl+Shift+K (0x60000), Ctrl+Alt+S (0xC0000), Alt+T (0x80000).
        EXPECT_TRUE(writeFileAtomically(sim.dataFolder() / "snippets.json", R"({
  "groups" : [],
  "rootSnippets" : [
    { "customShortcut" : { "key" : "k", "modifiersRawValue" : 393216 },
      "id" : "5E1F0000-0000-4000-8000-000000000001", "text" : "Kind regards", "title" : "Regards",
      "usageCount" : 0 },
    { "customShortcut" : { "key" : "s", "modifiersRawValue" : 786432 },
      "id" : "5E1F0000-0000-4000-8000-000000000002", "text" : "Sent from my desk", "title" : "Signature",
      "usageCount" : 0 },
    { "customShortcut" : { "key" : "t", "modifiersRawValue" : 524288 },
      "id" : "5E1F0000-0000-4000-8000-000000000003", "text" : "Thanks a lot", "title" : "Thanks",
      "usageCount" : 0 }
  ]
})"));
        auto ports = sim.portsForTest();
        ports.editBeforePaste = &editor;
        app = std::make_shared<AppDelegate>(ports);
        app->applicationDidFinishLaunching();
        sim.pasteboard.simulateCopyString("the copied clip");
        sim.advance(1.0);
    }
    void open() {
        sim.eventMonitors.setModifierFlags(0);
        if (panel) {
            EXPECT_TRUE(sim.statusItem.simulateClick());
            EXPECT_TRUE(app->menus().customMenu().isPopoverShown());
        } else {
            sim.menuPresenter.popUp(app->menu(), {});
        }
        sim.loop.runPending();
    }
    bool isOpen() const {
        return panel ? app->menus().customMenu().isPopoverShown() : sim.menuPresenter.isOpen();
    }

    bool panel;
    SimApp sim;
    ScriptedEditBeforePaste editor;
    std::shared_ptr<AppDelegate> app;
};

// Ctrl held with a pick opens the editor before the paste, unless that Ctrl is part of the chord that
// chose the row: a snippet recorded with Ctrl is pasted by its chord, in the native menu and in the
// panel alike, also when the keys are up by the time the key is handled, as after a chord typed quickly.
TEST(OpenStatusMenu, CtrlOpensTheEditorOnlyWhenItIsNoPartOfTheChordThatChoseTheRow) {
    const std::uint64_t ctrl = ModifierFlag::Control;
    const std::uint64_t alt = ModifierFlag::Option;
    const std::uint64_t shift = ModifierFlag::Shift;
    const std::uint64_t super = ModifierFlag::Command;
    struct Case {
        const char* name;
        const char* key;
        std::uint64_t chord;
        std::uint64_t heldWhenHandled;
        std::string text;
        bool edits;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Alt+S, a snippet's own chord", "s", ctrl | alt, ctrl | alt, "Sent from my desk", false},
        {"Ctrl+Shift+K, keys still held", "k", ctrl | shift, ctrl | shift, "Kind regards", false},
        {"Ctrl+Shift+K, keys already up", "k", ctrl | shift, 0, "Kind regards", false},
        {"Ctrl+Shift+K, only Shift still held", "k", ctrl | shift, shift, "Kind regards", false},
        {"Alt+T, a snippet's own chord", "t", alt, alt, "Thanks a lot", false},
        {"Ctrl+Alt+T, Ctrl held beyond the snippet's Alt+T", "t", ctrl | alt, ctrl | alt, "Thanks a lot",
         true},
        {"Ctrl+Alt+T, keys already up", "t", ctrl | alt, 0, "Thanks a lot", true},
        {"Super+1, the first clip", "1", super, super, "the copied clip", false},
        {"Ctrl+Super+1, Ctrl held beyond the clip's Super+1", "1", ctrl | super, ctrl | super,
         "the copied clip", true},
    };
    for (const bool panel : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(panel ? "panel: " : "native menu: ") + c.name);
            ShortcutPickFixture f(panel);
            f.open();
            const auto postedBefore = f.sim.keyEvents.posted().size();
            f.sim.eventMonitors.setModifierFlags(c.heldWhenHandled);
            KeyEvent event;
            event.keyCode = *keyCodeForCharacter(c.key);
            event.characters = c.key;
            event.charactersIgnoringModifiers = c.key;
            event.modifierFlags = c.chord;
            EXPECT_FALSE(f.sim.eventMonitors.deliverLocal(event).has_value());
            f.sim.advance(1.0);
            EXPECT_FALSE(f.isOpen());
            if (c.edits) {
                ASSERT_EQ(f.editor.textCalls.size(), 1u);
                EXPECT_EQ(f.editor.textCalls.back().text, c.text);
                // The editor was cancelled: nothing is pasted.
                EXPECT_EQ(f.sim.keyEvents.posted().size(), postedBefore);
            } else {
                EXPECT_TRUE(f.editor.textCalls.empty());
                EXPECT_EQ(f.sim.keyEvents.posted().size(), postedBefore + 1);
                EXPECT_EQ(f.sim.pasteboard.string(), c.text);
            }
        }
    }
}

// A row picked by the pointer with Ctrl held opens the editor, also the row of a snippet whose own
// shortcut holds Ctrl: no chord chose it.
TEST(OpenStatusMenu, APointerPickWithCtrlHeldOpensTheEditor) {
    ShortcutPickFixture f(false);
    f.open();
    const MenuItemPtr row =
        itemForKeyEquivalent(*f.app->menu(), "s", ModifierFlag::Control | ModifierFlag::Option);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->action(), MenuAction::pasteRootSnippet);
    f.sim.eventMonitors.setModifierFlags(ModifierFlag::Control);
    ASSERT_TRUE(f.sim.menuPresenter.simulateSelect(row));
    f.sim.advance(1.0);
    ASSERT_EQ(f.editor.textCalls.size(), 1u);
    EXPECT_EQ(f.editor.textCalls.back().text, "Sent from my desk");
}

}  // namespace
}  // namespace corvane::testing
