/*
 * Drives a SnippetPageModel through PageFixture, which builds it over a real store, a settings
 * view model, a scripted shortcut recorder and a queue of posted blocks. The tests check the
 * page's editor modes, alerts and inputs, and how its scope and sub-page follow the view model's
 * published selection. Most tests call pageDidAppear first, because the page's change handlers
 * react only after it. A detail card's commit is scheduled through the page and lands only when
 * the test calls runPosted, which also works after the page itself is reset. Save failures come
 * from breakSaving, which puts a folder where the library file goes.
 */
#include "snippetsettings/snippet_page_model.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "platform/modifiers.h"
#include "snippet_page_test_support.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::PageFixture;
using Page = SettingsPageKind;
using Item = SettingsSidebarItem;

// Command with "k" is not one of the digit shortcuts the page hands out by position, so the
// recording and save tests use it as a custom shortcut.
const SnippetShortcut kSuperK{"k", ModifierFlag::Command};

// A page that has not appeared yet shows the root list on the My Snippets page, with every pack
// listed, no alert raised and no back button.
TEST(SnippetPageModel, StartsInTheDocumentedState) {
    PageFixture f;
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::root());
    EXPECT_EQ(f.page->selectedPage(), SnippetSettingsPage::mySnippets);
    EXPECT_EQ(f.page->packFilter(), SnippetPackFilter::all);
    EXPECT_FALSE(f.page->transferAlert());
    EXPECT_FALSE(f.page->showDeleteConfirm() || f.page->showDeleteGroupConfirm() ||
                 f.page->showGroupOperationError() || f.page->showSnippetOperationError() ||
                 f.page->showSaveFailedAlert());
    EXPECT_FALSE(f.page->showsBackButton());
}

// Walks through each editor card. Entering a card clears that card's input, cancelling keeps it,
// and a successful submit clears it and returns to the list. A sidebar move also returns to the
// list.
TEST(SnippetPageModel, EditorModeTable) {
    PageFixture f;
    const Uuid group = f.addGroup("Work");
    f.viewModel->applySelection(SettingsSelection::group(group));
    f.page->pageDidAppear();
    const Uuid snippet = f.store->groups().front().id;
    (void)snippet;

    f.page->setSnippetTitleInput("old");
    // The title typed before this call is dropped on entry, as the next assertion shows.
    f.page->startNewSnippet();
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);
    EXPECT_EQ(f.page->snippetTitleInput(), "");
    EXPECT_TRUE(f.page->showsBackButton());

    f.page->setSnippetTitleInput("kept");
    f.page->returnToList();
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    EXPECT_EQ(f.page->snippetTitleInput(), "kept");  // cancelling leaves the input

    // The rename card opens prefilled with the group's current name, "Work".
    f.page->startRenameGroup(*f.page->selectedGroup());
    EXPECT_EQ(f.page->editorMode(), EditorMode::renameGroup);
    EXPECT_EQ(f.page->groupNameInput(), "Work");
    f.page->setGroupNameInput("Home");
    // An accepted rename writes the new name to the store, closes the card and empties the name
    // input.
    f.page->submitGroupRename();
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    EXPECT_EQ(f.page->groupNameInput(), "");
    EXPECT_EQ(f.store->groups().front().name, "Home");

    f.page->startNewGroup();
    EXPECT_EQ(f.page->editorMode(), EditorMode::createGroup);
    EXPECT_EQ(f.page->groupNameInput(), "");
    // The padded name is accepted as a second group; the test checks only the group count and that
    // the new group becomes the selection.
    f.page->setGroupNameInput("  Ideas ");
    f.page->submitNewGroup();
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    ASSERT_EQ(f.store->groups().size(), 2u);
    // The new group is selected and the page follows it.
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::group(f.store->groups().back().id));

    f.page->startNewSnippet();
    // With the create card still open, the sidebar moves to the root page: the page's handler
    // returns to the list and follows the root scope.
    f.viewModel->applySelection(SettingsSelection::of(Page::root));  // the sidebar moves
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::root());
}

