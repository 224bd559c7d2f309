// The custom panel's cache inside the application: filled after copies from the status menu's main
// variant, and its rows acting through the delegate like the status menu's own rows.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <map>

#include "../capture/png_bytes.h"
#include "app_fixture.h"
#include "custommenu/custom_menu_style.h"
#include "menu/clip_preview_picture.h"
#include "menu/menu_tags.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "settings/settings_root_controller.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"
#include "texts/catalogue.h"

namespace corvane::testing {
namespace {

TEST(CustomMenuApp, AfterCopiesTheCacheMirrorsTheMainMenuNewestFirst) {
    SimApp sim;
    auto app = sim.launchWithoutHintsOrTranslation();
    for (const char* text : {"first", "second", "third"}) {
        sim.pasteboard.simulateCopyString(text);
        sim.advance(1.0);
    }
    // The refresh follows the last capture 0.06 s later.
    sim.advance(0.1);
    const auto& nodes = app->menus().customMenu().cachedCustomMenuNodes();
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].id, "root-0");
    std::vector<std::string> titles;
    for (std::size_t i = 1; i <= 3; ++i) {
        titles.push_back(nodes[i].title);
        ASSERT_TRUE(nodes[i].childrenProvider) << nodes[i].title;
        ASSERT_TRUE(nodes[i].primaryCommand);
        EXPECT_EQ(nodes[i].primaryCommand->action(), MenuAction::pasteRecentSnippet);
        // Its action submenu fills the lazy children, paste options included.
        const auto children = nodes[i].childrenProvider();
        const bool hasOption = std::any_of(children.begin(), children.end(), [](const CustomMenuNode& n) {
            return n.presentation.isPasteOption();
        });
        EXPECT_TRUE(hasOption) << nodes[i].title;
        for (const auto& child : children)
            EXPECT_TRUE(child.id.starts_with(nodes[i].id + "-lazy-")) << child.id;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"third", "second", "first"}));
    for (const auto& node : nodes) EXPECT_FALSE(node.presentation.isPasteOption()) << node.title;
}

// With the panel switched off, copies build nothing for it (a library of tens of thousands of groups
// made every copy cost a mirror of them); switched on, the next copy's refresh fills it again.
TEST(CustomMenuApp, CopiesBuildNoPanelRowsWhileThePanelIsSwitchedOff) {
    SimApp sim;
    auto app = sim.launchWithoutHintsOrTranslation();
    sim.pasteboard.simulateCopyString("before");
    sim.advance(1.0);
    const auto& panel = app->menus().customMenu();
    ASSERT_FALSE(panel.cachedCustomMenuNodes().empty());

    sim.defaults.set("customMenuEnabled", false);
    for (const char* text : {"first", "second"}) {
        sim.pasteboard.simulateCopyString(text);
        sim.advance(1.0);
    }
    EXPECT_TRUE(panel.cachedCustomMenuNodes().empty());

    sim.defaults.set("customMenuEnabled", true);
    sim.pasteboard.simulateCopyString("third");
    sim.advance(1.0);
    const auto& nodes = panel.cachedCustomMenuNodes();
    std::vector<std::string> titles;
    for (const auto& node : nodes)
        if (node.primaryCommand && node.primaryCommand->action() == MenuAction::pasteRecentSnippet)
            titles.push_back(node.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"third", "second", "first", "before"}));
}

