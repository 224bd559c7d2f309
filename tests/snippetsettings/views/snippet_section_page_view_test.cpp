// The snippet page's Qt views offscreen: what each mode shows, the detail card's editing and read-only
// form, the editor cards' keys and placeholder, and the alerts.
#include "snippetsettings/views/snippet_section_page_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <chrono>

#include "../../support/accessible_tree.h"
#include "platform/modifiers.h"
#include "settings/views/general_setting_rows.h"
#include "snippet_page_test_support.h"
#include "snippetsettings/views/snippet_detail_card_view.h"
#include "snippetsettings/views/snippet_editor_cards.h"
#include "snippetsettings/views/snippet_list_card_view.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

QApplication& app() {
    // An existing QApplication is reused, so this file can share one with other tests in the same
    // process.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // The static lambda runs once; argc and argv are static because QApplication keeps references
    // to them.
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "test_snippet_settings_views";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Polls the condition while running the event loop in 10 ms slices, and returns false after 10
// seconds so the test fails instead of hanging on work the page defers to the event loop.
bool processUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Sends a press and then a release with no modifiers, synchronously, straight to the target rather
// than through the focus chain.
void sendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

struct ViewFixture : testing::PageFixture {
    // The application is made before any widget in the fixture can be built.
    ViewFixture() { app(); }
    std::unique_ptr<SnippetSectionPageView> view;
    // Builds the page directly, without the registry, using the fixture's shortcut recorder and
    // dialogs so a test can drive recording and inspect alerts.
    void open() {
        SettingsPageContext context{.viewModel = viewModel,
                                    .root = nullptr,
                                    .theme = AppThemePreset::pizza,
                                    .heroIconSet = HeroIconSetOption::classic,
                                    .assets = nullptr};
        view = std::make_unique<SnippetSectionPageView>(
            context, recorder, SnippetSectionPageView::Transfers{.dialogs = &dialogs});
        // A fixed 640 by 800 size keeps the height and width checks stable, and processing events
        // after show() lets the layout settle before a test reads geometry.
        view->resize(640, 800);
        view->show();
        QApplication::processEvents();
    }
};

// Null counts as hidden; isVisibleTo the window tests the widget's own visibility and that of its
// parents within the page, regardless of whether the window is on screen.
bool visible(QWidget* widget) {
    return widget != nullptr && widget->isVisibleTo(widget->window());
}

TEST(SnippetSectionPageView, ListModeShowsHeroSelectionRowAndAListAsHighAsItsRows) {
    ViewFixture f;
    f.addRoot("one");
    f.addRoot("two");
    f.open();
    EXPECT_TRUE(visible(f.view->heroCard()));
    EXPECT_FALSE(visible(f.view->backButton()));
    ASSERT_NE(f.view->listCard(), nullptr);
    // The list is as tall as its rows, so two root snippets give 128 pixels; the empty Work group
    // below gives 72.
    EXPECT_EQ(f.view->listCard()->height(), 128);
    EXPECT_EQ(f.view->listCard()->model()->rowCount(), 2);
    EXPECT_EQ(f.view->selectionIcon()->objectName(), "symbol:tray.full");
    EXPECT_EQ(f.view->selectionTitle()->text().toStdString(), texts::settingsRootSnippets());
    EXPECT_FALSE(f.view->addSnippetButton()->isDefault());

    // A group page: the group's name and the folder, and the list follows the scope.
    const Uuid work = f.addGroup("Work");
    // Selecting the group in the sidebar updates the page's icon, title and list without reopening
    // it.
    f.viewModel->selectSidebarItem(SettingsSidebarItem::group(work));
    EXPECT_EQ(f.view->selectionIcon()->objectName(), "symbol:folder.fill");
    EXPECT_EQ(f.view->selectionTitle()->text(), "Work");
    EXPECT_EQ(f.view->listCard()->height(), 72);
}

TEST(SnippetSectionPageView, ReturnOnARowOpensTheDetailCardInPlaceOfTheList) {
    ViewFixture f;
    f.addRoot("Hello there", "Greeting");
    f.open();
    auto* list = f.view->listCard();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // The detail card replaces the list through the event loop, so the test waits for it.
    sendKey(list, Qt::Key_Return);
    ASSERT_TRUE(processUntil([&] { return f.view->detailCard() != nullptr; }));
    auto* card = f.view->detailCard();
    EXPECT_EQ(f.view->heroCard(), nullptr);
    EXPECT_TRUE(visible(f.view->backButton()));
    EXPECT_EQ(card->titleField()->text(), "Greeting");
    // A snippet without a custom shortcut shows its default one, marked as such.
    EXPECT_EQ(card->shortcutLine()->text(), "Super+1 (default)");
    EXPECT_TRUE(visible(card->recordButton()));

    // Recording shows the prompt; the back button stops it.
    card->recordButton()->click();
    EXPECT_EQ(card->shortcutLine()->text().toStdString(), texts::settingsPressShortcut());
    // Hiding the page stops a recording too.
    f.view->hide();
    EXPECT_FALSE(f.recorder->isRecording());
    f.view->show();
    card->recordButton()->click();
    f.view->backButton()->click();
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_TRUE(processUntil([&] { return f.view->listCard() != nullptr; }));
}

// The store keeps the trimmed title while the field keeps the spaces as typed, and the card is not
// rebuilt on commit (same pointer).
TEST(SnippetSectionPageView, LeavingTheTitleFieldCommitsAndTheFieldKeepsWhatWasTyped) {
    ViewFixture f;
    const Uuid id = f.addRoot("Hello there", "Greeting");
    f.open();
    f.viewModel->selectedSnippetID.set(id);
    auto* card = f.view->detailCard();
    ASSERT_NE(card, nullptr);
    f.view->activateWindow();
    card->titleField()->setFocus();
    // Focus changes need an active window, so the test waits until the field really holds focus;
    // otherwise moving focus away would not count as leaving it.
    ASSERT_TRUE(processUntil([&] { return card->titleField()->hasFocus(); }));
    card->titleField()->setText("  Welcome  ");
    // setText does not emit textEdited in Qt, so the signal is emitted by hand to act as typing.
    emit card->titleField()->textEdited("  Welcome  ");
    card->textEditor()->setFocus();
    ASSERT_TRUE(processUntil([&] { return f.store->rootSnippets()[0].title == "Welcome"; }));
    EXPECT_EQ(f.view->detailCard(), card);
    EXPECT_EQ(card->titleField()->text(), "  Welcome  ");
}

// Text set in the editor has not been committed; pageWillDisappear must commit it, even though the
// page is destroyed and the selection moves elsewhere before the save lands.
TEST(SnippetSectionPageView, ClosingThePageSavesAnEditStillInItsField) {
    ViewFixture f;
    const Uuid id = f.addRoot("Hello there", "Greeting");
    f.open();
    f.viewModel->selectedSnippetID.set(id);
    auto* card = f.view->detailCard();
    ASSERT_NE(card, nullptr);
    card->textEditor()->setPlainText("Typed but not committed");
    f.view->pageWillDisappear();
    f.view.reset();
    // The window moved on meanwhile; the commit still reaches the root list.
    f.viewModel->applySelection(SettingsSelection::of(Page::achievements));
    ASSERT_TRUE(processUntil([&] { return f.store->rootSnippets()[0].text == "Typed but not committed"; }));
}

TEST(SnippetSectionPageView, APackSnippetShowsAReadOnlyCard) {
    ViewFixture f;
    // Turning on a pack adds its group; that group's snippets are shown but cannot be edited.
    f.store->setSnippetPack(SnippetPack::arrows, true);
    f.viewModel->reloadSnippets();
    const SnippetGroup pack = f.store->groups().front();
    f.viewModel->applySelection(SettingsSelection::group(pack.id));
    f.open();
    f.viewModel->selectedSnippetID.set(pack.snippets.front().id);
    auto* card = f.view->detailCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->titleField()->isEnabled());
    EXPECT_FALSE(card->textEditor()->isEnabled());
    EXPECT_FALSE(visible(card->recordButton()));
    EXPECT_FALSE(visible(card->clearButton()));
    EXPECT_FALSE(visible(card->deleteButton()));
    // A pack snippet still shows a shortcut line even though it cannot be recorded or cleared.
    EXPECT_FALSE(card->shortcutLine()->text().isEmpty());
}