// The title is trimmed. An empty or blank title reaches the store as none, and the store then
// shows the text as the title: "" with "From text" is stored as "From text".
TEST(SnippetPageModel, SubmittingASnippetSelectsItAndAnEmptyTitleIsPassedAsNone) {
    PageFixture f;
    f.page->pageDidAppear();
    const struct {
        std::string title;
        std::string text;
        std::string stored;
    } cases[] = {
        {"  Greeting  ", "Hello there", "Greeting"},
        {"", "From text", "From text"},
        {"   ", "Blank title", "Blank title"},
    };
    // Each round starts a fresh create card. After the submit, the view model's selection is the
    // new snippet, with a usage count of zero.
    for (const auto& c : cases) {
        f.page->startNewSnippet();
        f.page->setSnippetTitleInput(c.title);
        f.page->setSnippetTextInput(c.text);
        f.page->submitNewSnippet();
        EXPECT_EQ(f.page->editorMode(), EditorMode::list);
        EXPECT_EQ(f.page->snippetTextInput(), "");
        ASSERT_TRUE(f.viewModel->selectedSnippet());
        EXPECT_EQ(f.viewModel->selectedSnippet()->title, c.stored);
        EXPECT_EQ(f.viewModel->selectedSnippet()->usageCount, 0);
    }
    // The view model's recordSnippetCreated service, wired to the fixture's counter, ran once for
    // each of the three accepted snippets.
    EXPECT_EQ(f.snippetsCreated, 3);
}

// Refused submits raise their error alert but leave the card open with its inputs, so the user can
// correct and retry.
TEST(SnippetPageModel, RefusalsShowTheirAlertAndKeepModeAndInputs) {
    PageFixture f;
    f.page->pageDidAppear();
    f.addRoot("Hello there");
    const Uuid other = f.addGroup("Other");
    const Uuid work = f.addGroup("Work");
    f.viewModel->applySelection(SettingsSelection::group(work));

    // A duplicate snippet (two clicks on Create), a blank text.
    for (const std::string text : {"dup", "dup", "  \n "}) {
        f.page->startNewSnippet();
        f.page->setSnippetTitleInput("t");
        f.page->setSnippetTextInput(text);
        f.page->submitNewSnippet();
    }
    EXPECT_TRUE(f.page->showSnippetOperationError());
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);
    EXPECT_EQ(f.page->snippetTextInput(), "  \n ");
    EXPECT_EQ(f.page->snippetTitleInput(), "t");
    EXPECT_EQ(f.store->groups().back().snippets.size(), 1u);
    // Closing the snippet error alert clears only that flag.
    f.page->closeAlert(SnippetPageAlert::snippetError);
    EXPECT_FALSE(f.page->showSnippetOperationError());

    f.page->startNewGroup();
    // "wORK" differs from the existing "Work" only in letter case and is still refused, so group
    // names are compared without regard to case.
    f.page->setGroupNameInput("wORK");
    f.page->submitNewGroup();
    EXPECT_TRUE(f.page->showGroupOperationError());
    EXPECT_EQ(f.page->editorMode(), EditorMode::createGroup);
    EXPECT_EQ(f.page->groupNameInput(), "wORK");
    f.page->closeAlert(SnippetPageAlert::groupError);

    // A rename to another group's name shows the same alert with the rename card still open.
    f.page->startRenameGroup(*f.page->selectedGroup());
    // "other" clashes with the group "Other" in the same case-insensitive way.
    f.page->setGroupNameInput("other");
    f.page->submitGroupRename();
    EXPECT_TRUE(f.page->showGroupOperationError());
    EXPECT_EQ(f.page->editorMode(), EditorMode::renameGroup);
    EXPECT_EQ(f.page->groupNameInput(), "other");
    (void)other;
}

