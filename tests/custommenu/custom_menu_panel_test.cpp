// The custom panel on screen, over the simulated ports and the virtual clock: its size and place, the
// status item's toggle, the monitors, timer and observers that close it, and the keys it takes.
#include <gtest/gtest.h>

#include "base/log.h"
#include "custommenu/custom_menu_controller.h"
#include "platform/key_codes.h"
#include "platform/loop_notification_center.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_screens.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_workspace.h"
#include "recording_target.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing_custommenu::RecordingTarget;

struct FakeContent : CustomMenuContentFactory {
    std::vector<CustomMenuRootArgs> made;
    std::unique_ptr<CustomMenuContent> makeRootContent(PanelWindow&, CustomMenuRootArgs args) override {
        made.push_back(std::move(args));
        return std::make_unique<CustomMenuContent>();
    }
};

// One screen of 1440 × 900 with a 25-high bar at the top, the tray icon in the bar (desktop coordinates).
struct PanelFixture {
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    SimEventMonitors monitors;
    SimPanelWindows windows;
    SimScreens screens{std::vector<Screen>{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}}};
    SimStatusItem statusItem;
    SimApplication application;
    SimWorkspace workspace;
    FakeContent content;
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    std::shared_ptr<MenuActionTarget> rowTarget;  // when set, the rows' target instead
    int rows = 3;
    int disabledRows = 0;
    int separators = 0;
    bool hintRow = false;  // a hint over the rows
    bool footer = false;   // the footer's Settings (Super+,) and Quit (Super+Q), and a disabled Super+D row
    bool waitingRow = false;  // a last row "Waiting" with a submenu of one disabled row "…"
    int menuOpens = 0;
    bool timed = false;  // the timing lines switched on
    MenuTiming timing{[this] { return timed; }, [this] { return loop.uptime(); }};
    std::vector<std::pair<std::string, std::uint64_t>> shortcuts;
    bool shortcutHandled = true;
    struct ShortcutRun {
        bool panelShown;
        std::uint64_t modifiers;  // as the run reads them
    };
    std::vector<ShortcutRun> shortcutRuns;
    int keyboardReturns = 0;
    std::vector<CustomMenuClickTarget> clicks;
    std::unique_ptr<CustomMenuController> controller;

    PanelFixture() {
        statusItem.setButtonScreenFrame(ScreenRect{1300, 0, 24, 24});
        workspace.setCurrentProcessIdentifier(4242);
        controller = std::make_unique<CustomMenuController>(
            loop, center,
            CustomMenuController::Hooks{.checkPasteboard = {},
                                        .expireTimedPins = {},
                                        .nextMenuHint = {},
                                        .setOpenMenuHintText = {},
                                        .openMenuHintText = {},
                                        .buildMainMenu = [this] { return buildMenu(); },
                                        .recordMenuOpen = [this] { ++menuOpens; },
                                        .timing = &timing},
            MenuMirror::Sources{});
        controller->attachPanel(
            {&monitors, &windows, &screens, &statusItem, &application, &workspace, &content},
            {.menuShortcut = [this](const std::string& key, std::uint64_t flags) -> std::function<void()> {
                 shortcuts.emplace_back(key, flags);
                 if (!shortcutHandled) return nullptr;
                 return [this] {
                     shortcutRuns.push_back({controller->isPopoverShown(), monitors.currentModifierFlags()});
                 };
             },
             .handleCustomMenuMouseDown =
                 [this](CustomMenuClickTarget where) {
                     clicks.push_back(where);
                     if (where == CustomMenuClickTarget::statusItem) {
                         controller->setCustomMenuDismissedByStatusItemAt(loop.uptime());
                         controller->closeCustomMenu();
                     } else if (where == CustomMenuClickTarget::none) {
                         controller->closeCustomMenu();
                     }
                 },
             .returnKeyboardFocus = [this] { ++keyboardReturns; }});
    }

    MenuPtr buildMenu() {
        auto menu = Menu::make();
        if (hintRow) {
            auto hint = MenuItem::make(texts::hintModifierKeepClipboard());
            hint->setEnabled(false);
            menu->addItem(hint);
        }
        for (int i = 0; i < rows; ++i) {
            auto item = MenuItem::make("row " + std::to_string(i), MenuAction::openGeneralSettings);
            item->setTarget(rowTarget ? rowTarget : target);
            menu->addItem(item);
            if (i < separators) menu->addItem(MenuItem::separator());
        }
        if (footer) {
            const struct {
                const char* title;
                MenuAction action;
                const char* key;
                bool enabled;
            } rows[] = {{"Settings", MenuAction::openGeneralSettings, ",", true},
                        {"Quit", MenuAction::terminate, "q", true},
                        {"Off", MenuAction::terminate, "d", false}};
            for (const auto& row : rows) {
                auto item = MenuItem::make(row.title, row.action, row.key);
                item->setKeyEquivalentModifierMask(ModifierFlag::Command);
                item->setEnabled(row.enabled);
                item->setTarget(target);
                menu->addItem(item);
            }
        }
        for (int i = 0; i < disabledRows; ++i) {
            auto item = MenuItem::make("off " + std::to_string(i));
            item->setEnabled(false);
            menu->addItem(item);
        }
        if (waitingRow) {
            auto item = MenuItem::make("Waiting");
            auto submenu = Menu::make("Waiting");
            auto pending = MenuItem::make("\u2026");
            pending->setEnabled(false);
            submenu->addItem(pending);
            item->setSubmenu(submenu);
            menu->addItem(item);
        }
        return menu;
    }

    PanelWindow& popover() { return *controller->customMenuPopover(); }
    void noMonitorsLeft(const std::string& way) {
        EXPECT_FALSE(controller->hasCustomMenuMonitors()) << way;
        EXPECT_EQ(monitors.localMonitorCount(), 0u) << way;
        EXPECT_EQ(monitors.globalMonitorCount(), 0u) << way;
        EXPECT_EQ(application.resignActiveObserverCount(), 0u) << way;
        EXPECT_EQ(workspace.activationObserverCount(), 0u) << way;
        EXPECT_FALSE(controller->customMenuCursorAnchorWindow()) << way;
    }
};