TEST(SnippetSectionPageView, NewSnippetCardShowsItsPlaceholderWhileTheTextIsBlank) {
    ViewFixture f;
    f.open();
    f.view->addSnippetButton()->click();
    ASSERT_TRUE(processUntil([&] { return f.view->newSnippetCard() != nullptr; }));
    auto* card = f.view->newSnippetCard();
    EXPECT_TRUE(visible(f.view->backButton()));
    EXPECT_GE(card->textEditor()->minimumHeight(), 150);
    // Whitespace-only text counts as blank and shows the placeholder; the last case returns to
    // empty to check it appears again after being hidden.
    const std::pair<QString, bool> cases[] = {{"", true}, {"  \n\n ", true}, {" x", false}, {"", true}};
    for (const auto& [text, shown] : cases) {
        card->textEditor()->setPlainText(text);
        EXPECT_EQ(visible(card->placeholder()), shown) << text.toStdString();
    }
    // The create button is the default button of the new snippet card, unlike the add button on
    // the list page.
    EXPECT_TRUE(card->createButton()->isDefault());
}

TEST(SnippetSectionPageView, ReturnInTheNewSnippetTitleFieldCreatesOnce) {
    ViewFixture f;
    f.open();
    f.view->addSnippetButton()->click();
    ASSERT_TRUE(processUntil([&] { return f.view->newSnippetCard() != nullptr; }));
    auto* card = f.view->newSnippetCard();
    card->textEditor()->setPlainText("Kind regards");
    card->titleField()->setText("Sign-off");
    emit card->titleField()->textEdited("Sign-off");
    // Return in the title field creates the snippet; exactly one snippet afterwards shows that the
    // key did not also trigger a second create through the default button.
    sendKey(card->titleField(), Qt::Key_Return);
    ASSERT_EQ(f.store->rootSnippets().size(), 1u);
    EXPECT_EQ(f.store->rootSnippets()[0].title, "Sign-off");
    EXPECT_EQ(f.store->rootSnippets()[0].text, "Kind regards");
    EXPECT_FALSE(f.view->model().showSnippetOperationError());
}