// Copies of text and of pictures in turn over a library of a hundred groups: the clipboard gains and
// loses text at each copy, yet no group row is made again for the status menu or the panel, and a
// group's save row is enabled exactly when the clipboard holds text as its submenu is shown, in either,
// whether that submenu was shown before the copy or not.
TEST(CustomMenuApp, CopiesOfTextAndPicturesInTurnKeepTheGroupRowsAndTheSaveRowsFollowTheClipboard) {
    SimApp sim;
    // A full history: each copy drops the oldest clip as it adds its own, so the group rows keep their
    // places (and the panel's rows their ids).
    sim.defaults.set("clipboardHistoryLimit", 2);
    auto app = sim.launchWithoutHintsOrTranslation();
    auto& viewModel = *app->settingsRootController()->viewModel;
    StoreData library;
    for (int i = 0; i < 100; ++i)
        library.groups.push_back(
            SnippetGroup::make("Group " + std::to_string(i), {Snippet::make("Hi", "Hello")}));
    viewModel.store->importDecoded(library, false);
    viewModel.onDataChanged();
    const auto copy = [&](bool text, int n) {
        if (text) {
            sim.pasteboard.simulateCopyString("copy " + std::to_string(n));
        } else {
            QImage image(24, 16, QImage::Format_ARGB32);
            image.fill(QColor::fromRgb(static_cast<QRgb>(0xff000000u | (n * 40503u))));
            sim.pasteboard.simulateCopy(
                {PasteboardItem{{{PasteboardType::Png, testing_png::encodedPng(image)}}}});
        }
        sim.advance(1.0);
        // The panel's refresh follows the capture 0.06 s later.
        sim.advance(0.1);
    };
    // The save row of a group's submenu in the status menu, as it opens.
    const auto menuSaveRow = [&](int group) -> MenuItemPtr {
        sim.menuPresenter.popUp(app->menu(), {});
        MenuItemPtr save;
        for (const auto& item : app->menu()->items())
            if (item->title() == "Group " + std::to_string(group) + " (1)")
                save = item->submenu()->items().back();
        sim.menuPresenter.simulateDismiss();
        return save;
    };
    // The save row of a group's submenu in the panel, as it opens.
    const auto panelSaveRow = [&](int group) -> std::optional<CustomMenuNode> {
        for (const auto& node : app->menus().customMenu().cachedCustomMenuNodes())
            if (node.title == "Group " + std::to_string(group) + " (1)" && node.childrenProvider) {
                auto children = node.childrenProvider();
                if (!children.empty()) return children.back();
            }
        return std::nullopt;
    };
    for (int n = -2; n <= 0; ++n) copy(true, n);
    ASSERT_TRUE(menuSaveRow(0));
    ASSERT_TRUE(panelSaveRow(0));
    const auto made = app->menus().statusMenu().groupRowsMade();
    ASSERT_GE(made, 100u);

    for (int n = 1; n <= 4; ++n) {
        const bool text = n % 2 == 0;
        SCOPED_TRACE(text ? "text " + std::to_string(n) : "picture " + std::to_string(n));
        copy(text, n);
        // Group 0's submenus were shown before; group 10 + n's are shown for the first time.
        for (const int group : {0, 10 + n}) {
            const auto save = menuSaveRow(group);
            ASSERT_TRUE(save && save->action() == MenuAction::addFromClipboardToGroup) << group;
            EXPECT_EQ(save->isEnabled(), text) << group;
            const auto node = panelSaveRow(group);
            ASSERT_TRUE(node && node->title == save->title()) << group;
            EXPECT_EQ(node->isEnabled, text) << group;
            EXPECT_EQ(node->command != nullptr, text) << group;
        }
        EXPECT_EQ(app->menus().statusMenu().groupRowsMade(), made);
    }
}