// The page's scope handler runs only after pageDidAppear, and only when the value really differs.
TEST(SnippetPageModel, ChangeHandlersRunOnlyForRealChangesAfterAppearing) {
    PageFixture f;
    const Uuid group = f.addGroup("Work");
    f.viewModel->applySelection(SettingsSelection::group(group));
    f.page->startNewSnippet();
    // Before appearing, a scope change leaves the create card open, and appearing afterwards does
    // not close it either.
    f.page->setSelectedScope(SnippetScope::group(group));  // before appearing: no handler
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);
    f.page->pageDidAppear();
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::group(group));
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);

    // Setting the current scope again, or publishing the same selection again from the view model,
    // is no change, so the card stays open.
    f.page->setSelectedScope(SnippetScope::group(group));  // no change
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);
    f.viewModel->selection.set(SettingsSelection::group(group));  // same value published again
    EXPECT_EQ(f.page->editorMode(), EditorMode::createSnippet);

    // A real scope change from the group picker closes the card and pushes the root page into both
    // the view model's selection and its sidebar.
    f.page->setSelectedScope(SnippetScope::root());  // the group picker
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::of(Page::root));
    EXPECT_EQ(f.viewModel->selectedSidebar.get(), Item::of(Page::root));
}

TEST(SnippetPageModel, APackGroupOpensThePacksPageAndMySnippetsLeavesIt) {
    PageFixture f;
    // Enabling the arrows pack adds its group to the store; reloadSnippets lets the view model see
    // it, and as the only group it is front().
    f.store->setSnippetPack(SnippetPack::arrows, true);
    f.viewModel->reloadSnippets();
    const Uuid pack = f.store->groups().front().id;
    f.viewModel->applySelection(SettingsSelection::group(pack));
    // Selecting a pack group opens the Packs sub-page, where the list is read-only.
    f.page->pageDidAppear();
    EXPECT_EQ(f.page->selectedPage(), SnippetSettingsPage::packs);
    EXPECT_TRUE(f.page->isReadOnly());
    // Going back to My Snippets moves the view model's selection off the pack group to the root
    // page, so the list becomes editable again.
    f.page->setSelectedPage(SnippetSettingsPage::mySnippets);
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::of(Page::root));
    EXPECT_FALSE(f.page->isReadOnly());
    // A later selection change leaves the sub-page alone.
    f.page->setSelectedPage(SnippetSettingsPage::packs);
    f.viewModel->selectSidebarItem(Item::group(pack));
    EXPECT_EQ(f.page->selectedPage(), SnippetSettingsPage::packs);
}

// The first nine positions of the current scope's list get Command+1 to Command+9. The tenth
// position and an unknown id get none.
TEST(SnippetPageModel, DefaultShortcutsForTheFirstNinePositionsOnly) {
    PageFixture f;
    // addRoot puts each new snippet first, so snippets[9] is the earliest one added.
    for (int i = 0; i < 10; ++i) f.addRoot("snippet " + std::to_string(i));
    const auto snippets = f.viewModel->snippetsForCurrentScope();
    EXPECT_EQ(f.page->defaultShortcutFor(snippets[0].id), (SnippetShortcut{"1", ModifierFlag::Command}));
    EXPECT_EQ(f.page->defaultShortcutFor(snippets[8].id), (SnippetShortcut{"9", ModifierFlag::Command}));
    EXPECT_EQ(f.page->defaultShortcutFor(snippets[9].id), std::nullopt);
    EXPECT_EQ(f.page->defaultShortcutFor(Uuid::random()), std::nullopt);
    // It follows the position when the snippet moves.
    f.page->moveSnippet(9, 0);
    // The ids were captured before the move, so snippets[9] now sits at position 0 and gets
    // Command+1.
    EXPECT_EQ(f.page->defaultShortcutFor(snippets[9].id), (SnippetShortcut{"1", ModifierFlag::Command}));
}