KeyEvent key(EventType type, std::uint16_t code = 0, const std::string& chars = {}, std::uint64_t mods = 0) {
    KeyEvent event;
    event.type = type;
    event.keyCode = code;
    event.characters = chars;
    event.charactersIgnoringModifiers = chars;
    event.modifierFlags = mods;
    return event;
}

KeyEvent pressIn(std::vector<WindowId> chain) {
    KeyEvent event = key(EventType::leftMouseDown);
    event.windowChain = std::move(chain);
    return event;
}

// A press at a placement point, seen by the outside-press timer.
void pressAt(PanelFixture& f, ScreenPoint placement) {
    f.monitors.setPointerLocation({placement.x, 900 - placement.y});
    f.monitors.setMouseButtonPressed(true);
    f.loop.advance(0.05);
    f.monitors.setMouseButtonPressed(false);
}

TEST(CustomMenuPanel, HeightFollowsTheTopLevelRowsWithinTheScreen) {
    struct Case {
        const char* name;
        int rows, disabled, separators;
        std::vector<Screen> screens;
        double height;
        bool hint = false;
    };
    const std::vector<Screen> laptop{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}};
    const std::vector<Case> cases = {
        {"a few rows still give 160", 3, 0, 0, laptop, 160},
        {"no rows give 160", 0, 0, 0, laptop, 160},
        {"rows, disabled rows and separators", 10, 2, 3, laptop, 45 + 240 + 46 + 27},
        // As tall as the column lays the hint out, so that the rows under it fit without scrolling.
        {"a hint row is 48 high with 4 under it", 8, 0, 0, laptop, 45 + 48 + 4 + 192, true},
        {"bounded by the visible height minus 16", 60, 0, 0, laptop, 875 - 16},
        {"a screen lower than 176 wins over 160", 3, 0, 0, {{{0, 0, 800, 150}, {0, 0, 800, 150}}}, 134},
        {"no screen bounds at 704", 60, 0, 0, {}, 704},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.rows = c.rows;
        f.disabledRows = c.disabled;
        f.separators = c.separators;
        f.hintRow = c.hint;
        f.screens.setScreens(c.screens);
        f.controller->showCustomMenu(std::nullopt);
        ASSERT_TRUE(f.controller->isPopoverShown()) << c.name;
        EXPECT_EQ(f.controller->lastMenuHeight(), c.height) << c.name;
        EXPECT_EQ(f.popover().frame().width, 420) << c.name;
        EXPECT_EQ(f.popover().frame().height, c.height) << c.name;
        ASSERT_EQ(f.content.made.size(), 1u);
        EXPECT_EQ(f.content.made[0].menuHeight, c.height) << c.name;
    }
}

TEST(CustomMenuPanel, PlacedAtTheIconOrAtThePointOnItsScreen) {
    // A second display to the right, 1920 × 1080, its visible frame without a 40-high bottom bar.
    const std::vector<Screen> two{{{0, 0, 1440, 900}, {0, 0, 1440, 875}},
                                  {{1440, 0, 1920, 1080}, {1440, 40, 1920, 1040}}};
    struct Case {
        const char* name;
        std::optional<ScreenRect> icon;    // desktop coordinates
        std::optional<ScreenPoint> point;  // placement coordinates
        ScreenPoint pointer;               // desktop coordinates
        ScreenRect frame;                  // placement coordinates
        double maxHeight;
    };
    const std::vector<Case> cases = {
        // The icon at the top: the panel hangs below it (kept under the bar), centred on it.
        {"icon in the top bar",
         ScreenRect{1300, 0, 24, 24},
         std::nullopt,
         {},
         {1020, 875 - 160, 420, 160},
         859},
        // The icon at the bottom of its screen: the panel stands on it, kept inside the visible frame.
        {"icon in a bottom bar", ScreenRect{100, 880, 20, 20}, std::nullopt, {}, {0, 20, 420, 160}, 859},
        {"at a point on the second display",
         std::nullopt,
         ScreenPoint{2000, 700},
         {},
         {1790.5, 540, 420, 160},
         1024},
        {"no tray geometry: at the pointer",
         std::nullopt,
         std::nullopt,
         {700, 100},
         {490.5, 640, 420, 160},
         859},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.screens.setScreens(two);
        f.statusItem.setButtonScreenFrame(c.icon);
        f.monitors.setPointerLocation(c.pointer);
        f.rows = 60;
        f.controller->showCustomMenu(c.point);
        EXPECT_EQ(f.controller->lastMenuHeight(), c.maxHeight) << c.name;
        f.controller->closeCustomMenu();
        f.rows = 3;
        f.controller->refreshCustomMenuCache(false, false);
        f.controller->showCustomMenu(c.point);
        const ScreenRect frame = f.popover().frame();
        EXPECT_EQ(frame.x, c.frame.x) << c.name;
        EXPECT_EQ(frame.y, c.frame.y) << c.name;
        EXPECT_EQ(frame.height, c.frame.height) << c.name;
        EXPECT_EQ(f.controller->customMenuCursorAnchorWindow().has_value(), c.point.has_value()) << c.name;
    }
}