// The panel's rows share one preview picture per clip at every build, however many pictures the history
// holds. A card decodes it once while the panel is open (a second hover of the row finds it decoded), and
// the closing lets every decoded picture go: the next opening decodes again what it shows.
TEST(CustomMenuApp, APreviewPictureIsDecodedOnceWhileThePanelIsOpenAndLetGoWhenItCloses) {
    SimApp sim;
    sim.defaults.set("clipboardHistoryLimit", 50);
    auto app = sim.launchWithoutHintsOrTranslation();
    // More pictures than the panel's first column shows: the rest are in its overflow submenu.
    constexpr int kPictures = 70;
    for (int n = 0; n < kPictures; ++n) {
        QImage image(24, 16, QImage::Format_ARGB32);
        image.fill(QColor::fromRgb(static_cast<QRgb>(0xff000000u | std::uint32_t(n * 40503))));
        sim.pasteboard.simulateCopy(
            {PasteboardItem{{{PasteboardType::Png, testing_png::encodedPng(image)}}}});
        sim.advance(1.0);
    }
    sim.advance(0.1);
    auto& panel = app->menus().customMenu();
    // The picture each clip's rows show, by the clip's PNG buffer, from every row the panel holds.
    using Pictures = std::map<const std::uint8_t*, std::shared_ptr<ClipPreviewPicture>>;
    const auto picturesShown = [&] {
        Pictures found;
        std::function<void(const std::vector<CustomMenuNode>&)> walk = [&](const auto& nodes) {
            for (const auto& node : nodes) {
                if (node.imagePreview && node.imagePreview->picture)
                    found[node.imagePreview->png.data()] = node.imagePreview->picture;
                walk(node.children);
            }
        };
        for (const auto& node : panel.cachedCustomMenuNodes()) walk({node});
        return found;
    };
    // A card shown: it decodes the picture unless one was begun already.
    const auto showCard = [](ClipPreviewPicture& picture) {
        if (picture.begin()) picture.finish(QImage(24, 16, QImage::Format_ARGB32_Premultiplied));
    };
    const auto decoded = [](const Pictures& pictures) {
        return std::count_if(pictures.begin(), pictures.end(),
                             [](const auto& item) { return !item.second->picture().isNull(); });
    };

    panel.showCustomMenu(std::nullopt);
    sim.advance(0.1);
    ASSERT_TRUE(panel.isPopoverShown());
    const Pictures opened = picturesShown();
    ASSERT_EQ(opened.size(), std::size_t(kPictures));
    for (const auto& [png, picture] : opened) showCard(*picture);
    // A copy while the panel is open rebuilds its rows: every clip keeps its decoded picture.
    sim.pasteboard.simulateCopyString("a text");
    sim.advance(1.0);
    const Pictures rebuilt = picturesShown();
    ASSERT_EQ(rebuilt.size(), std::size_t(kPictures));
    for (const auto& [png, picture] : rebuilt) {
        ASSERT_TRUE(opened.contains(png));
        EXPECT_EQ(picture, opened.at(png));
        EXPECT_FALSE(picture->begin()) << "decoded again";
    }
    // A second hover of a clip's row opens its submenu again, whose card finds the picture decoded.
    for (const auto& node : panel.cachedCustomMenuNodes()) {
        if (!node.imagePreview || !node.childrenProvider) continue;
        for (const auto& child : node.childrenProvider())
            if (child.imagePreview) {
                EXPECT_EQ(child.imagePreview->picture, node.imagePreview->picture);
                EXPECT_FALSE(child.imagePreview->picture->begin()) << "decoded again";
            }
    }
    EXPECT_EQ(decoded(rebuilt), kPictures);

    panel.closeCustomMenu();
    sim.advance(0.1);
    EXPECT_EQ(decoded(picturesShown()), 0);
    // The next opening decodes what it shows anew.
    panel.showCustomMenu(std::nullopt);
    sim.advance(0.1);
    const Pictures reopened = picturesShown();
    ASSERT_FALSE(reopened.empty());
    EXPECT_TRUE(reopened.begin()->second->begin());
    panel.closeCustomMenu();
}

// A translation that arrives while the panel is shown refills its translation row in place: the cache and
// the shown panel get the new row alone, and no reload closes the submenu the user may have open.
TEST(CustomMenuApp, ATranslationResultRefillsTheShownPanelsTranslationRowInPlace) {
    SimApp sim;
    auto app = sim.launchWithoutHints();
    sim.pasteboard.simulateCopyString("good morning");
    sim.advance(1.0);
    auto& panel = app->menus().customMenu();
    panel.showCustomMenu(std::nullopt);
    sim.advance(0.1);
    std::vector<CustomMenuNode> told;
    int reloads = 0;
    sim.notifications.addObserver(kCustomMenuRowDidChange, nullptr, [&](const Notification& note) {
        told.push_back(std::any_cast<CustomMenuNode>(note.userInfo.at("node")));
    });
    sim.notifications.addObserver(kCustomMenuContentDidChange, nullptr,
                                  [&](const Notification&) { ++reloads; });

    auto& translation = app->pasteRoad().translation();
    ASSERT_TRUE(translation.lastClipboardForTranslation());
    translation.applyTranslationResult(translation.translationRequestID(),
                                       *translation.lastClipboardForTranslation(),
                                       {TranslationOutcome::translated, "buenos días"});
    sim.loop.runPending();
    const auto& nodes = panel.cachedCustomMenuNodes();
    const auto row = std::find_if(nodes.begin(), nodes.end(), [](const CustomMenuNode& node) {
        return node.title == texts::menuTranslate();
    });
    ASSERT_NE(row, nodes.end());
    ASSERT_EQ(row->children.size(), 1u);
    EXPECT_EQ(row->children.front().title, "buenos días");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().id, row->id);
    EXPECT_EQ(told.front().children.front().title, "buenos días");
    EXPECT_EQ(reloads, 0);
}