TEST(SnippetSectionPageView, ARefusedCreateShowsItsAlertAndOkClosesIt) {
    ViewFixture f;
    f.addRoot("Hello there");
    f.open();
    f.view->addSnippetButton()->click();
    auto* card = f.view->newSnippetCard();
    ASSERT_NE(card, nullptr);
    // The text duplicates an existing root snippet, and the store refuses it.
    card->textEditor()->setPlainText("Hello there");
    card->createButton()->click();
    QMessageBox* box = f.view->alert(SnippetPageAlert::snippetError);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), texts::errorCreateSnippetTitle());
    // Wide enough that a two-line message stays on two lines.
    auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_GE(informative->minimumWidth(), 360);
    // After a refused create the card stays open with the text the user entered.
    EXPECT_EQ(f.view->newSnippetCard(), card);  // the card keeps its inputs
    EXPECT_EQ(card->textEditor()->toPlainText(), "Hello there");
    box->buttons().front()->click();
    // The alert closes through the event loop, and closing it also clears the model's error flag.
    ASSERT_TRUE(processUntil([&] { return f.view->alert(SnippetPageAlert::snippetError) == nullptr; }));
    EXPECT_FALSE(f.view->model().showSnippetOperationError());
}

TEST(SnippetSectionPageView, ReturnInTheGroupNameFieldSubmitsOnce) {
    ViewFixture f;
    f.open();
    f.view->model().startNewGroup();
    auto* card = f.view->groupNameCard();
    ASSERT_NE(card, nullptr);
    card->nameField()->setText("Work");
    emit card->nameField()->textEdited("Work");
    // Return in the name field submits once: exactly one group exists afterwards, with no error
    // shown.
    sendKey(card->nameField(), Qt::Key_Return);
    ASSERT_EQ(f.store->groups().size(), 1u);
    EXPECT_EQ(f.store->groups()[0].name, "Work");
    EXPECT_FALSE(f.view->model().showGroupOperationError());
}

