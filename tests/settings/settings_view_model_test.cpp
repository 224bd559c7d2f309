/*
 * Tests the settings view model over the shared fixture's snippet store. It covers how a selection
 * maps to a sidebar entry, a title and a subtitle, and how creating, deleting and moving groups
 * and snippets update the published fields and the data-changed count. It also covers how refusals
 * and failed saves are reported. Each test builds a ViewModelFixture, usually picks a page with
 * applySelection before editing, changes the store directly or through the model, and then reads
 * the published fields. Changes made straight on the store reach the model only after
 * reloadSnippets, which is why addGroup calls it.
 */
#include "settings/settings_view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_test_support.h"

namespace corvane {
namespace {

using testing::SettingsFixture;
using Page = SettingsPageKind;
using Item = SettingsSidebarItem;

// A view model over the fixture's store, counting its data-changed calls and the notifications of its
// published fields.
struct ViewModelFixture : SettingsFixture {
    // Counts the model's data-changed callback; tests compare it before and after an action to see
    // whether that action reported a change.
    int dataChanged = 0;
    // Starts on the general page with the fixture's store and update provider;
    // recordSnippetCreated bumps the same snippetsCreated counter the controller uses.
    SettingsViewModel model{
        store, SettingsSelection::of(Page::general), updates, [this] { ++dataChanged; },
        SettingsViewModel::Services{.supportPreferences = supportPreferences,
                                    .application = application,
                                    .recordSnippetCreated = [this] { ++snippetsCreated; }}};

