// The status menu inside the application: built at launch from the copies made, rebuilt when it
// opens, its rows aimed at the delegate, and the open-menu state it keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "menu/menu_tags.h"
#include "paste/translated_row_view.h"
#include "settings/settings_root_controller.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"
#include "texts/catalogue.h"

namespace corvane::testing {
namespace {

std::vector<std::string> topTitles(const Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.items()) out.push_back(item->isSeparatorItem() ? "---" : item->title());
    return out;
}

TEST(StatusMenuApp, OpeningTheStatusMenuRebuildsItFromTheCopiesMade) {
    SimApp sim;
    sim.defaults.set("hintsEnabled", false);
    sim.defaults.set("translationEnabled", false);
    sim.defaults.set("menuSearchEnabled", false);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    // Built before the history file was looked at; once it has been, there is nothing in it.
    EXPECT_EQ(topTitles(*app->menu())[1], texts::menuHistoryLoading());
    sim.advance(0.1);
    app->menus().rebuildMenu();
    EXPECT_EQ(topTitles(*app->menu())[1], "No clips yet");

    for (const char* text : {"first", "second"}) {
        sim.pasteboard.simulateCopyString(text);
        sim.advance(1.0);
    }
    sim.menuPresenter.popUp(app->menu(), {});
    EXPECT_TRUE(app->menus().statusMenu().rootMenuIsOpen());
    const auto titles = topTitles(*app->menu());
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
              (std::vector<std::string>{"Recent clips", "second", "first"}));
    // The clip rows send their action to the delegate, with the clip's id.
    const auto& row = app->menu()->itemAt(1);
    EXPECT_EQ(row->tag(), entryItemTag);
    EXPECT_EQ(row->action(), MenuAction::pasteRecentSnippet);
    EXPECT_EQ(row->target().get(), static_cast<MenuActionTarget*>(app.get()));
    EXPECT_EQ(row->representedString(), app->history().recentClipboard().front().id.uuidString());
    // The save row is enabled while the clipboard holds text.
    const auto save = std::find_if(app->menu()->items().begin(), app->menu()->items().end(),
                                   [](const auto& i) { return i->action() == MenuAction::addFromClipboard; });
    ASSERT_NE(save, app->menu()->items().end());
    EXPECT_TRUE((*save)->isEnabled());

    sim.menuPresenter.simulateDismiss();
    EXPECT_FALSE(app->menus().statusMenu().rootMenuIsOpen());
}

// The clip section's rows, below the header and above the save row, of the status menu or the panel.
std::vector<std::string> clipSection(const std::vector<std::string>& titles) {
    const auto header = std::find(titles.begin(), titles.end(), texts::menuClipsHeader());
    const auto save = std::find(header, titles.end(), texts::menuAddClipboard());
    if (header == titles.end() || save == titles.end()) return {"(no clip section)"};
    return std::vector<std::string>(header + 1, save);
}

std::vector<std::string> panelTitles(AppDelegate& app) {
    std::vector<std::string> out;
    for (const auto& node : app.menus().customMenu().cachedCustomMenuNodes()) out.push_back(node.title);
    return out;
}