TEST(SnippetSectionPageView, AFailedSaveShowsTheSaveAlert) {
    ViewFixture f;
    const Uuid id = f.addRoot("Hello there", "Greeting");
    f.open();
    f.viewModel->selectedSnippetID.set(id);
    // With saving broken, clearing the shortcut and then recording a new one each try to save; the
    // recorder's record() stands in for a key combination captured while recording.
    f.breakSaving();
    f.view->detailCard()->clearButton()->click();
    f.view->detailCard()->recordButton()->click();
    f.recorder->record(SnippetShortcut{"k", ModifierFlag::Command});
    QMessageBox* box = f.view->alert(SnippetPageAlert::saveFailed);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), texts::errorSaveSnippetsTitle());
    // The failed save does not roll back what the card shows.
    EXPECT_EQ(f.view->detailCard()->shortcutLine()->text(), "Super+K");  // the page still shows the change
}

TEST(SnippetSectionPageView, GroupsCardFollowsTheScope) {
    ViewFixture f;
    f.open();
    ASSERT_NE(f.view->groupsCard(), nullptr);
    // With no groups the picker still holds a single entry, and the note about having no groups is
    // shown.
    EXPECT_EQ(f.view->groupPicker()->count(), 1);
    EXPECT_TRUE(visible(f.view->noGroupsNote()));
    QMenu menu;
    // The same menu is filled three times and its count matches the current scope each time, so
    // each fill replaces the menu's actions rather than adding to them.
    f.view->fillGroupMenu(menu);
    EXPECT_EQ(menu.actions().size(), 2);

    const Uuid work = f.addGroup("Work");
    f.store->setSnippetPack(SnippetPack::arrows, true);
    f.viewModel->reloadSnippets();
    EXPECT_EQ(f.view->groupPicker()->count(), 2);  // the pack group is not offered
    EXPECT_FALSE(visible(f.view->noGroupsNote()));
    EXPECT_EQ(f.view->groupPicker()->currentIndex(), 0);

    // Choosing the group in the picker makes it the window's selection.
    f.view->groupPicker()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand as a user's
    // choice would.
    emit f.view->groupPicker()->activated(1);
    EXPECT_EQ(f.viewModel->selection.get(), SettingsSelection::group(work));
    EXPECT_EQ(f.view->selectionTitle()->text(), "Work");
    f.view->fillGroupMenu(menu);
    EXPECT_EQ(menu.actions().size(), 7);
    EXPECT_EQ(menu.actions().back()->text().toStdString(), texts::actionDelete());
    EXPECT_TRUE(menu.actions().back()->property("destructive").toBool());
    // The last entry, Delete, is marked destructive and carries an icon.
    EXPECT_FALSE(menu.actions().back()->icon().isNull()) << "marked by its red symbol";

    // A selected pack group shows no picker item and only two menu entries.
    f.viewModel->selectSidebarItem(SettingsSidebarItem::group(f.store->groups().back().id));
    EXPECT_EQ(f.view->groupPicker()->currentIndex(), -1);
    f.view->fillGroupMenu(menu);
    EXPECT_EQ(menu.actions().size(), 2);
}