// Recording applies to the snippet whose card was shown when the recording started (a), even after
// the selection has moved on to b.
TEST(SnippetPageModel, RecordingSetsTheShortcutOfTheSnippetShownWhenItBeganAndEscapeClearsIt) {
    PageFixture f;
    f.page->pageDidAppear();
    const Uuid a = f.addRoot("a");
    const Uuid b = f.addRoot("b");
    f.page->selectSnippet(a);
    f.page->startRecordingShortcut(a);
    EXPECT_TRUE(f.recorder->isRecording());
    f.page->selectSnippet(b);
    f.recorder->record(kSuperK);
    // a was added before b, and new root snippets go first, so a is at index 1 and b at index 0.
    EXPECT_EQ(f.store->rootSnippets()[1].customShortcut, kSuperK);
    EXPECT_EQ(f.store->rootSnippets()[0].customShortcut, std::nullopt);

    // The same shortcut for the other snippet of the list beeps and changes nothing.
    f.page->startRecordingShortcut(b);
    // b is at index 0. Giving it a's shortcut, taken in the same list, beeps once, leaves b
    // unchanged and still ends the recording.
    f.recorder->record(kSuperK);
    EXPECT_EQ(f.application.beepCount(), 1);
    EXPECT_EQ(f.store->rootSnippets()[0].customShortcut, std::nullopt);
    EXPECT_FALSE(f.recorder->isRecording());

    f.page->startRecordingShortcut(a);
    // Recording none (the Escape key) clears a's custom shortcut at index 1.
    f.recorder->record(std::nullopt);  // Escape
    EXPECT_EQ(f.store->rootSnippets()[1].customShortcut, std::nullopt);
}

TEST(SnippetPageModel, TheRecorderStopsWithScopePageReturnAndDisappearanceLeavingTheShortcut) {
    // Each of these ways of leaving the card must stop the recorder. The last one destroys the
    // page.
    const std::function<void(PageFixture&)> leaves[] = {
        [](PageFixture& f) { f.page->setSelectedScope(SnippetScope::group(f.store->groups().front().id)); },
        [](PageFixture& f) { f.page->setSelectedPage(SnippetSettingsPage::packs); },
        [](PageFixture& f) { f.page->returnToList(); },
        [](PageFixture& f) { f.page->pageWillDisappear(); },
        [](PageFixture& f) { f.page.reset(); },
    };
    // Each way gets a fresh fixture. The Work group exists so the first way has a group scope to
    // move to. The preset shortcut must survive the stop untouched.
    for (const auto& leave : leaves) {
        PageFixture f;
        f.addGroup("Work");
        f.page->pageDidAppear();
        const Uuid a = f.addRoot("a");
        f.store->setRootSnippetShortcut(a, kSuperK);
        f.page->startRecordingShortcut(a);
        leave(f);
        EXPECT_FALSE(f.recorder->isRecording());
        EXPECT_EQ(f.store->rootSnippets()[0].customShortcut, kSuperK);
    }
}

// Deleting the shown snippet returns to the list even when the store refuses the delete.
TEST(SnippetPageModel, DeletingTheShownSnippetReturnsToTheListEvenWhenRefused) {
    PageFixture f;
    f.page->pageDidAppear();
    const Uuid a = f.addRoot("a");
    f.page->selectSnippet(a);
    f.page->requestDeleteSnippet(a);
    EXPECT_TRUE(f.page->showDeleteConfirm());
    // Closing the confirmation with false cancels it, and the store keeps the snippet.
    f.page->closeAlert(SnippetPageAlert::deleteSnippet, false);  // cancel
    EXPECT_FALSE(f.page->showDeleteConfirm());
    EXPECT_EQ(f.store->rootSnippets().size(), 1u);

    f.page->requestDeleteSnippet(a);
    f.store->deleteRootSnippet(a);  // deleted elsewhere meanwhile: the store refuses
    // The store refuses because the snippet is already gone, but the confirmed delete still clears
    // the view model's selected snippet, so the card closes.
    f.page->closeAlert(SnippetPageAlert::deleteSnippet, true);
    EXPECT_EQ(f.viewModel->selectedSnippetID.get(), std::nullopt);

    const Uuid b = f.addRoot("b");
    f.page->selectSnippet(b);
    f.page->requestDeleteSnippet(b);
    // An accepted delete empties the store and hides the back button, as the list is shown again.
    f.page->closeAlert(SnippetPageAlert::deleteSnippet, true);
    EXPECT_TRUE(f.store->rootSnippets().empty());
    EXPECT_FALSE(f.page->showsBackButton());
}