// The panel opens with the cached rows; when the refresh of the opening finds more or fewer (a snippet
// pack switched on or off since the last build), the panel takes their height at once, the edge next
// to the icon staying where it is, and the view's reload reads the same height.
TEST(CustomMenuPanel, ThePanelTakesTheHeightOfTheRowsTheOpeningsRefreshFinds) {
    struct Case {
        const char* name;
        std::optional<ScreenRect> icon;  // desktop coordinates
        int rowsAfter;
        double height;
    };
    const double opened = 45 + 8 * 24;
    const std::vector<Case> cases = {
        {"a row more", ScreenRect{1300, 0, 24, 24}, 9, opened + 24},
        {"a row fewer", ScreenRect{1300, 0, 24, 24}, 7, opened - 24},
        {"the same rows", ScreenRect{1300, 0, 24, 24}, 8, opened},
        {"a row more, the icon in a bottom bar", ScreenRect{100, 880, 20, 20}, 9, opened + 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        f.statusItem.setButtonScreenFrame(c.icon);
        f.rows = 8;
        f.controller->refreshCustomMenuCache(false, false);
        f.rows = c.rowsAfter;
        f.controller->showCustomMenu(std::nullopt);
        const ScreenRect before = f.popover().frame();
        EXPECT_EQ(before.height, opened);
        f.loop.advance(CustomMenuController::kShowRefreshDelay);
        const ScreenRect after = f.popover().frame();
        EXPECT_EQ(after.height, c.height);
        EXPECT_EQ(f.controller->lastMenuHeight(), c.height);
        ASSERT_EQ(f.content.made.size(), 1u);
        EXPECT_EQ(f.content.made[0].onReloadHeight(), c.height);
        EXPECT_EQ(after.x, before.x);
        // Under an icon at the top the top edge stays; over one at the bottom the bottom edge does.
        if (c.icon->y == 0)
            EXPECT_EQ(after.maxY(), before.maxY());
        else
            EXPECT_EQ(after.minY(), before.minY());
    }
}

TEST(CustomMenuPanel, TheStatusItemClickThatClosedThePanelDoesNotReopenIt) {
    PanelFixture f;
    f.statusItem.setButtonWindow(77);
    f.controller->toggleCustomMenu();
    ASSERT_TRUE(f.controller->isPopoverShown());
    // The press on the icon closes the panel; the tray's activation for the same click follows.
    f.monitors.deliverLocal(pressIn({77}));
    EXPECT_FALSE(f.controller->isPopoverShown());
    f.loop.advance(0.1);
    f.controller->toggleCustomMenu();
    EXPECT_FALSE(f.controller->isPopoverShown());
    EXPECT_FALSE(f.controller->customMenuDismissedByStatusItemAt());
    // A later click opens it again, and the next one closes it.
    f.loop.advance(0.6);
    f.controller->toggleCustomMenu();
    EXPECT_TRUE(f.controller->isPopoverShown());
    f.controller->toggleCustomMenu();
    EXPECT_FALSE(f.controller->isPopoverShown());
    // Shown twice: one window, a new root view each time.
    f.controller->showCustomMenu(std::nullopt);
    f.controller->showCustomMenu(ScreenPoint{300, 300});
    EXPECT_EQ(f.windows.windowCount(), 1u);
    EXPECT_EQ(f.windows.visibleWindows().size(), 1u);
    EXPECT_EQ(f.content.made.size(), 4u);
}

TEST(CustomMenuPanel, MonitorsComeInOrderAndEveryWayOutRemovesThemAll) {
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    // Three mouse-down kinds, the key-down and Ctrl's changes.
    EXPECT_EQ(f.monitors.localMonitorCount(), 5u);
    // Escape typed elsewhere, Ctrl's changes, and the three mouse-down kinds elsewhere until the global
    // click monitor takes over from them.
    EXPECT_EQ(f.monitors.globalMonitorCount(), 5u);
    EXPECT_EQ(f.application.resignActiveObserverCount(), 1u);
    EXPECT_EQ(f.workspace.activationObserverCount(), 1u);
    EXPECT_TRUE(f.windows.keyWindow() == f.popover().windowId());
    f.loop.advance(0.7);
    EXPECT_FALSE(f.controller->hasGlobalClickMonitor());
    f.loop.advance(0.06);
    EXPECT_TRUE(f.controller->hasGlobalClickMonitor());
    EXPECT_EQ(f.monitors.globalMonitorCount(), 5u);
    // Presses come as events from now on: nothing polls while the open panel waits.
    EXPECT_EQ(f.loop.pendingCount(), 0u);

    struct Way {
        const char* name;
        std::function<void(PanelFixture&)> act;
    };
    const std::vector<Way> ways = {
        {"Escape in the panel",
         [](PanelFixture& g) { g.monitors.deliverLocal(key(EventType::keyDown, KeyCode::Escape)); }},
        {"Escape typed into another application",
         [](PanelFixture& g) {
             g.monitors.deliverGlobal(key(EventType::keyDown, KeyCode::Escape));
             g.loop.runPending();
         }},
        {"a press outside",
         [](PanelFixture& g) {
             pressAt(g, {100, 100});
         }},
        {"a click in another application (global monitor)",
         [](PanelFixture& g) {
             g.loop.advance(0.8);
             g.monitors.setPointerLocation({100, 800});
             g.monitors.deliverGlobal(key(EventType::rightMouseDown));
             g.loop.runPending();
         }},
        {"another application activated", [](PanelFixture& g) { g.workspace.simulateActivation(99); }},
        {"the application resigning active", [](PanelFixture& g) { g.application.simulateResignActive(); }},
        {"key focus leaving our windows",
         [](PanelFixture& g) {
             g.windows.setKeyWindow(std::nullopt);
             g.loop.runPending();
         }},
        {"a handled shortcut",
         [](PanelFixture& g) {
             EXPECT_FALSE(g.monitors.deliverLocal(key(EventType::keyDown, 18, "1", ModifierFlag::Command)));
         }},
        {"a chosen command", [](PanelFixture& g) { g.content.made.back().onPerform(nullptr); }},
        {"the exit command", [](PanelFixture& g) { g.content.made.back().onClose(); }},
        {"hidden by something else",
         [](PanelFixture& g) { static_cast<SimPanelWindow&>(g.popover()).simulateHiddenElsewhere(); }},
    };
    for (const auto& way : ways) {
        PanelFixture g;
        g.controller->showCustomMenu(ScreenPoint{300, 300});
        ASSERT_TRUE(g.controller->isPopoverShown()) << way.name;
        way.act(g);
        EXPECT_FALSE(g.controller->isPopoverShown()) << way.name;
        g.noMonitorsLeft(way.name);
        // The global click monitor never joins once the panel has gone.
        g.loop.advance(1.0);
        g.noMonitorsLeft(way.name);
    }
}

// The panel takes the keyboard from the window the user was typing in; when it goes while it (or one of
// its submenu panels) still holds it, the keyboard is handed back, and only then.
TEST(CustomMenuPanel, APanelThatGoesWithTheKeyboardHandsItBack) {
    struct Case {
        const char* name;
        std::function<void(PanelFixture&)> act;
        int returns;
    };
    const std::vector<Case> cases = {
        {"Escape", [](PanelFixture& f) { f.monitors.deliverLocal(key(EventType::keyDown, KeyCode::Escape)); },
         1},
        {"a chosen command", [](PanelFixture& f) { f.content.made.back().onPerform(nullptr); }, 1},
        {"a submenu panel holds it",
         [](PanelFixture& f) {
             auto bubble = f.windows.makePanelWindow();
             bubble->setParentWindow(&f.popover());
             bubble->show(true);
             f.controller->closeCustomMenu();
         },
         1},
        {"another window took it first",
         [](PanelFixture& f) {
             f.windows.setKeyWindow(std::nullopt);
             f.loop.runPending();
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        f.controller->showCustomMenu(std::nullopt);
        EXPECT_EQ(f.keyboardReturns, 0);
        c.act(f);
        EXPECT_FALSE(f.controller->isPopoverShown());
        EXPECT_EQ(f.keyboardReturns, c.returns);
        f.controller->closeCustomMenu();
        EXPECT_EQ(f.keyboardReturns, c.returns);
    }
}

TEST(CustomMenuPanel, InsideIsThePopoverAndEverySubmenuPanelBelowItAtAnyDepth) {
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    auto first = f.windows.makePanelWindow();
    auto second = f.windows.makePanelWindow();
    first->setParentWindow(&f.popover());
    second->setParentWindow(first.get());
    first->setFrame({600, 400, 372, 200});
    second->setFrame({980, 300, 372, 200});
    first->show(false);
    second->show(false);
    EXPECT_TRUE(f.controller->isPointInsideCustomMenu({1100, 400}));
    pressAt(f, {1100, 400});  // in the second-level panel
    EXPECT_TRUE(f.controller->isPopoverShown());

    struct Case {
        const char* name;
        std::vector<WindowId> chain;
        CustomMenuClickTarget target;
    };
    f.windows.addForeignWindow(555, f.popover().windowId());  // a context menu opened from the panel
    f.windows.addForeignWindow(556, std::nullopt);            // a settings window
    const std::vector<Case> cases = {
        {"the popover", {f.popover().windowId()}, CustomMenuClickTarget::panel},
        {"a submenu panel", {first->windowId()}, CustomMenuClickTarget::panelChild},
        {"a submenu of a submenu", {second->windowId()}, CustomMenuClickTarget::panelChild},
        {"a context menu of the panel", {555}, CustomMenuClickTarget::panelChild},
        {"another window of ours", {556}, CustomMenuClickTarget::none},
        {"no window", {}, CustomMenuClickTarget::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.controller->classifyClick(pressIn(c.chain)), c.target) << c.name;
    }
    // A window of ours under the pointer inside the tray icon's frame is the icon's.
    f.monitors.setPointerLocation({1310, 10});
    EXPECT_EQ(f.controller->classifyClick(pressIn({556})), CustomMenuClickTarget::statusItem);

    // The keyboard moving into the second-level panel keeps the panel; into a window outside closes it.
    f.windows.setKeyWindow(second->windowId());
    f.loop.runPending();
    EXPECT_TRUE(f.controller->isPopoverShown());
    f.windows.setKeyWindow(f.popover().windowId());
    f.windows.setKeyWindow(556);
    f.loop.runPending();
    EXPECT_FALSE(f.controller->isPopoverShown());
    EXPECT_FALSE(first->isVisible());
}

TEST(CustomMenuPanel, APressOutsideClosesWithinOneTickAlsoInTheFirstMoments) {
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.01);
    f.monitors.setPointerLocation({100, 800});
    f.monitors.setMouseButtonPressed(true);
    f.loop.advance(0.04);
    EXPECT_FALSE(f.controller->isPopoverShown());
    // A press elsewhere is no click on the icon: the next toggle opens the panel.
    EXPECT_FALSE(f.controller->customMenuDismissedByStatusItemAt());
}

// The first moments poll the buttons only from a press on (or a button held at the opening) until no
// button is held: an open panel that nobody touches wakes for nothing.
TEST(CustomMenuPanel, InTheFirstMomentsAPressStartsThePollThatFollowsTheHeldButton) {
    const auto desktop = [](ScreenPoint placement) { return ScreenPoint{placement.x, 900 - placement.y}; };
    struct Case {
        const char* name;
        bool inPanel;      // the press lands in the panel (a local event), else elsewhere (global)
        bool heldOutside;  // the held button is then dragged out of the panel
        bool released;     // released before the next tick
        bool closes;
    };
    const std::vector<Case> cases = {
        {"a press elsewhere closes at once", false, false, false, true},
        {"a quick click elsewhere closes too", false, false, true, true},
        {"a press in the panel keeps it", true, false, false, false},
        {"a press in the panel dragged outside closes", true, true, false, true},
        {"a click in the panel, then the pointer leaves", true, true, true, false},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.controller->showCustomMenu(std::nullopt);
        f.loop.advance(0.05);
        // The first tick found no button held: only the global click monitor's join is pending.
        EXPECT_EQ(f.loop.pendingCount(), 1u) << c.name;
        const ScreenRect panel = f.popover().frame();
        const ScreenPoint inside{panel.x + panel.width / 2, panel.y + panel.height / 2};
        f.monitors.setPointerLocation(desktop(c.inPanel ? inside : ScreenPoint{100, 100}));
        f.monitors.setMouseButtonPressed(true);
        KeyEvent press;
        press.type = EventType::leftMouseDown;
        if (c.inPanel) {
            press.windowChain = {f.popover().windowId()};
            f.monitors.deliverLocal(press);
        } else {
            f.monitors.deliverGlobal(press);
        }
        if (c.released) f.monitors.setMouseButtonPressed(false);
        f.loop.runPending();
        if (c.heldOutside) f.monitors.setPointerLocation(desktop({100, 100}));
        f.loop.advance(0.045);
        EXPECT_EQ(f.controller->isPopoverShown(), !c.closes) << c.name;
        EXPECT_FALSE(f.controller->customMenuDismissedByStatusItemAt()) << c.name;
        // Once nothing is held, nothing polls.
        f.monitors.setMouseButtonPressed(false);
        f.loop.advance(0.045);
        EXPECT_LE(f.loop.pendingCount(), 1u) << c.name;
    }
}

// The toggle comes at the release: a click is dated by its press, so the release of the press that closed
// the panel leaves it closed however long the button was held, and the next click opens it.
TEST(CustomMenuPanel, AClosingClickHeldLongDoesNotReopenThePanel) {
    for (const double hold : {0.1, 0.8, 3.0}) {
        PanelFixture f;
        f.statusItem.setButtonWindow(77);
        f.controller->toggleCustomMenu();
        ASSERT_TRUE(f.controller->isPopoverShown());
        f.monitors.deliverLocal(pressIn({77}));
        ASSERT_FALSE(f.controller->isPopoverShown());
        f.loop.advance(hold);
        f.statusItem.setLeftMouseDownAge(hold);
        f.controller->toggleCustomMenu();
        EXPECT_FALSE(f.controller->isPopoverShown()) << hold;
        // The next click, pressed after that release, opens it.
        f.loop.advance(0.2);
        f.statusItem.setLeftMouseDownAge(0.1);
        f.controller->toggleCustomMenu();
        EXPECT_TRUE(f.controller->isPopoverShown()) << hold;
    }
}

TEST(CustomMenuPanel, APressOnAnIconTheTrayDrawsItselfCountsAsTheStatusItemsClick) {
    for (const bool frameKnown : {true, false}) {
        PanelFixture f;
        f.controller->showCustomMenu(std::nullopt);
        if (!frameKnown) f.statusItem.setButtonScreenFrame(std::nullopt);
        f.monitors.setPointerLocation({1310, 10});
        f.monitors.setMouseButtonPressed(true);
        f.loop.advance(0.05);
        f.monitors.setMouseButtonPressed(false);
        EXPECT_FALSE(f.controller->isPopoverShown());
        // The tray's activation of that same click leaves the panel closed.
        f.controller->toggleCustomMenu();
        EXPECT_FALSE(f.controller->isPopoverShown()) << frameKnown;
    }
}

TEST(CustomMenuPanel, ActivatingThisApplicationItselfKeepsThePanel) {
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    f.workspace.simulateActivation(4242);
    EXPECT_TRUE(f.controller->isPopoverShown());
}

TEST(CustomMenuPanel, KeysTheControllerTakesAndKeysThatGoOnToTheViews) {
    struct Case {
        const char* name;
        KeyEvent event;
        bool handled;  // whether the key is a menu shortcut
        bool swallowed;
        std::vector<std::pair<std::string, std::uint64_t>> shortcuts;
        bool closes = swallowed;  // swallowed without closing: a Super key that is no shortcut types nothing
    };
    const std::vector<Case> cases = {
        {"Super+1 by its position",
         key(EventType::keyDown, 18, "&", ModifierFlag::Command),
         true,
         true,
         {{"1", ModifierFlag::Command}}},
        {"an unhandled Super shortcut types nothing into the field",
         key(EventType::keyDown, 18, "1", ModifierFlag::Command),
         false,
         true,
         {{"1", ModifierFlag::Command}},
         false},
        {"an unhandled Ctrl shortcut reaches the field",
         key(EventType::keyDown, 18, "1", ModifierFlag::Control),
         false,
         false,
         {{"1", ModifierFlag::Control}}},
        {"a key without a US position uses its character",
         key(EventType::keyDown, 999, "X", ModifierFlag::Control),
         true,
         true,
         {{"x", ModifierFlag::Control}}},
        {"a character that is not ASCII goes on",
         key(EventType::keyDown, 999, "é", ModifierFlag::Control),
         true,
         false,
         {}},
        {"plain typing goes on", key(EventType::keyDown, 0, "a", 0), true, false, {}},
        {"Ctrl+period closes as Escape does",
         key(EventType::keyDown, KeyCode::Other, ".", ModifierFlag::Control),
         true,
         true,
         {}},
        {"Ctrl+Shift+period is a shortcut like any other",
         key(EventType::keyDown, KeyCode::Other, ".", ModifierFlag::Control | ModifierFlag::Shift),
         false,
         false,
         {{".", ModifierFlag::Control | ModifierFlag::Shift}}},
        {"a period goes on to the field", key(EventType::keyDown, KeyCode::Other, ".", 0), true, false, {}},
        {"Return goes on to the field", key(EventType::keyDown, KeyCode::Return, "\r", 0), true, false, {}},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.shortcutHandled = c.handled;
        f.controller->showCustomMenu(std::nullopt);
        const auto through = f.monitors.deliverLocal(c.event);
        EXPECT_EQ(!through.has_value(), c.swallowed) << c.name;
        EXPECT_EQ(f.controller->isPopoverShown(), !c.closes) << c.name;
        EXPECT_EQ(f.shortcuts, c.shortcuts) << c.name;
    }
    PanelFixture closed;
    EXPECT_TRUE(closed.controller->handleCustomMenuKeyDown(key(EventType::keyDown, KeyCode::Escape)));
}

// The footer advertises Super+, and Super+Q: in the panel they act as in the status menu instead of
// typing into the search field, once the menu shortcuts (clips, snippets) have had their turn.
TEST(CustomMenuPanel, KeyEquivalentsOfTheMirroredRowsCloseThePanelAndRunTheRow) {
    struct Case {
        const char* name;
        KeyEvent event;
        bool shortcutHandled;
        std::optional<MenuAction> ran;
    };
    const Case cases[] = {
        {"Super+, opens the settings", key(EventType::keyDown, 999, ",", ModifierFlag::Command), false,
         MenuAction::openGeneralSettings},
        {"Super+Q quits", key(EventType::keyDown, 12, "q", ModifierFlag::Command), false,
         MenuAction::terminate},
        {"a handled menu shortcut comes first", key(EventType::keyDown, 12, "q", ModifierFlag::Command), true,
         std::nullopt},
        {"other modifiers are no equivalent",
         key(EventType::keyDown, 12, "Q", ModifierFlag::Command | ModifierFlag::Shift), false, std::nullopt},
        {"a disabled row takes none", key(EventType::keyDown, 999, "d", ModifierFlag::Command), false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        f.footer = true;
        f.shortcutHandled = c.shortcutHandled;
        f.controller->showCustomMenu(std::nullopt);
        const auto through = f.monitors.deliverLocal(c.event);
        const bool taken = c.ran || c.shortcutHandled;
        // Super held: what is no shortcut types nothing either.
        EXPECT_FALSE(through.has_value());
        EXPECT_EQ(f.controller->isPopoverShown(), !taken);
        // The row runs once the panel has gone.
        EXPECT_TRUE(f.target->received.empty());
        f.loop.advance(CustomMenuController::kPerformDelay + 0.01);
        if (c.ran) {
            ASSERT_EQ(f.target->received.size(), 1u);
            EXPECT_EQ(f.target->received[0].action, *c.ran);
        } else {
            EXPECT_TRUE(f.target->received.empty());
        }
    }
}

// Each showing of the panel counts as an opening of the menu and is timed as the status menu's openings
// are; the background rebuilds of its cache are neither.
TEST(CustomMenuPanel, ShowingAndClosingRecordAndTimeTheOpening) {
    PanelFixture f;
    f.timed = true;
    std::vector<std::string> lines;
    setLogSink([&](LogStream, std::string_view line) {
        if (line.ends_with('\n')) line.remove_suffix(1);
        lines.emplace_back(line);
    });
    f.controller->refreshCustomMenuCache(false, false);
    f.loop.advance(1.0);
    EXPECT_EQ(f.menuOpens, 0);
    EXPECT_TRUE(lines.empty());
    for (int opening = 1; opening <= 2; ++opening) {
        f.controller->showCustomMenu(std::nullopt);
        EXPECT_EQ(f.menuOpens, opening);
        f.loop.advance(0.25);
        f.controller->closeCustomMenu();
        f.controller->closeCustomMenu();
    }
    // A panel hidden by something else ends its opening too.
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.5);
    f.popover().orderOut();
    f.controller->popoverDidClose();
    setLogSink(nullptr);
    EXPECT_EQ(f.menuOpens, 3);
    const std::vector<std::string> expected = {
        "[MenuPerf] open", "[MenuPerf] first-paint: +0ms", "[MenuPerf] close: +250ms",
        "[MenuPerf] open", "[MenuPerf] first-paint: +0ms", "[MenuPerf] close: +250ms",
        "[MenuPerf] open", "[MenuPerf] first-paint: +0ms", "[MenuPerf] close: +500ms",
    };
    EXPECT_EQ(lines, expected);
}

TEST(CustomMenuPanel, AChosenRowRunsAfterThePanelHasGone) {
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    const auto& args = f.content.made.back();
    ASSERT_FALSE(args.nodes.empty());
    args.onPerform(args.nodes.front().command);
    EXPECT_FALSE(f.controller->isPopoverShown());
    f.loop.advance(0.04);
    EXPECT_TRUE(f.target->received.empty());
    f.loop.advance(0.02);
    ASSERT_EQ(f.target->received.size(), 1u);
    EXPECT_EQ(f.target->received[0].title, "row 0");
    // The reload callback gives the current cache, nothing once the controller is gone.
    const auto reload = args.onReload;
    EXPECT_EQ(reload().size(), 3u);
    f.controller.reset();
    EXPECT_TRUE(reload().empty());
}

TEST(CustomMenuPanel, ShowingRefreshesTheCacheAndTellsTheShownPanel) {
    PanelFixture f;
    int changes = 0;
    f.center.addObserver(kCustomMenuContentDidChange, nullptr, [&](const Notification&) { ++changes; });
    f.controller->showCustomMenu(std::nullopt);
    f.rows = 5;
    f.loop.advance(0.02);
    EXPECT_EQ(f.controller->cachedCustomMenuNodes().size(), 5u);
    EXPECT_EQ(changes, 1);
}

// The translation submenu's way: one submenu of the cached build refilled in place, its row mirrored
// again, and the shown panel told of that one row; a hidden panel is told nothing, and the cache keeps the
// new rows for its next showing.
TEST(CustomMenuPanel, ASubmenuRefilledInPlaceReplacesItsRowInTheCacheAndTheShownPanel) {
    PanelFixture f;
    f.waitingRow = true;
    std::vector<CustomMenuNode> told;
    f.center.addObserver(kCustomMenuRowDidChange, nullptr, [&](const Notification& note) {
        told.push_back(std::any_cast<CustomMenuNode>(note.userInfo.at("node")));
    });
    int reloads = 0;
    f.center.addObserver(kCustomMenuContentDidChange, nullptr, [&](const Notification&) { ++reloads; });
    const auto waiting = [](const Menu& menu) { return menu.itemAt(menu.numberOfItems() - 1); };
    const auto answer = [](const std::string& title) {
        return [title](Menu& submenu) {
            submenu.removeAllItems();
            submenu.addItem(MenuItem::make(title, MenuAction::openGeneralSettings));
        };
    };
    f.controller->refreshSubmenuInPlace(waiting, answer("never"));  // no cache yet: nothing
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.02);
    const int reloadsBefore = reloads;
    ASSERT_EQ(f.controller->cachedCustomMenuNodes().back().children.front().title, "\u2026");

    f.controller->refreshSubmenuInPlace(waiting, answer("Answer"));
    f.loop.runPending();
    const auto& row = f.controller->cachedCustomMenuNodes().back();
    EXPECT_EQ(row.title, "Waiting");
    ASSERT_EQ(row.children.size(), 1u);
    EXPECT_EQ(row.children.front().title, "Answer");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().id, row.id);
    EXPECT_TRUE(sameCustomMenuRows({told.front()}, {row}));
    EXPECT_EQ(reloads, reloadsBefore);  // nothing else is rebuilt or reloaded

    f.controller->closeCustomMenu();
    f.controller->refreshSubmenuInPlace(waiting, answer("Later"));
    f.loop.runPending();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(f.controller->cachedCustomMenuNodes().back().children.front().title, "Later");
}