// While the history file is read, the status menu and the panel list the copies made meanwhile above a
// row that says the history is loading, never that there are no clips; a status menu open when the load
// ends takes the file's clips in, with the search row or without it.
TEST(StatusMenuApp, MenusListTheCopiesMadeWhileTheHistoryLoadsAndAnOpenMenuTakesTheLoadedClipsIn) {
    for (const bool search : {true, false}) {
        SCOPED_TRACE(search ? "with the search row" : "without the search row");
        SimApp sim;
        std::filesystem::create_directories(sim.dataFolder());
        ASSERT_TRUE(writeFileAtomically(sim.historyFile(), R"({"entries":[
          {"id":"11111111-0000-4000-8000-000000000001","text":"old one","autoTags":[],"copiedAt":2,"pinned":false,"usageCount":0},
          {"id":"11111111-0000-4000-8000-000000000002","text":"old two","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0}
        ]})"));
        sim.defaults.set("menuSearchEnabled", search);
        auto app = sim.launchWithoutHintsOrTranslation();
        ASSERT_TRUE(app->history().isLoading());
        // Every queue but the one the history is read on runs.
        const auto runAllButTheLoad = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) {
                sim.loop.advance(0.01);
                for (auto* q : sim.queues)
                    if (q->label() != CaptureAssembly::kHistoryWriteQueueLabel) q->drain();
                sim.loop.runPending();
            }
        };
        const std::string loading = texts::menuHistoryLoading();

        sim.menuPresenter.popUp(app->menu(), {});
        EXPECT_EQ(clipSection(topTitles(*app->menu())), (std::vector<std::string>{loading}));
        // A copy made while the menu is open joins it, and the panel's rows.
        sim.pasteboard.simulateCopyString("copy one");
        runAllButTheLoad(0.5);
        ASSERT_TRUE(app->history().isLoading());
        EXPECT_EQ(clipSection(topTitles(*app->menu())), (std::vector<std::string>{"copy one", loading}));
        EXPECT_EQ(clipSection(panelTitles(*app)), (std::vector<std::string>{"copy one", loading}));
        const auto copyRow = [&]() -> MenuItemPtr {
            for (const auto& item : app->menu()->items())
                if (item->title() == "copy one") return item;
            return nullptr;
        };
        ASSERT_TRUE(copyRow());
        const auto namedWhileLoading = copyRow()->representedString();

        // The load ends with the menu still open: it shows the file's clips below the copy.
        sim.advance(0.5);
        ASSERT_FALSE(app->history().isLoading());
        ASSERT_TRUE(app->menus().statusMenu().rootMenuIsOpen());
        const std::vector<std::string> loaded{"copy one", "old one", "old two"};
        EXPECT_EQ(clipSection(topTitles(*app->menu())), loaded);
        EXPECT_EQ(clipSection(panelTitles(*app)), loaded);
        // The row made while the history loaded named the clip the copy became.
        EXPECT_EQ(namedWhileLoading, app->history().recentClipboard().front().id.uuidString());
        sim.menuPresenter.simulateDismiss();
    }
}

// Text on the clipboard before the launch is no copy of this session and is never recorded, yet the rows
// that save the clipboard know it from the start, in the status menu and in the panel, and picking them
// saves it.
TEST(StatusMenuApp, TextOnTheClipboardAtLaunchCanBeSavedAsASnippetFromTheStart) {
    SimApp sim;
    sim.pasteboard.simulateCopyString("  there before the launch\n");
    auto app = sim.launchWithoutHintsOrTranslation();
    auto& store = *app->settingsRootController()->viewModel->store;
    ASSERT_TRUE(store.createGroup("Mine").accepted());
    // The text is read on the capture queue; the panel's refresh follows.
    sim.advance(0.2);

    sim.menuPresenter.popUp(app->menu(), {});
    MenuItemPtr save;
    MenuItemPtr saveToGroup;
    for (const auto& item : app->menu()->items()) {
        if (item->action() == MenuAction::addFromClipboard) save = item;
        if (item->title() == "Mine (0)") saveToGroup = item->submenu()->items().back();
    }
    sim.menuPresenter.simulateDismiss();
    ASSERT_TRUE(save && saveToGroup);
    EXPECT_TRUE(save->isEnabled());
    ASSERT_EQ(saveToGroup->action(), MenuAction::addFromClipboardToGroup);
    EXPECT_TRUE(saveToGroup->isEnabled());
    bool panelCanSave = false;
    for (const auto& node : app->menus().customMenu().cachedCustomMenuNodes())
        if (node.title == save->title()) panelCanSave = node.isEnabled && node.command != nullptr;
    EXPECT_TRUE(panelCanSave);

    app->performMenuAction(MenuAction::addFromClipboard, *save);
    app->performMenuAction(MenuAction::addFromClipboardToGroup, *saveToGroup);
    ASSERT_EQ(store.rootSnippets().size(), 1u);
    EXPECT_EQ(store.rootSnippets().front().text, "there before the launch");
    ASSERT_EQ(store.groups().front().snippets.size(), 1u);
    EXPECT_EQ(store.groups().front().snippets.front().text, "there before the launch");

    // Read for the rows alone: the next copy is recorded by itself.
    EXPECT_TRUE(app->history().recentClipboard().empty());
    sim.pasteboard.simulateCopyString("a copy after the launch");
    sim.advance(1.0);
    ASSERT_EQ(app->history().recentClipboard().size(), 1u);
    EXPECT_EQ(app->history().recentClipboard().front().text.str(), "a copy after the launch");
}