// Confirming the deletion of the selected group removes it from the store, and the page and the
// view model both fall back to the root page.
TEST(SnippetPageModel, DeletingTheSelectedGroupAfterConfirmingFollowsTheRootList) {
    PageFixture f;
    const Uuid work = f.addGroup("Work");
    f.viewModel->applySelection(SettingsSelection::group(work));
    f.page->pageDidAppear();
    f.page->requestDeleteGroup();
    EXPECT_TRUE(f.page->showDeleteGroupConfirm());
    f.page->closeAlert(SnippetPageAlert::deleteGroup, true);
    EXPECT_FALSE(f.page->showDeleteGroupConfirm());
    EXPECT_TRUE(f.store->groups().empty());
    EXPECT_EQ(f.page->selectedScope(), SnippetScope::root());
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::of(Page::root));
    // Nothing is selected: nothing to delete, nothing to rename.
    f.page->deleteSelectedGroup();
    f.page->submitGroupRename();
    EXPECT_EQ(f.page->editorMode(), EditorMode::list);
}

// A detail card's edit lands in the snippet's own group, even after the window has moved elsewhere
// and the page is gone.
TEST(SnippetPageModel, ACardEditReachesItsOwnScopeAfterTheSelectionMoved) {
    PageFixture f;
    const Uuid work = f.addGroup("Work");
    f.viewModel->applySelection(SettingsSelection::group(work));
    f.page->pageDidAppear();
    ASSERT_TRUE(f.store->addGroupSnippet("text", std::string("Title"), work));
    f.viewModel->reloadSnippets();
    const Snippet shown = f.store->groups().front().snippets.front();

    // The card's callbacks come from detailCallbacks for the snippet it shows, so its commit
    // targets that snippet and not the page's scope at commit time.
    SnippetDetailCardModel card(shown, std::nullopt, false, false, f.page->detailCallbacks(shown));
    card.appear();
    card.titleText = "Typed title";
    card.bodyText = "Typed text";
    // The status menu's "Achievements" row moves the window on, then the page drops the card.
    f.viewModel->applySelection(SettingsSelection::of(Page::achievements));
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::of(Page::achievements));
    // The disappear commit is only posted. Resetting the page before runPosted checks that the
    // commit does not need the page alive.
    f.page->scheduleDisappearCommit(card.disappearCommit());
    f.page.reset();
    f.runPosted();
    // The commit must not pull the selection back to the snippet's group.
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::of(Page::achievements));
    const Snippet stored = f.store->groups().front().snippets.front();
    EXPECT_EQ(stored.title, "Typed title");
    EXPECT_EQ(stored.text, "Typed text");
    // The edit reached the library file, not only the store in memory.
    EXPECT_EQ(readWholeFile(f.store->fileURL()).value().find("Typed title") != std::string::npos, true);
}

// A commit for a snippet deleted elsewhere is dropped without a save alert and without a beep.
TEST(SnippetPageModel, APendingCommitForASnippetDeletedElsewhereIsRefusedSilently) {
    PageFixture f;
    f.page->pageDidAppear();
    const Uuid a = f.addRoot("a");
    const Snippet shown = f.store->rootSnippets().front();
    SnippetDetailCardModel card(shown, std::nullopt, false, false, f.page->detailCallbacks(shown));
    card.appear();
    card.titleText = "edit";
    f.store->deleteRootSnippet(a);
    f.viewModel->reloadSnippets();
    f.page->scheduleDisappearCommit(card.disappearCommit());
    f.runPosted();
    EXPECT_TRUE(f.store->rootSnippets().empty());
    EXPECT_FALSE(f.page->showSaveFailedAlert());
    EXPECT_EQ(f.application.beepCount(), 0);
}