// The rows an opening hands its views are the cache's own: a library of tens of thousands of snippet groups
// is never copied for an opening or a reload. A change makes a new list in which only the changed row is
// new; the views keep the list they were given until they reload.
TEST(CustomMenuPanel, OpeningsShareTheCachedRowsAndAChangedRowMakesANewList) {
    PanelFixture f;
    f.rows = 4;
    f.waitingRow = true;
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.02);  // the showing's refresh finds the same rows
    f.controller->closeCustomMenu();
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.02);
    ASSERT_EQ(f.content.made.size(), 2u);
    const CustomMenuNodeList first = f.content.made[0].nodes;
    const CustomMenuNodeList& cached = f.controller->cachedCustomMenuNodes();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_TRUE(first.sharesRowsWith(f.content.made[1].nodes));
    EXPECT_TRUE(first.sharesRowsWith(cached));
    EXPECT_TRUE(f.content.made[1].onReload().sharesRowsWith(cached));
    EXPECT_EQ(&first.front(), &cached.front());

    const auto waiting = [](const Menu& menu) { return menu.itemAt(menu.numberOfItems() - 1); };
    f.controller->refreshSubmenuInPlace(waiting, [](Menu& submenu) {
        submenu.removeAllItems();
        submenu.addItem(MenuItem::make("Answer", MenuAction::openGeneralSettings));
    });
    const CustomMenuNodeList reloaded = f.content.made[1].onReload();
    EXPECT_TRUE(reloaded.sharesRowsWith(f.controller->cachedCustomMenuNodes()));
    EXPECT_FALSE(reloaded.sharesRowsWith(first));
    ASSERT_EQ(reloaded.size(), first.size());
    EXPECT_EQ(reloaded.back().children.front().title, "Answer");
    EXPECT_EQ(first.back().children.front().title, "\u2026");  // what the views were given stays
    for (std::size_t i = 0; i + 1 < first.size(); ++i) EXPECT_EQ(&reloaded[i], &first[i]) << first[i].title;
}