    // Creates the group on the store rather than through the model, so dataChanged is not touched.
    // It then reloads the model so the group appears in its fields.
    Uuid addGroup(const std::string& name) {
        EXPECT_TRUE(store->createGroup(name));
        model.reloadSnippets();
        // Takes the store's last group as the one just created.
        return store->groups().back().id;
    }
};

TEST(SettingsSidebarItem, EveryPageMapsToItsEntryAndAGroupToTheSnippetsEntry) {
    const Uuid id = Uuid::random();
    // A group selection maps to the root entry, the same as the root page itself, since groups are
    // shown under the snippets entry.
    const std::pair<SettingsSelection, Item> cases[] = {
        {SettingsSelection::of(Page::general), Item::of(Page::general)},
        {SettingsSelection::of(Page::smartFolders), Item::of(Page::smartFolders)},
        {SettingsSelection::of(Page::achievements), Item::of(Page::achievements)},
        {SettingsSelection::of(Page::root), Item::of(Page::root)},
        {SettingsSelection::group(id), Item::of(Page::root)},
        {SettingsSelection::of(Page::about), Item::of(Page::about)},
    };
    for (const auto& [selection, item] : cases) EXPECT_EQ(Item::forSelection(selection), item);
    EXPECT_EQ(Item::group(id).systemImage(), "folder");
    EXPECT_EQ(Item::of(Page::smartFolders).systemImage(), "square.grid.2x2");
    // Group items carry their id, so two groups with different ids compare unequal.
    EXPECT_NE(Item::group(id), Item::group(Uuid::random()));
}

TEST(SettingsViewModel, ObserversAreToldOnEveryAssignmentEqualOrNot) {
    ViewModelFixture f;
    int selections = 0, sidebars = 0, snippetIDs = 0;
    f.model.selection.observe([&](const SettingsSelection&) { ++selections; });
    f.model.selectedSidebar.observe([&](const Item&) { ++sidebars; });
    f.model.selectedSnippetID.observe([&](const std::optional<Uuid>&) { ++snippetIDs; });
    // General is already selected from construction, yet each of the three fields notifies once:
    // they report every assignment, not only changes.
    f.model.applySelection(SettingsSelection::of(Page::general));  // the page already shown
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(sidebars, 1);
    EXPECT_EQ(snippetIDs, 1);
}

TEST(SettingsViewModel, ShowingAGroupHighlightsSnippetsAndAVanishedGroupFallsBackToRoot) {
    ViewModelFixture f;
    const Uuid group = f.addGroup("Work");
    ASSERT_TRUE(f.store->addGroupSnippet("hello", std::nullopt, group));
    f.model.applySelection(SettingsSelection::group(group));
    EXPECT_EQ(f.model.selectedSidebar.get(), Item::of(Page::root));
    // The scope is the selected group, so only the one snippet added to it is listed.
    ASSERT_EQ(f.model.snippetsForCurrentScope().size(), 1u);
    EXPECT_EQ(f.model.selectionTitle(), "Work");
    EXPECT_EQ(f.model.selectionSubtitle(), "Snippets in the group “Work”");

    ASSERT_TRUE(f.store->deleteGroup(group));
    // The group is gone, so applying the same selection falls back to the root page instead of
    // keeping a selection that names no group.
    f.model.applySelection(SettingsSelection::group(group));
    EXPECT_EQ(f.model.selection.get(), SettingsSelection::of(Page::root));
    EXPECT_EQ(f.model.selectedSidebar.get(), Item::of(Page::root));
}

TEST(SettingsViewModel, AGroupNameIsAnArgumentNeverAFormat) {
    ViewModelFixture f;
    // The name holds format specifiers; the subtitle showing them literally proves the name is
    // passed as an argument into the text.
    const Uuid group = f.addGroup("100%@ %ld");
    f.model.applySelection(SettingsSelection::group(group));
    EXPECT_EQ(f.model.selectionSubtitle(), "Snippets in the group “100%@ %ld”");
    // A selection whose group is unknown (before the reload sends it to root).
    f.model.selection.set(SettingsSelection::group(Uuid::random()));
    // Setting the field directly skips applySelection's fallback, so the texts are computed for an
    // unknown group: "No groups" and an empty subtitle.
    EXPECT_EQ(f.model.selectionTitle(), "No groups");
    EXPECT_EQ(f.model.selectionSubtitle(), "");
}

TEST(SettingsViewModel, CreatingGroupsSelectsTheNewOneByItsTrimmedName) {
    ViewModelFixture f;
    // Leading spaces and the trailing space and newline are trimmed; the new group is selected and
    // dataChanged goes from 0 to 1.
    EXPECT_TRUE(f.model.createGroup("  Team notes \n"));
    ASSERT_EQ(f.model.groups.get().size(), 1u);
    EXPECT_EQ(f.model.selection.get(), SettingsSelection::group(f.model.groups.get()[0].id));
    EXPECT_EQ(f.model.selectedSidebar.get(), Item::of(Page::root));
    EXPECT_EQ(f.dataChanged, 1);

    // A name that differs only in case and spacing counts as a duplicate: refused, no data-changed
    // call, still one group.
    EXPECT_FALSE(f.model.createGroup("team NOTES"));
    EXPECT_EQ(f.dataChanged, 1);
    EXPECT_EQ(f.model.groups.get().size(), 1u);
}

TEST(SettingsViewModel, CreatingASnippetSelectsItAndCountsIt) {
    ViewModelFixture f;
    // The general page has no snippet scope, so creation is refused, nothing is counted and the
    // store stays empty.
    EXPECT_FALSE(f.model.createSnippet(std::nullopt, "outside any snippet page"));
    EXPECT_EQ(f.snippetsCreated, 0);
    EXPECT_TRUE(f.store->rootSnippets().empty());

    f.model.applySelection(SettingsSelection::of(Page::root));
    // On the root page the new snippet is selected, and both the creation counter and dataChanged
    // go to 1.
    EXPECT_TRUE(f.model.createSnippet("Greeting", "Hello there"));
    ASSERT_EQ(f.model.rootSnippets.get().size(), 1u);
    EXPECT_EQ(f.model.selectedSnippetID.get(), f.model.rootSnippets.get()[0].id);
    EXPECT_EQ(f.model.selectedSnippet()->title, "Greeting");
    EXPECT_EQ(f.snippetsCreated, 1);
    EXPECT_EQ(f.dataChanged, 1);
}

TEST(SettingsViewModel, DeletingTheOpenSnippetClearsTheDetailAndAnotherKeepsIt) {
    ViewModelFixture f;
    f.model.applySelection(SettingsSelection::of(Page::root));
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "first"));
    const Uuid first = *f.model.selectedSnippetID.get();
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "second"));
    const Uuid second = *f.model.selectedSnippetID.get();

    // "second" is the open snippet, so deleting "first" keeps the detail on it; deleting "second"
    // then clears the selection.
    EXPECT_TRUE(f.model.deleteSnippet(first));
    EXPECT_EQ(f.model.selectedSnippetID.get(), second);
    EXPECT_TRUE(f.model.deleteSnippet(second));
    EXPECT_EQ(f.model.selectedSnippetID.get(), std::nullopt);
}

TEST(SettingsViewModel, DeletingTheSelectedGroupMovesToRootAndAnotherKeepsTheSelection) {
    ViewModelFixture f;
    const Uuid a = f.addGroup("A");
    const Uuid b = f.addGroup("B");
    f.model.applySelection(SettingsSelection::group(a));
    EXPECT_TRUE(f.model.deleteGroup(b));
    EXPECT_EQ(f.model.selection.get(), SettingsSelection::group(a));
    EXPECT_TRUE(f.model.deleteGroup(a));
    EXPECT_EQ(f.model.selection.get(), SettingsSelection::of(Page::root));
    EXPECT_EQ(f.model.selectedSidebar.get(), Item::of(Page::root));
}

TEST(SettingsViewModel, MovingOntoItsOwnIndexDoesNothing) {
    ViewModelFixture f;
    f.model.applySelection(SettingsSelection::of(Page::root));
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "one"));
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "two"));
    const int before = f.dataChanged;
    // Moving an entry onto its own index returns false and reports no data change.
    EXPECT_FALSE(f.model.moveSnippet(1, 1));
    EXPECT_EQ(f.dataChanged, before);
    // Snippets here sit newest first, "two" then "one", so moving index 0 to 1 puts "one" first,
    // and exactly one change is reported.
    EXPECT_TRUE(f.model.moveSnippet(0, 1));
    EXPECT_EQ(f.model.rootSnippets.get()[0].text, "one");
    EXPECT_EQ(f.dataChanged, before + 1);
}