// Each operation that the store accepts but cannot write to disk must raise the save alert. The
// alert is closed again after each operation.
TEST(SnippetPageModel, EveryAcceptedChangeThatCouldNotBeSavedShowsTheSaveAlert) {
    const std::function<void(PageFixture&, const Uuid&)> operations[] = {
        [](PageFixture& f, const Uuid&) {
            f.page->startNewSnippet();
            f.page->setSnippetTextInput("new");
            f.page->submitNewSnippet();
        },
        [](PageFixture& f, const Uuid&) {
            f.page->startNewGroup();
            f.page->setGroupNameInput("Group");
            f.page->submitNewGroup();
        },
        [](PageFixture& f, const Uuid& id) {
            f.page->requestDeleteSnippet(id);
            f.page->closeAlert(SnippetPageAlert::deleteSnippet, true);
        },
        [](PageFixture& f, const Uuid&) { f.page->moveSnippet(0, 1); },
        [](PageFixture& f, const Uuid& id) {
            const Snippet s = *f.viewModel->selectedSnippet();
            f.page->detailCallbacks(s).onTitleChanged("Changed");
            (void)id;
        },
        [](PageFixture& f, const Uuid& id) {
            const Snippet s = *f.viewModel->selectedSnippet();
            f.page->detailCallbacks(s).onTextChanged("Changed text");
            (void)id;
        },
        [](PageFixture& f, const Uuid& id) {
            f.page->startRecordingShortcut(id);
            f.recorder->record(kSuperK);
        },
        [](PageFixture& f, const Uuid& id) { f.page->clearShortcut(id); },
    };
    // index names the failing operation in the assertion message.
    int index = 0;
    for (const auto& operation : operations) {
        PageFixture f;
        f.page->pageDidAppear();
        // Two root snippets, so moveSnippet(0, 1) has somewhere to go. "first" is added last and
        // is therefore at index 0. It carries a shortcut for clearShortcut to remove, and it is
        // selected so the title and text callbacks have a snippet. Saving breaks only after this
        // setup has been written.
        f.addRoot("second");
        const Uuid id = f.addRoot("first");
        f.store->setRootSnippetShortcut(id, SnippetShortcut{"j", ModifierFlag::Command});
        f.viewModel->reloadSnippets();
        f.page->selectSnippet(id);
        f.breakSaving();
        operation(f, id);
        EXPECT_TRUE(f.page->showSaveFailedAlert()) << "operation " << index;
        f.page->closeAlert(SnippetPageAlert::saveFailed);
        EXPECT_FALSE(f.page->showSaveFailedAlert());
        ++index;
    }
}

// A failed write keeps the edit in the store. Once writing works again, the next edit saves both
// changes.
TEST(SnippetPageModel, AfterWritingWorksAgainTheNextEditWritesBothChanges) {
    PageFixture f;
    f.page->pageDidAppear();
    const Uuid id = f.addRoot("text", "Title");
    f.breakSaving();
    f.page->detailCallbacks(f.store->rootSnippets().front()).onTitleChanged("First edit");
    EXPECT_TRUE(f.page->showSaveFailedAlert());
    f.repairSaving();
    f.page->detailCallbacks(f.store->rootSnippets().front()).onTextChanged("Second edit");
    const std::string file = readWholeFile(f.store->fileURL()).value();
    EXPECT_NE(file.find("First edit"), std::string::npos);
    EXPECT_NE(file.find("Second edit"), std::string::npos);
    (void)id;
}

// transferFailed returns the same id on every call, with the catalogue's error title. make returns
// a new id on every call, even for equal texts.
TEST(TransferAlert, EveryFailureIsTheSameAlertAndEverySuccessANewOne) {
    EXPECT_EQ(TransferAlert::transferFailed().id, TransferAlert::transferFailed().id);
    EXPECT_EQ(TransferAlert::transferFailed().title, texts::settingsSnippetsTransferErrorTitle());
    EXPECT_NE(TransferAlert::make("a", "b").id, TransferAlert::make("a", "b").id);
}

}  // namespace
}  // namespace corvane