// A pick runs once the panel has gone, with the modifier keys of the key press or click that chose it,
// however soon they are let go: Ctrl held with the pick opens the editor every time, Alt keeps the
// clipboard every time.
TEST(CustomMenuPanel, APickRunsAfterThePanelWithTheModifiersItWasChosenWith) {
    struct ModifierRecorder : MenuActionTarget {
        EventMonitors* monitors = nullptr;
        std::vector<std::uint64_t> seen;
        void performMenuAction(MenuAction, const MenuItem&) override {
            seen.push_back(monitors->currentModifierFlags());
        }
    };
    const std::uint64_t ctrlShift = ModifierFlag::Control | ModifierFlag::Shift;
    struct Case {
        const char* name;
        KeyEvent chosenWith;
        std::uint64_t expected;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Return", key(EventType::keyDown, KeyCode::Return, "\r", ModifierFlag::Control),
         ModifierFlag::Control},
        {"a Ctrl+click",
         [] {
             KeyEvent click = pressIn({});
             click.modifierFlags = ModifierFlag::Control;
             return click;
         }(),
         ModifierFlag::Control},
        {"Alt+Return", key(EventType::keyDown, KeyCode::Return, "\r", ModifierFlag::Option),
         ModifierFlag::Option},
        {"an Alt+click",
         [] {
             KeyEvent click = pressIn({});
             click.modifierFlags = ModifierFlag::Option;
             return click;
         }(),
         ModifierFlag::Option},
        {"a plain Return while Ctrl is still down at the server",
         key(EventType::keyDown, KeyCode::Return, "\r", 0), 0},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        auto recorder = std::make_shared<ModifierRecorder>();
        recorder->monitors = &f.monitors;
        f.rowTarget = recorder;
        f.shortcutHandled = false;
        f.controller->showCustomMenu(std::nullopt);
        // The pick's event goes through the panel's monitors; the row is chosen a turn later.
        f.monitors.setModifierFlags(c.expected ? 0 : ModifierFlag::Control);
        f.monitors.deliverLocal(c.chosenWith);
        const auto& args = f.content.made.back();
        args.onPerform(args.nodes.front().command);
        EXPECT_FALSE(f.controller->isPopoverShown()) << c.name;
        f.loop.advance(CustomMenuController::kPerformDelay);
        EXPECT_EQ(recorder->seen, std::vector<std::uint64_t>{c.expected}) << c.name;
    }

    // A snippet's own shortcut typed in the panel: taken at once, pasted once the panel has gone, with
    // the keys of the chord even though they are up by then.
    PanelFixture f;
    f.controller->showCustomMenu(std::nullopt);
    EXPECT_FALSE(f.monitors.deliverLocal(key(EventType::keyDown, 40, "K", ctrlShift)));
    EXPECT_FALSE(f.controller->isPopoverShown());
    EXPECT_TRUE(f.shortcutRuns.empty());
    f.loop.advance(CustomMenuController::kPerformDelay);
    ASSERT_EQ(f.shortcutRuns.size(), 1u);
    EXPECT_FALSE(f.shortcutRuns[0].panelShown);
    EXPECT_EQ(f.shortcutRuns[0].modifiers, ctrlShift);
}

// The refresh a showing schedules keeps the views made at the showing when it finds the same rows,
// and tells the panel only when something changed.
TEST(CustomMenuPanel, TheShowingsRefreshKeepsTheViewsWhenNothingChanged) {
    PanelFixture f;
    int changes = 0;
    f.center.addObserver(kCustomMenuContentDidChange, nullptr, [&](const Notification&) { ++changes; });
    f.controller->refreshCustomMenuCache(false, false);
    f.controller->showCustomMenu(std::nullopt);
    f.loop.advance(0.02);
    EXPECT_EQ(changes, 0);
    f.controller->closeCustomMenu();
    f.controller->showCustomMenu(std::nullopt);
    f.rows = 4;
    f.loop.advance(0.02);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.controller->cachedCustomMenuNodes().size(), 4u);
}

}  // namespace
}  // namespace corvane