TEST(CustomMenuApp, ARowCommandPastesItsClipThroughTheDelegate) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopyString("older");
    sim.advance(1.0);
    sim.pasteboard.simulateCopyString("newer");
    sim.advance(1.0);
    const auto nodes = app->menus().customMenu().cachedCustomMenuNodes();
    const CustomMenuNode* older = nullptr;
    for (const auto& n : nodes)
        if (n.title == "older") older = &n;
    ASSERT_TRUE(older && older->command);
    // The native item's target is the delegate itself; the command sends the action with the clip's id.
    EXPECT_EQ(older->command->target().get(), static_cast<MenuActionTarget*>(app.get()));
    older->command->perform();
    sim.advance(1.0);
    EXPECT_EQ(sim.pasteboard.string(), "older");
}

// Return in the panel's search field pastes the first clip that matches, also one that only the older
// clips' folder holds; with Alt held at Return the clipboard is put back as it was, as the hint says.
TEST(CustomMenuApp, ASubmittedSearchPastesTheOlderClipThatMatchesAndAltKeepsTheClipboard) {
    struct Case {
        const char* name;
        std::uint64_t heldWithReturn;
        std::string clipboardAfter;
    };
    const std::vector<Case> cases = {
        {"Return", 0, "needle seven"},
        {"Alt+Return", ModifierFlag::Option, "clip one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        auto app = sim.launchWithoutHintsOrTranslation();
        // Eight clips, five shown: "needle seven" is the oldest but one, among the older clips.
        for (const char* text : {"oldest clip", "needle seven", "older clip", "clip five", "clip four",
                                 "clip three", "clip two", "clip one"}) {
            sim.pasteboard.simulateCopyString(text);
            sim.advance(1.0);
        }
        ASSERT_TRUE(sim.statusItem.simulateClick());
        sim.advance(0.1);
        const auto& shown = sim.customMenuContent.made.back();
        KeyEvent enter;
        enter.type = EventType::keyDown;
        enter.keyCode = KeyCode::Return;
        enter.characters = enter.charactersIgnoringModifiers = "\r";
        enter.modifierFlags = c.heldWithReturn;
        ASSERT_TRUE(sim.eventMonitors.deliverLocal(enter).has_value());  // on to the search field
        const auto command =
            firstCustomMenuCommand("needle", filterCustomMenuNodes("needle", shown.onReload()));
        ASSERT_TRUE(command);
        shown.onPerform(command);
        sim.advance(CustomMenuController::kPerformDelay);
        EXPECT_EQ(sim.pasteboard.string(), "needle seven");
        sim.advance(3.0);
        EXPECT_EQ(sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
        EXPECT_EQ(sim.pasteboard.string(), c.clipboardAfter);
    }
}

// The panel is what a default profile shows for the status menu: its openings count as menu openings,
// and the footer's Super+Q quits from it as from the native menu.
TEST(CustomMenuApp, PanelOpeningsCountAndTheFootersQuitWorksInThePanel) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopyString("one clip");
    sim.advance(1.0);
    for (int opening = 0; opening < 3; ++opening) {
        ASSERT_TRUE(sim.statusItem.simulateClick());
        ASSERT_TRUE(app->menus().customMenu().isPopoverShown());
        sim.advance(0.6);
        ASSERT_TRUE(sim.statusItem.simulateClick());
        sim.advance(0.6);
    }
    EXPECT_EQ(app->achievementStore().snapshot().menuOpens, 3);

    ASSERT_TRUE(sim.statusItem.simulateClick());
    KeyEvent quit;
    quit.type = EventType::keyDown;
    quit.keyCode = 12;  // Q
    quit.characters = quit.charactersIgnoringModifiers = "q";
    quit.modifierFlags = ModifierFlag::Command;
    EXPECT_FALSE(sim.eventMonitors.deliverLocal(quit).has_value());
    EXPECT_FALSE(app->menus().customMenu().isPopoverShown());
    EXPECT_FALSE(sim.application.isTerminated());
    sim.advance(0.1);
    EXPECT_TRUE(sim.application.isTerminated());
}

// The cache refresh that follows a capture leaves an open native menu in its variant, option mode and
// search (the capture itself rebuilds that menu, in the same state).
TEST(CustomMenuApp, ACaptureWhileTheNativeMenuIsOpenLeavesItAlone) {
    SimApp sim;
    sim.defaults.set("menuSearchEnabled", true);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    for (const char* text : {"alpha one", "beta two"}) {
        sim.pasteboard.simulateCopyString(text);
        sim.advance(1.0);
    }
    app->menus().statusMenu().setCurrentMenuVariant(MenuVariant::pasteHotKey);
    // Option held as the menu opens: the open menu follows the keyboard, so it has to stay held.
    sim.eventMonitors.setModifierFlags(ModifierFlag::Option);
    sim.menuPresenter.popUp(app->menu(), {});
    app->menus().statusMenu().setMenuSearchQuery("alpha");
    app->rebuildMenu();

    sim.pasteboard.simulateCopyString("alpha three");
    sim.advance(1.0);
    sim.advance(0.1);
    EXPECT_EQ(app->history().recentClipboard().front().text, "alpha three");
    EXPECT_EQ(app->menus().statusMenu().currentMenuVariant(), MenuVariant::pasteHotKey);
    EXPECT_TRUE(app->menus().statusMenu().isOptionModeActiveInOpenMenu());
    EXPECT_EQ(app->menus().statusMenu().menuSearchQuery(), "alpha");
    // The cache took the capture: the plain main menu with every clip.
    const auto& nodes = app->menus().customMenu().cachedCustomMenuNodes();
    const auto count = std::count_if(nodes.begin(), nodes.end(), [](const CustomMenuNode& n) {
        return n.title == "alpha three" || n.title == "beta two" || n.title == "alpha one";
    });
    EXPECT_EQ(count, 3);
}

// The panel's clip submenus come from the status menu's one builder: built once for both menus, and
// with the titles the held keys give (Ctrl: edit before pasting), as in the status menu.
TEST(CustomMenuApp, ThePanelAndTheStatusMenuShareOneSubmenuBuilderThatReadsTheHeldKeys) {
    SimApp sim;
    auto app = sim.launchWithoutHintsOrTranslation();
    sim.pasteboard.simulateCopyString("only clip");
    sim.advance(1.0);
    sim.advance(0.1);
    auto& open = app->menus().openMenu();
    const auto pasteRowTitle = [](const std::vector<CustomMenuNode>& children) {
        for (const auto& child : children)
            if (child.command && child.command->action() == MenuAction::pasteRecentSnippetWithMode)
                return child.title;
        return std::string();
    };
    const auto clipNode = [&]() -> CustomMenuNode {
        for (const auto& n : app->menus().customMenu().cachedCustomMenuNodes())
            if (n.title == "only clip") return n;
        return {};
    };

    app->menus().rebuildMenu();
    sim.eventMonitors.setModifierFlags(ModifierFlag::Control);
    const auto node = clipNode();
    ASSERT_TRUE(node.childrenProvider);
    const int before = open.hydrationBuildCount();
    EXPECT_EQ(pasteRowTitle(node.childrenProvider()), texts::menuPasteWithEditItemFormat("only clip"));
    EXPECT_EQ(open.hydrationBuildCount(), before + 1);
    // Asked again, by the panel or by the status menu for the same row: the cached row, not a new build.
    node.childrenProvider();
    MenuItemPtr row;
    for (const auto& item : app->menu()->items())
        if (item->tag() == entryItemTag && item->action() == MenuAction::pasteRecentSnippet) row = item;
    ASSERT_TRUE(row);
    ASSERT_TRUE(open.hydrateActionSubmenu(*row, *app->menu()));
    EXPECT_EQ(open.hydrationBuildCount(), before + 1);

    // A new build of the panel's rows starts afresh, with the keys held now.
    sim.eventMonitors.setModifierFlags(0);
    app->menus().customMenu().refreshCustomMenuCache(false, false);
    EXPECT_EQ(pasteRowTitle(clipNode().childrenProvider()), "only clip");
    EXPECT_EQ(open.hydrationBuildCount(), before + 2);
}

// As in the open status menu, the shown panel's clip rows follow Ctrl: the open-menu hot key may hold it
// as the panel opens, and the titles must not keep saying "Edit" once it is let go.
TEST(CustomMenuApp, TheShownPanelsTitlesFollowCtrl) {
    const std::uint64_t ctrl = ModifierFlag::Control;
    const std::uint64_t shift = ModifierFlag::Shift;
    const HeldModifiersCase cases[] = {
        {"opened with Ctrl+Shift held, Shift let go, then Ctrl",
         ctrl | shift,
         {{ctrl, false, true}, {0, false, false}}},
        {"let go as the desktop hears it", ctrl, {{0, true, false}, {ctrl, true, true}, {0, true, false}}},
        {"pressed and let go in the panel",
         0,
         {{ctrl, false, true}, {ctrl | shift, false, true}, {0, false, false}}},
        {"other keys change nothing", 0, {{shift, false, false}, {ModifierFlag::Option, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        auto app = sim.launchWithoutHintsOrTranslation();
        sim.pasteboard.simulateCopyString("only clip");
        sim.advance(1.0);
        const auto clipTitle = [&] {
            for (const auto& n : app->menus().customMenu().cachedCustomMenuNodes())
                if (n.primaryCommand && n.primaryCommand->action() == MenuAction::pasteRecentSnippet)
                    return n.title;
            return std::string();
        };
        sim.eventMonitors.setModifierFlags(c.heldAtOpening);
        ASSERT_TRUE(sim.statusItem.simulateClick());
        sim.advance(0.5);
        EXPECT_EQ(clipTitle(), (c.heldAtOpening & ctrl) ? texts::menuPasteWithEditItemFormat("only clip")
                                                        : std::string("only clip"));
        for (const auto& step : c.steps) {
            sim.eventMonitors.setModifierFlags(step.flags);
            KeyEvent event;
            event.type = EventType::flagsChanged;
            event.modifierFlags = step.flags;
            if (step.global)
                sim.eventMonitors.deliverGlobal(event);
            else
                sim.eventMonitors.deliverLocal(event);
            sim.loop.runPending();
            EXPECT_EQ(clipTitle(),
                      step.edit ? texts::menuPasteWithEditItemFormat("only clip") : std::string("only clip"))
                << step.flags;
        }
        EXPECT_TRUE(app->menus().customMenu().isPopoverShown());
    }
}

// Super is for hot keys and menu shortcuts, in the panel as in the menu: one that is none types nothing
// into the panel's search field; the field's editing chords and plain typing reach it.
TEST(CustomMenuApp, KeysThatAreNoShortcutInThePanel) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        std::string characters;
        bool passes;
    };
    const Case cases[] = {
        {"a letter", 0, "j", true},
        {"Super+j", ModifierFlag::Command, "j", false},
        {"Super+Shift+J", ModifierFlag::Command | ModifierFlag::Shift, "J", false},
        {"Super with a non-ASCII character", ModifierFlag::Command, "\xc3\xa9", false},
        {"Super with no character", ModifierFlag::Command, "", true},
        {"Ctrl+a", ModifierFlag::Control, "\x01", true},
        {"Shift+J", ModifierFlag::Shift, "J", true},
    };
    SimApp sim;
    auto app = sim.launchWithoutHints();
    sim.pasteboard.simulateCopyString("only clip");
    sim.advance(1.0);
    ASSERT_TRUE(sim.statusItem.simulateClick());
    sim.advance(0.5);
    for (const auto& c : cases) {
        KeyEvent event;
        event.type = EventType::keyDown;
        event.keyCode = KeyCode::Other;
        event.characters = event.charactersIgnoringModifiers = c.characters;
        event.modifierFlags = c.flags;
        EXPECT_EQ(sim.eventMonitors.deliverLocal(event).has_value(), c.passes) << c.name;
        sim.loop.runPending();
        EXPECT_TRUE(app->menus().customMenu().isPopoverShown()) << c.name;
    }
}

}  // namespace
}  // namespace corvane::testing