TEST(SnippetSectionPageView, TheKeyboardFollowsIntoWhatOpensAndBackToTheList) {
    ViewFixture f;
    f.addRoot("Hello there", "Greeting");
    f.open();
    auto focused = [&] { return f.view->window()->focusWidget(); };
    auto* scroll = f.view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The scroll area takes no focus, so Tab never stops on it.
    EXPECT_EQ(scroll->focusPolicy(), Qt::NoFocus) << "no invisible Tab stop";

    // A row's Return: into the title field.
    f.view->listCard()->setFocus();
    f.view->listCard()->setCurrentIndex(f.view->listCard()->model()->index(0, 0));
    sendKey(f.view->listCard(), Qt::Key_Return);
    ASSERT_TRUE(processUntil([&] { return f.view->detailCard() != nullptr; }));
    // Opening a row moves keyboard focus into the detail card's title field.
    EXPECT_EQ(focused(), f.view->detailCard()->titleField());

    // Back: into the list.
    f.view->backButton()->click();
    ASSERT_TRUE(processUntil([&] { return f.view->listCard() != nullptr; }));
    EXPECT_EQ(focused(), f.view->listCard());

    // Create: into the new snippet's card.
    f.view->addSnippetButton()->click();
    ASSERT_TRUE(processUntil([&] { return f.view->newSnippetCard() != nullptr; }));
    f.view->newSnippetCard()->textEditor()->setPlainText("Kind regards");
    f.view->newSnippetCard()->createButton()->click();
    ASSERT_TRUE(processUntil([&] { return f.view->newSnippetCard() == nullptr; }));
    EXPECT_EQ(f.store->rootSnippets().size(), 2u);
    ASSERT_NE(f.view->detailCard(), nullptr);
    // A snippet created without a title shows its text as the title in the card that opens.
    EXPECT_EQ(f.view->detailCard()->titleField()->text(), "Kind regards");
    EXPECT_EQ(focused(), f.view->detailCard()->titleField());
}

TEST(SnippetSectionPageView, ALongGroupNameIsElidedAndTheControlsStayInsideThePage) {
    ViewFixture f;
    f.open();
    const int narrowPicker = f.view->groupPicker()->width();
    // Named through New group, as a user would: the list is built again around the new name.
    const std::string name(120, 'W');
    f.view->model().startNewGroup();
    ASSERT_NE(f.view->groupNameCard(), nullptr);
    f.view->groupNameCard()->nameField()->setText(QString::fromStdString(name));
    emit f.view->groupNameCard()->nameField()->textEdited(QString::fromStdString(name));
    sendKey(f.view->groupNameCard()->nameField(), Qt::Key_Return);
    ASSERT_TRUE(processUntil([&] { return f.view->groupPicker() != nullptr; }));
    // A few more rounds of events let the layout catch up after the list of groups is rebuilt
    // around the new name.
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
    ASSERT_EQ(f.store->groups().size(), 1u);
    const Uuid group = f.store->groups()[0].id;
    // Index 0 is the entry shown when there are no groups, so the new group is at 1 and becomes
    // selected.
    ASSERT_EQ(f.view->groupPicker()->currentIndex(), 1);

    // The name shows elided, whole in the tool tips.
    EXPECT_NE(f.view->groupPicker()->itemText(1).toStdString(), name);
    // The picker shows the name cut with a trailing ellipsis character, and the full name stays in
    // the item's and the picker's tool tips.
    EXPECT_TRUE(f.view->groupPicker()->itemText(1).endsWith(QChar(0x2026)));
    EXPECT_EQ(f.view->groupPicker()->itemData(1, Qt::ToolTipRole).toString().toStdString(), name);
    EXPECT_EQ(f.view->groupPicker()->toolTip().toStdString(), name);
    EXPECT_GT(f.view->groupPicker()->width(), narrowPicker);
    EXPECT_EQ(f.view->selectionTitle()->text().toStdString(), name);
    EXPECT_EQ(f.view->selectionTitle()->toolTip().toStdString(), name);

    QWidget* controls[] = {f.view->groupPicker(), f.view->groupMenuButton(), f.view->transferMenuButton(),
                           f.view->addSnippetButton()};
    for (QWidget* control : controls) {
        // Each control's rectangle is mapped into page coordinates and must stay within the page's
        // 640-pixel width.
        const QRect inPage(control->mapTo(f.view.get(), QPoint(0, 0)), control->size());
        EXPECT_LE(inPage.right(), f.view->width()) << control->objectName().toStdString();
        EXPECT_GE(inPage.left(), 0) << control->objectName().toStdString();
    }
    // Tab through the page: nothing scrolls sideways.
    auto* scroll = f.view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The scrolled content is no wider than its viewport, so moving focus with Tab never scrolls
    // sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    // Once the group is gone the picker is as narrow as before.
    ASSERT_TRUE(f.store->deleteGroup(group));
    f.viewModel->reloadSnippets();
    QApplication::processEvents();
    EXPECT_EQ(f.view->groupPicker()->count(), 1);
    // Deleting the group restores the picker's width from before the long name.
    EXPECT_EQ(f.view->groupPicker()->width(), narrowPicker);
}