// The save rows and the line that says at launch whether there is text to save: a long text found at
// launch is not kept (nothing of this session holds it), yet the rows offer to save it and picking one
// reads it again, whole; no text, and why, is said as it is.
TEST(StatusMenuApp, TheTextFoundAtLaunchIsKeptOnlyAsFarAsTheSaveRowsNeedAndTheLaunchLineIsTrue) {
    const std::string longText =
        "  " + std::string(PasteboardMonitor::kLaunchTextKept, 'x') + " and the end of a long text\n";
    struct Case {
        const char* name;
        std::function<void(SimPasteboard&)> copy;
        bool canSave;
        bool textKept;
        const char* line;
    };
    const Case cases[] = {
        {"a short text", [](SimPasteboard& p) { p.simulateCopyString("  a short text\n"); }, true, true,
         "the clipboard's text at launch is known: saving it is offered"},
        {"a long text", [&](SimPasteboard& p) { p.simulateCopyString(longText); }, true, false,
         "the clipboard's text at launch is known: saving it is offered"},
        {"a long white space",
         [](SimPasteboard& p) {
             p.simulateCopyString(std::string(PasteboardMonitor::kLaunchTextKept + 1, ' '));
         },
         false, false,
         "saving the clipboard is not offered at launch: the clipboard holds nothing but white space"},
        {"no text",
         [](SimPasteboard& p) {
             p.simulateCopy({PasteboardItem{{{"com.example.private", bytesFromString("x")}}}});
         },
         false, false, "saving the clipboard is not offered at launch: the clipboard holds no text"},
        {"a concealed copy", [](SimPasteboard& p) { p.simulateCopyString("hunter2", true); }, false, false,
         "saving the clipboard is not offered at launch: the clipboard holds a concealed copy"},
        {"an owner that does not answer",
         [](SimPasteboard& p) {
             p.simulateCopyString("never sent");
             p.failNextSnapshots(1);
         },
         false, false,
         "saving the clipboard is not offered at launch: the clipboard's owner did not answer in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        setLogDebugAreas("Menu");
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        SimApp sim;
        c.copy(sim.pasteboard);
        auto app = sim.launchWithoutHintsOrTranslation();
        sim.advance(0.5);
        setLogSink(nullptr);
        setLogDebugAreas("");
        const auto said = std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(std::string("[Corvane Menu] debug: ") + c.line) != std::string::npos;
        });
        EXPECT_EQ(said, 1) << ::testing::PrintToString(logged);

        auto known = app->capture().pasteboardMonitor().knownClipboardText();
        ASSERT_TRUE(known);
        EXPECT_EQ(known->text.has_value(), c.textKept);
        sim.menuPresenter.popUp(app->menu(), {});
        MenuItemPtr save;
        for (const auto& item : app->menu()->items())
            if (item->action() == MenuAction::addFromClipboard) save = item;
        sim.menuPresenter.simulateDismiss();
        ASSERT_TRUE(save);
        EXPECT_EQ(save->isEnabled(), c.canSave);
        if (!c.canSave) continue;

        const int readsBefore = sim.pasteboard.snapshotsAsked();
        app->performMenuAction(MenuAction::addFromClipboard, *save);
        EXPECT_EQ(sim.pasteboard.snapshotsAsked(), readsBefore) << "nothing is read on the main thread";
        sim.advance(0.5);
        auto& store = *app->settingsRootController()->viewModel->store;
        ASSERT_EQ(store.rootSnippets().size(), 1u);
        EXPECT_EQ(store.rootSnippets().front().text, trimmed(c.textKept ? "a short text" : longText));
        // Read again for the save alone: still no byte of it kept, and never recorded.
        known = app->capture().pasteboardMonitor().knownClipboardText();
        ASSERT_TRUE(known);
        EXPECT_EQ(known->text.has_value(), c.textKept);
        EXPECT_TRUE(app->history().recentClipboard().empty());
    }
}