TEST(SettingsViewModel, ARefusedShortcutBeepsOnceAndKeepsTheOldOne) {
    ViewModelFixture f;
    f.model.applySelection(SettingsSelection::of(Page::root));
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "one"));
    const Uuid one = *f.model.selectedSnippetID.get();
    ASSERT_TRUE(f.model.createSnippet(std::nullopt, "two"));
    const Uuid two = *f.model.selectedSnippetID.get();
    // Two chords with the same modifier, so one snippet can be made to collide with the other's.
    const SnippetShortcut chord{"k", ModifierFlag::Command};
    const SnippetShortcut other{"j", ModifierFlag::Command};

    EXPECT_TRUE(f.model.setSnippetShortcut(one, chord));
    EXPECT_TRUE(f.model.setSnippetShortcut(two, other));
    EXPECT_EQ(f.application.beepCount(), 0);
    // Giving snippet two the chord that snippet one holds is refused with a single beep, and
    // snippet two keeps "j".
    EXPECT_FALSE(f.model.setSnippetShortcut(two, chord));
    EXPECT_EQ(f.application.beepCount(), 1);
    // The store's first root snippet is snippet two, since newer snippets come first.
    EXPECT_EQ(f.store->rootSnippets()[0].customShortcut, other);

    f.model.applySelection(SettingsSelection::of(Page::general));
    // Off the snippet pages even clearing a shortcut is refused, and the beep count rises to 2.
    EXPECT_FALSE(f.model.setSnippetShortcut(two, std::nullopt));
    EXPECT_EQ(f.application.beepCount(), 2);
}

TEST(SettingsViewModel, PackGroupsAreListedButNotTheUsersOwnAndAreRecognisedFromTheStore) {
    ViewModelFixture f;
    const Uuid mine = f.addGroup("Mine");
    // Turning the arrows pack on adds a group to the store, which the model sees only after the
    // reload below.
    ASSERT_TRUE(f.store->setSnippetPack(SnippetPack::arrows, true));
    f.model.reloadSnippets();
    const Uuid pack = f.store->groups().back().id;

    EXPECT_EQ(f.model.groups.get().size(), 2u);
    // groups lists the user's group and the pack group, while userGroups leaves the pack out.
    ASSERT_EQ(f.model.userGroups().size(), 1u);
    EXPECT_EQ(f.model.userGroups()[0].id, mine);
    f.model.applySelection(SettingsSelection::group(pack));
    EXPECT_TRUE(f.model.isPackGroupSelected());
    // The pack group comes with snippets of its own.
    EXPECT_FALSE(f.model.snippetsForCurrentScope().empty());
    f.model.applySelection(SettingsSelection::group(mine));
    EXPECT_FALSE(f.model.isPackGroupSelected());
}

TEST(SettingsViewModel, HeroIconSetIsPublishedStoredAndKeepsAMenuBarIconChosenMeanwhile) {
    ViewModelFixture f;
    int published = 0, reloads = 0;
    f.model.supportState.observe([&](const SupportState&) { ++published; });
    f.model.rootSnippets.observe([&](const std::vector<Snippet>&) { ++reloads; });
    // The menu-bar icon is chosen through the controller's root view before the hero icon set
    // changes. This checks that saving the set does not overwrite that icon in the shared
    // preferences.
    auto root = f.controller->makeRootView();
    root.onMenuBarIconChanged(MenuBarIconOption::bolt);

    // Publishes supportState once and reports one data change. It does not reload the snippet list
    // and stores the set in the support preferences.
    f.model.setHeroIconSet(HeroIconSetOption::antico);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(f.model.supportState.get().selectedHeroIconSet, HeroIconSetOption::antico);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(f.dataChanged, 1);
    const auto stored = f.supportPreferences.load();
    EXPECT_EQ(stored.selectedHeroIconSet, HeroIconSetOption::antico);
    EXPECT_EQ(stored.selectedIcon, MenuBarIconOption::bolt);
}

TEST(SettingsViewModel, AChangeThatCouldNotBeSavedIsKeptAndReported) {
    ViewModelFixture f;
    f.model.applySelection(SettingsSelection::of(Page::root));
    // A folder where the file should be: the write fails, the change stays in memory.
    std::filesystem::create_directories(f.folder.path() / "snippets.json");
    // A directory sits at the snippets file path, so the write fails. The result is still true and
    // flags saveFailed, and the snippet stays in the model.
    const auto change = f.model.createSnippet(std::nullopt, "kept in memory");
    EXPECT_TRUE(change);
    EXPECT_TRUE(change.saveFailed());
    EXPECT_EQ(f.model.rootSnippets.get().size(), 1u);
    EXPECT_EQ(f.dataChanged, 1);
}

}  // namespace
}  // namespace corvane