TEST(SnippetSectionPageView, PacksCardListsRowsWithDividersBetweenAndAnEmptyText) {
    ViewFixture f;
    f.open();
    f.view->pageButton(SnippetSettingsPage::packs)->click();
    ASSERT_TRUE(processUntil([&] { return f.view->packsCard() != nullptr; }));
    EXPECT_EQ(f.view->groupsCard(), nullptr);
    // Six packs give six rows and five dividers, one between each pair.
    EXPECT_EQ(f.view->packRows().size(), 6u);
    EXPECT_EQ(f.view->packDividerCount(), 5);
    EXPECT_EQ(f.view->packsEmptyText(), nullptr);

    // Switching a pack on adds its group; the enabled filter then lists it alone, with no divider.
    GeneralSettingRow* arrows = f.view->packRows()[1];
    arrows->toggle()->click();
    ASSERT_EQ(f.store->groups().size(), 1u);
    EXPECT_EQ(f.store->groups().front().packID, "arrows");
    f.view->packFilterButton(SnippetPackFilter::enabled)->click();
    EXPECT_EQ(f.view->packRows().size(), 1u);
    // A single row has no divider.
    EXPECT_EQ(f.view->packDividerCount(), 0);
    EXPECT_TRUE(f.view->packRows()[0]->toggle()->isChecked());

    // A search with no match shows the empty text instead of rows.
    f.view->packSearchField()->setText("zzz");
    ASSERT_NE(f.view->packsEmptyText(), nullptr);
    EXPECT_EQ(f.view->packsEmptyText()->text().toStdString(), texts::settingsSnippetPacksNoResults());
    EXPECT_GE(f.view->packsEmptyText()->minimumHeight(), 70);
    f.view->packSearchField()->clear();
    // After the search is cleared, the enabled filter still lists only arrows; turning it off
    // removes its group and leaves the filtered list empty.
    f.view->packRows()[0]->toggle()->click();
    EXPECT_TRUE(f.store->groups().empty());
    EXPECT_NE(f.view->packsEmptyText(), nullptr);
    QApplication::processEvents();
}

// Every text the page shows and every control on it is read with its words and its role, on both of
// its pages.
TEST(SnippetSectionPageView, EveryTextAndControlIsReadWithItsNameAndRole) {
    ViewFixture f;
    f.addRoot("Hello there", "Greeting");
    f.open();
    const auto joined = [](const std::vector<std::string>& faults) {
        std::string all;
        for (const auto& fault : faults) all += fault + "\n";
        return all;
    };
    // Checks the list page first, then the packs page, since switching pages builds different
    // widgets.
    const auto mine = testing::accessibilityFaults(f.view.get());
    EXPECT_TRUE(mine.empty()) << joined(mine);
    f.view->pageButton(SnippetSettingsPage::packs)->click();
    ASSERT_TRUE(processUntil([&] { return f.view->packsCard() != nullptr; }));
    QApplication::processEvents();
    const auto packs = testing::accessibilityFaults(f.view.get());
    EXPECT_TRUE(packs.empty()) << joined(packs);
}