// The save rows were shown for one text, then the clipboard changed to a copy the capture has not read
// yet before the click: that copy is read then (on the capture queue, never on the main thread) and its
// text saved, or a line says why nothing was.
TEST(StatusMenuApp, ASaveRowPickedAfterTheClipboardChangedReadsTheNewCopyOrSaysWhyNothingWasSaved) {
    struct Case {
        const char* name;
        std::function<void(SimPasteboard&)> copy;
        std::optional<std::string> saved;
        const char* line;
    };
    const Case cases[] = {
        {"another text", [](SimPasteboard& p) { p.simulateCopyString(" the newer text "); }, "the newer text",
         nullptr},
        {"a copy with no text",
         [](SimPasteboard& p) {
             p.simulateCopy({PasteboardItem{{{"com.example.private", bytesFromString("x")}}}});
         },
         std::nullopt, "nothing was saved as a snippet from the clipboard: the clipboard holds no text"},
        {"a concealed copy", [](SimPasteboard& p) { p.simulateCopyString("hunter2", true); }, std::nullopt,
         "nothing was saved to a group from the clipboard: the clipboard holds a concealed copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        auto app = sim.launchWithoutHintsOrTranslation();
        auto& store = *app->settingsRootController()->viewModel->store;
        ASSERT_TRUE(store.createGroup("Mine").accepted());
        sim.pasteboard.simulateCopyString("the text the rows were shown for");
        sim.advance(1.0);
        sim.menuPresenter.popUp(app->menu(), {});
        MenuItemPtr save;
        MenuItemPtr saveToGroup;
        for (const auto& item : app->menu()->items()) {
            if (item->action() == MenuAction::addFromClipboard) save = item;
            if (item->title() == "Mine (0)") saveToGroup = item->submenu()->items().back();
        }
        sim.menuPresenter.simulateDismiss();
        ASSERT_TRUE(save && saveToGroup);
        ASSERT_TRUE(save->isEnabled() && saveToGroup->isEnabled());

        c.copy(sim.pasteboard);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        const int readsBefore = sim.pasteboard.snapshotsAsked();
        app->performMenuAction(MenuAction::addFromClipboard, *save);
        app->performMenuAction(MenuAction::addFromClipboardToGroup, *saveToGroup);
        EXPECT_EQ(sim.pasteboard.snapshotsAsked(), readsBefore) << "nothing is read on the main thread";
        sim.advance(1.0);
        setLogSink(nullptr);
        std::vector<std::string> roots;
        for (const auto& snippet : store.rootSnippets()) roots.push_back(snippet.text);
        std::vector<std::string> grouped;
        for (const auto& snippet : store.groups().front().snippets) grouped.push_back(snippet.text);
        const auto expected = c.saved ? std::vector<std::string>{*c.saved} : std::vector<std::string>{};
        EXPECT_EQ(roots, expected);
        EXPECT_EQ(grouped, expected);
        if (c.line) {
            EXPECT_NE(
                std::find_if(logged.begin(), logged.end(),
                             [&](const std::string& line) { return line.find(c.line) != std::string::npos; }),
                logged.end())
                << ::testing::PrintToString(logged);
        }
    }
}

TEST(StatusMenuApp, EveryChangeOfTheLibraryReachesTheKeptSnippetRowsOfTheMenuAndThePanel) {
    SimApp sim;
    auto app = sim.launchWithoutHintsOrTranslation();
    auto& store = *app->settingsRootController()->viewModel->store;
    ASSERT_TRUE(store.createGroup("Alpha").accepted());
    const auto alpha = store.groups().back().id;
    int copies = 0;
    const auto copy = [&] {
        sim.pasteboard.simulateCopyString("copy " + std::to_string(++copies));
        sim.advance(1.0);
        // The panel's refresh follows the capture 0.06 s later.
        sim.advance(0.1);
    };
    const auto liveRow = [&](const std::string& title) -> MenuItemPtr {
        for (const auto& item : app->menu()->items())
            if (item->title().starts_with(title)) return item;
        return nullptr;
    };
    const auto panelShows = [&](const std::string& title) {
        const auto& nodes = app->menus().customMenu().cachedCustomMenuNodes();
        return std::any_of(nodes.begin(), nodes.end(),
                           [&](const CustomMenuNode& n) { return n.title.starts_with(title); });
    };
    // The save rows of the groups follow the clipboard: a first copy gives it text.
    copy();
    app->rebuildMenu();
    const auto kept = liveRow("Alpha (0)");
    ASSERT_TRUE(kept);
    // A copy changes what the clip section shows, not the snippet rows.
    copy();
    app->rebuildMenu();
    EXPECT_EQ(liveRow("Alpha (0)"), kept);
    EXPECT_TRUE(panelShows("copy 2"));

    struct Case {
        std::string name;
        std::function<void()> change;
        std::string shown;
    };
    StoreData imported;
    imported.groups.push_back(SnippetGroup::make("Imported", {Snippet::make("Hi", "Hello")}));
    const std::vector<Case> cases = {
        {"a group made", [&] { store.createGroup("Beta"); }, "Beta (0)"},
        {"a group renamed", [&] { store.renameGroup(alpha, "Gamma"); }, "Gamma (0)"},
        {"a snippet added", [&] { store.addGroupSnippet("some text", std::nullopt, alpha); }, "Gamma (1)"},
        {"a pack turned on", [&] { store.setSnippetPack(SnippetPack::arrows, true); },
         localizedTitle(SnippetPack::arrows) + " ("},
        {"an import", [&] { store.importDecoded(imported, false); }, "Imported (1)"},
    };
    for (const auto& c : cases) {
        const auto before = liveRow(store.groups().front().name + " (");
        c.change();
        app->rebuildMenu();
        EXPECT_TRUE(liveRow(c.shown)) << c.name;
        // The rows are made anew, not kept.
        EXPECT_NE(liveRow(store.groups().front().name + " ("), before) << c.name;
        copy();
        EXPECT_TRUE(panelShows(c.shown)) << c.name;
        EXPECT_TRUE(panelShows("copy " + std::to_string(copies))) << c.name;
    }
}

TEST(StatusMenuApp, ALibraryOfManyGroupsReachesTheClosedMenuInSlicesAndWhatNeedsTheMenuTakesItWhole) {
    struct Case {
        std::string name;
        std::function<void(SimApp&, AppDelegate&)> next;
    };
    const std::vector<Case> cases = {
        {"the main loop's next steps", [](SimApp& sim, AppDelegate&) { sim.advance(0.1); }},
        {"the status menu opened",
         [](SimApp& sim, AppDelegate& app) { sim.menuPresenter.popUp(app.menu(), {}); }},
        {"the menu placed at the pointer", [](SimApp&, AppDelegate& app) { app.menus().menuExtent(); }},
    };
    StoreData imported;
    for (int i = 0; i < 2500; ++i)
        imported.groups.push_back(
            SnippetGroup::make("Imported " + std::to_string(i), {Snippet::make("Hi", "Hello")}));
    for (const auto& c : cases) {
        SimApp sim;
        auto app = sim.launchWithoutHintsOrTranslation();
        auto& viewModel = *app->settingsRootController()->viewModel;
        viewModel.store->importDecoded(imported, false);
        viewModel.onDataChanged();
        const auto importedRows = [&] {
            return std::count_if(app->menu()->items().begin(), app->menu()->items().end(),
                                 [](const auto& item) { return item->title().starts_with("Imported "); });
        };
        // More groups than one step makes: the closed menu has none of them yet.
        EXPECT_TRUE(app->menus().statusMenu().isSnippetSectionPending()) << c.name;
        EXPECT_EQ(importedRows(), 0) << c.name;
        c.next(sim, *app);
        EXPECT_FALSE(app->menus().statusMenu().isSnippetSectionPending()) << c.name;
        EXPECT_EQ(importedRows(), 2500) << c.name;
    }
}

TEST(StatusMenuApp, AClipWithAnOverrideShowsItsRealOrderAndPastesItsOwnText) {
    SimApp sim;
    sim.defaults.set("hintsEnabled", false);
    sim.defaults.set("customMenuEnabled", false);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    const std::string spoofed = "invoice\u202Efdp.exe";
    sim.pasteboard.simulateCopyString(spoofed);
    sim.advance(1.0);
    sim.pasteboard.simulateCopyString("other");
    sim.advance(1.0);

    sim.menuPresenter.popUp(app->menu(), {});
    const auto row = std::find_if(app->menu()->items().begin(), app->menu()->items().end(),
                                  [](const auto& i) { return i->title() == "\u2068invoicefdp.exe\u2069"; });
    ASSERT_NE(row, app->menu()->items().end()) << "the title shows the characters in their real order";
    EXPECT_EQ((*row)->toolTip(), "\u2068invoicefdp.exe\u2069");
    app->performMenuAction(MenuAction::pasteRecentSnippet, **row);
    sim.advance(3.0);
    EXPECT_EQ(sim.pasteboard.string(), spoofed);
}

TEST(StatusMenuApp, OpeningASubmenuDoesNotRebuildTheMenu) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.menuPresenter.popUp(app->menu(), {});
    const auto before = app->menu()->items();
    MenuItemPtr withSubmenu;
    for (const auto& item : before)
        if (item->submenu()) withSubmenu = item;
    ASSERT_TRUE(withSubmenu);
    ASSERT_TRUE(withSubmenu->submenu()->delegate());
    withSubmenu->submenu()->delegate()->menuWillOpen(*withSubmenu->submenu());
    EXPECT_EQ(app->menu()->items(), before);
}