// Tab reaches a picker's chosen segment; the arrow keys choose the others, as a click does, and keep
// the focus on the picker, at its ends too, even when the choice builds the page anew.
TEST(SnippetSectionPageView, EveryChoiceOfAPickerIsReachedByTabAndTheArrowKeys) {
    ViewFixture f;
    f.open();
    f.view->activateWindow();
    // Key events go to the focus widget only once the window is active, so the test waits for
    // that.
    ASSERT_TRUE(processUntil([&] { return QApplication::activeWindow() == f.view.get(); }));
    const auto focused = [] { return QApplication::focusWidget(); };

    // Tab from the top of the page comes to the page picker on its chosen segment.
    f.view->setFocus(Qt::TabFocusReason);
    // At most ten Tabs move from the top of the page to the page picker; if nothing has focus yet,
    // the key goes to the page itself.
    for (int i = 0; i < 10 && focused() != f.view->pageButton(SnippetSettingsPage::mySnippets); ++i)
        sendKey(focused() ? focused() : f.view.get(), Qt::Key_Tab);
    ASSERT_EQ(focused(), f.view->pageButton(SnippetSettingsPage::mySnippets));

    using P = SnippetSettingsPage;
    struct Step {
        const char* name;
        int key;
        P chosen;
    };
    const Step pageSteps[] = {
        {"Right: the packs", Qt::Key_Right, P::packs},
        {"Right at the end stays", Qt::Key_Right, P::packs},
        {"Left: my snippets", Qt::Key_Left, P::mySnippets},
        {"Left at the start stays", Qt::Key_Left, P::mySnippets},
        {"Down: the packs", Qt::Key_Down, P::packs},
        {"Up: my snippets", Qt::Key_Up, P::mySnippets},
        {"Space on the chosen one keeps it", Qt::Key_Space, P::mySnippets},
    };
    for (const Step& step : pageSteps) {
        SCOPED_TRACE(step.name);
        // Space is sent with its text so it acts as a typed space; the other keys carry none.
        sendKey(focused(), step.key, step.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::processEvents();
        QAbstractButton* chosen = f.view->pageButton(step.chosen);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->isChecked());
        // The packs card exists only while the packs segment is chosen, so each arrow key both
        // rebuilds the page and must leave focus on the new segment.
        EXPECT_EQ(f.view->packsCard() != nullptr, step.chosen == P::packs);
        EXPECT_EQ(focused(), chosen);
    }

    // The packs' filter: Tab from the search field, then the arrows.
    sendKey(focused(), Qt::Key_Right);
    ASSERT_TRUE(processUntil([&] { return f.view->packsCard() != nullptr; }));
    f.view->packSearchField()->setFocus(Qt::TabFocusReason);
    sendKey(f.view->packSearchField(), Qt::Key_Tab);
    // Tab from the search field lands on the filter's chosen segment, which starts as all packs.
    EXPECT_EQ(focused(), f.view->packFilterButton(SnippetPackFilter::all));
    struct FilterStep {
        const char* name;
        int key;
        SnippetPackFilter chosen;
    };
    const FilterStep filterSteps[] = {
        {"Right: the enabled packs", Qt::Key_Right, SnippetPackFilter::enabled},
        {"Right at the end stays", Qt::Key_Right, SnippetPackFilter::enabled},
        {"Up: all packs", Qt::Key_Up, SnippetPackFilter::all},
        {"Left at the start stays", Qt::Key_Left, SnippetPackFilter::all},
    };
    for (const FilterStep& step : filterSteps) {
        SCOPED_TRACE(step.name);
        sendKey(focused(), step.key);
        QApplication::processEvents();
        // The filter's arrow keys behave like the page picker's: they choose a segment, stay put
        // at either end, and keep focus on the chosen one.
        EXPECT_TRUE(f.view->packFilterButton(step.chosen)->isChecked());
        EXPECT_EQ(focused(), f.view->packFilterButton(step.chosen));
    }
}

}  // namespace
}  // namespace corvane