// A translation that arrives while the menu is open refills the translation submenu; every other row
// stays the one the user may be pointing at.
TEST(StatusMenuApp, ATranslationResultRefillsOnlyTheTranslationSubmenu) {
    SimApp sim;
    auto app = sim.launchWithoutHints();
    sim.pasteboard.simulateCopyString("good morning");
    sim.advance(1.0);
    sim.menuPresenter.popUp(app->menu(), {});
    const auto before = app->menu()->items();
    const auto translate = translateSubmenuItem(*app->menu());
    ASSERT_TRUE(translate);

    auto& translation = app->pasteRoad().translation();
    ASSERT_TRUE(translation.lastClipboardForTranslation());
    translation.applyTranslationResult(translation.translationRequestID(),
                                       *translation.lastClipboardForTranslation(),
                                       {TranslationOutcome::translated, "buenos días"});
    EXPECT_EQ(app->menu()->items(), before);
    ASSERT_EQ(translate->submenu()->numberOfItems(), 1u);
    const auto row = translate->submenu()->itemAt(0);
    EXPECT_EQ(row->title(), "buenos días");
    EXPECT_EQ(row->action(), MenuAction::pasteTranslatedClipboard);
    EXPECT_EQ(row->representedString(), "buenos días");
    EXPECT_TRUE(row->view());
}

TEST(StatusMenuApp, EachOpeningChoosesOneHintAndKeepsItThroughRebuilds) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    for (int opening = 1; opening <= 3; ++opening) {
        sim.menuPresenter.popUp(app->menu(), {});
        const auto hint = app->menu()->itemAt(0)->title();
        EXPECT_EQ(hint == texts::hintModifierKeepClipboard(), opening % 2 == 0) << opening;
        app->rebuildMenu();
        EXPECT_EQ(app->menu()->itemAt(0)->title(), hint);
        sim.menuPresenter.simulateDismiss();
        EXPECT_EQ(sim.defaults.optionalInteger("altHintMenuOpenCount"), opening);
    }
}

TEST(StatusMenuApp, TheHotKeyVariantLastsUntilTheMenuCloses) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    app->menus().statusMenu().setCurrentMenuVariant(MenuVariant::pasteHotKey);
    sim.menuPresenter.popUp(app->menu(), {});
    EXPECT_NE(topTitles(*app->menu()).back(), "Quit Corvane");
    sim.menuPresenter.simulateDismiss();
    EXPECT_EQ(app->menus().statusMenu().currentMenuVariant(), MenuVariant::main);
    app->rebuildMenu();
    EXPECT_EQ(topTitles(*app->menu()).back(), "Quit Corvane");
}

TEST(StatusMenuApp, APinRowForAClipThatIsGoneDoesNothing) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    auto item = MenuItem::make("Pin", MenuAction::togglePinRecentSnippet);
    item->setRepresentedObject(Uuid::random().uuidString());
    const auto before = sim.defaults.object("pinnedClipboardTexts");
    app->performMenuAction(MenuAction::togglePinRecentSnippet, *item);
    EXPECT_EQ(sim.defaults.object("pinnedClipboardTexts"), before);
    EXPECT_TRUE(app->history().recentClipboard().empty());
}

}  // namespace
}  // namespace corvane::testing
