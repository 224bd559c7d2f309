// The model menu rendered into a real QMenu under X11: what the rows show, changes made while the menu is
// open, chosen actions, and the delegate's view of the menu's life.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidgetAction>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "menu_presenter_fixture.h"
#include "platform/desktop/qt_menu_item_view.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_menu_renderer.h"
#include "platform/modifiers.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::globalCenterOf;
using testing::kFarAway;
using testing::movePointer;
using testing::openSubmenuOf;
using testing::waitForEarlierXEvents;
using testing::waitUntil;

// Every test that opens through open() pops its menu up at this screen point; tests that need
// another placement, such as popUpAbove, call the presenter themselves.
const ScreenPoint kMenuOrigin{200, 150};

// Runs `seen` each time `watched` receives an event of `type`, for as long as it lives.
class EventSpy : public QObject {
  public:
    // The spy is not parented to `watched`; callers keep it on the stack, so it stops filtering
    // when their scope ends and the spy is destroyed.
    EventSpy(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // `seen_` runs before the event reaches its target. The base eventFilter returns false, so
        // the event is never swallowed and the QMenu still handles the press itself.
        if (event->type() == type_) seen_();
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

// A null item becomes "(none)". This is how a highlight that leaves every row shows up in the
// delegate log, as in "highlight:Root:(none)".
std::string nameOf(const MenuItem* item) {
    return item ? item->title() : "(none)";
}

// Logs each callback as a "kind:title[:item]" string, in the order the callbacks arrive.
// `onWillOpen` lets a test change the menu from inside menuWillOpen, before the menu is shown.
class RecordingDelegate : public MenuDelegate {
  public:
    void menuWillOpen(Menu& menu) override {
        log.push_back("open:" + menu.title());
        if (onWillOpen) onWillOpen(menu);
    }
    void menuDidClose(Menu& menu) override { log.push_back("close:" + menu.title()); }
    void menuWillHighlight(Menu& menu, MenuItem* item) override {
        log.push_back("highlight:" + menu.title() + ":" + nameOf(item));
    }
    // RecordingTarget reads this log's size at each action, so the entry the delegate heard last
    // before the action can be found afterwards.
    std::vector<std::string> log;
    std::function<void(Menu&)> onWillOpen;
};

// One delivered action, with a snapshot of presenter and delegate state at the moment of delivery,
// so the order of events can be checked after the menu has gone.
struct Sent {
    MenuAction action;
    // Not owning; it is compared with `item.get()` and stays valid only while the test keeps the
    // item or its menu alive.
    const MenuItem* sender;
    bool menuOpenAtThatTime;
    // The delegate log's size at delivery: log[delegateEventsBefore - 1] is the last entry heard
    // before the action.
    std::size_t delegateEventsBefore;
};

class RecordingTarget : public MenuActionTarget {
  public:
    // Keeps references, not copies, so each action sees the presenter's and delegate's state as it
    // is at that moment.
    RecordingTarget(const MenuPresenter& presenter, const RecordingDelegate& delegate)
        : presenter_(presenter), delegate_(delegate) {}
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        sent.push_back({action, &sender, presenter_.isOpen(), delegate_.log.size()});
    }
    std::vector<Sent> sent;

  private:
    const MenuPresenter& presenter_;
    const RecordingDelegate& delegate_;
};

// A custom row: a label with fixed text.
class LabelRowView : public QtMenuItemView {
  public:
    // Counts calls so a test can check that the widget is made once for the row, not once per
    // layout.
    QWidget* createWidget(QWidget* parent) override {
        ++created;
        return new QLabel(QStringLiteral("custom row"), parent);
    }
    int created = 0;
};

// A custom row of a fixed size, as the search row is.
class FixedSizeRowView : public QtMenuItemView {
  public:
    // The row is `width` wide and 30 high. A test can therefore make a custom row exactly as wide
    // as a width it has measured.
    explicit FixedSizeRowView(int width) : width_(width) {}
    QWidget* createWidget(QWidget* parent) override {
        auto* row = new QWidget(parent);
        row->setFixedSize(width_, 30);
        return row;
    }

  private:
    int width_;
};

// Hidden actions are skipped and separators appear as "---". The presenter keeps spare actions
// hidden in the QMenu, so only the visible ones say what the user sees.
QStringList visibleRows(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

class MenuPresenterTest : public testing::MenuPresenterFixture {
  protected:
    // Every item gets openSettings and the shared target, so choosing any row is recorded in
    // target->sent. A test that checks a particular action sets it afterwards with setAction.
    MenuItemPtr addItem(const MenuPtr& menu, const std::string& title) {
        auto item = MenuItem::make(title, MenuAction::openSettings);
        item->setTarget(target);
        menu->addItem(item);
        return item;
    }

    QMenu* open(const MenuPtr& menu) { return openAt(menu, kMenuOrigin); }

    // Declared before `target`, so it already exists when `target` binds a reference to *delegate;
    // the two members must keep this order.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // Members are initialised after the base fixture, so `presenter` is already constructed when
    // this reference to it is taken.
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>(presenter, *delegate);
};

TEST_F(MenuPresenterTest, RowsShowTheModel) {
    auto menu = Menu::make("Root");
    auto paste = addItem(menu, "Paste");
    paste->setKeyEquivalent("1");
    paste->setKeyEquivalentModifierMask(ModifierFlag::Command);
    paste->setToolTip("the first clip");
    menu->addItem(MenuItem::separator());
    addItem(menu, "Disabled")->setEnabled(false);
    addItem(menu, "Checked")->setState(ControlState::on);
    addItem(menu, "Mixed")->setState(ControlState::mixed);
    addItem(menu, "Hidden")->setHidden(true);
    addItem(menu, "Tom & Jerry");
    addItem(menu, "Indented")->setIndentationLevel(2);
    // The title "ignored" is expected to be replaced by the attributed title's plain text. Its
    // markup is empty, so the row stays a plain QAction rather than a widget row.
    auto attributed = addItem(menu, "ignored");
    attributed->setAttributedTitle(AttributedTitle{"From attributed", ""});
    auto image = addItem(menu, "With image");
    image->setImage(ImageRef{"MenuIcon.Corvane.default", nullptr, true, 18, 18});
    auto more = addItem(menu, "More");
    more->setIndentationLevel(1);
    auto sub = Menu::make("Sub");
    addItem(sub, "Inner one");
    addItem(sub, "Inner two")->setKeyEquivalent("v");
    // Item 1 is "Inner two". Control|Shift with key "v" is expected to show as "Ctrl+Shift+V" in
    // the submenu, with the letter upper-cased.
    sub->itemAt(1)->setKeyEquivalentModifierMask(ModifierFlag::Control | ModifierFlag::Shift);
    more->setSubmenu(sub);

    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const QList<QAction*> actions = qmenu->actions();
    // One QAction per model item, separators and hidden items included, so the rows table below
    // indexes the same way as the model.
    ASSERT_EQ(actions.size(), qsizetype(menu->numberOfItems()));

    struct Row {
        QString text;
        bool separator, enabled, visible, checkable, checked, hasIcon;
        QString toolTip;
    };
    // Indentation is expected as one `em` per level: "Indented" (level 2) gets two and "More"
    // (level 1) gets one.
    const QString em(QChar(0x2003));
    // Paste's key "1" with Command adds "\tSuper+1", and its tool tip comes back wrapped in <p>.
    // "Tom & Jerry" doubles its ampersand so Qt shows it literally instead of as a mnemonic.
    // "Mixed" is not checkable but carries an icon.
    const std::vector<Row> rows = {
        {"Paste\tSuper+1", false, true, true, false, false, false, "<p>the first clip</p>"},
        {"", true, false, true, false, false, false, ""},
        {"Disabled", false, false, true, false, false, false, ""},
        {"Checked", false, true, true, true, true, false, ""},
        {"Mixed", false, true, true, false, false, true, ""},
        {"Hidden", false, false, false, false, false, false, ""},  // Qt disables hidden actions
        {"Tom && Jerry", false, true, true, false, false, false, ""},
        {em + em + "Indented", false, true, true, false, false, false, ""},
        {"From attributed", false, true, true, false, false, false, ""},
        {"With image", false, true, true, false, false, true, ""},
        {em + "More", false, true, true, false, false, false, ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const QAction* action = actions[qsizetype(i)];
        const Row& row = rows[i];
        EXPECT_EQ(action->isSeparator(), row.separator);
        EXPECT_EQ(action->isVisible(), row.visible);
        // A separator has no text or state to compare, so only its kind and visibility are
        // checked.
        if (row.separator) continue;
        EXPECT_EQ(action->text(), row.text);
        EXPECT_EQ(action->isEnabled(), row.enabled);
        EXPECT_EQ(action->isCheckable(), row.checkable);
        EXPECT_EQ(action->isChecked(), row.checked);
        EXPECT_EQ(!action->icon().isNull(), row.hasIcon);
        // Tool tips are compared only where one is expected, since QAction::toolTip falls back to
        // the action text when no tip was set.
        if (!row.toolTip.isEmpty()) {
            EXPECT_EQ(action->toolTip(), row.toolTip);
        }
    }
    // The mixed mark is drawn, not the check box, so it cannot be mistaken for "on".
    EXPECT_FALSE(actions[4]->icon().pixmap(16, 16).toImage().isNull());

    // The row shows that it has a submenu before the submenu is made; the submenu is rendered when it
    // first opens.
    ASSERT_NE(actions.back()->menu(), nullptr);
    // The submenu's QMenu exists but has no actions until it first opens.
    EXPECT_TRUE(actions.back()->menu()->actions().isEmpty());
    // Hovering the "More" row is what opens its submenu; there is no click.
    movePointer(globalCenterOf(qmenu, actions.back()));
    QMenu* qsub = nullptr;
    // The assignment inside the predicate keeps the submenu found on the last poll for the checks
    // below.
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(actions.back())) != nullptr; }));
    EXPECT_EQ(visibleRows(qsub), (QStringList{"Inner one", "Inner two\tCtrl+Shift+V"}));
    // Opening the submenu leaves the row that opened it as it was.
    EXPECT_EQ(actions.back()->text(), em + "More");
}

// There is no fixture here because shortcutText is static, but Qt's key names still need a
// QApplication.
TEST(MenuShortcutText, UsesDesktopModifierNames) {
    testing::ensureQApplication();
    struct Case {
        std::string key;
        std::uint64_t mask;
        QString expected;
    };
    // Command shows as "Super" and Option as "Alt". "\r" becomes "Return" and a space becomes
    // "Space". An empty key gives empty text even when a modifier is set.
    const std::vector<Case> cases = {
        {"1", ModifierFlag::Command, "Super+1"},
        {"v", ModifierFlag::Command | ModifierFlag::Shift, "Super+Shift+V"},
        {"c", ModifierFlag::Control | ModifierFlag::Option, "Ctrl+Alt+C"},
        {",", ModifierFlag::Command, "Super+,"},
        {"\r", 0, "Return"},
        {" ", ModifierFlag::Control, "Ctrl+Space"},
        {"", ModifierFlag::Command, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(QtMenuRenderer::shortcutText(c.key, c.mask), c.expected);
    }
}

TEST_F(MenuPresenterTest, ChangesWhileOpenShowAfterTheTurnAndKeepTheActionsOfUnchangedRows) {
    auto menu = Menu::make("Root");
    auto first = addItem(menu, "First");
    auto second = addItem(menu, "Second");
    auto third = addItem(menu, "Third");
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    // Kept before any change, so it can be checked later that rows which stay keep these very
    // QActions.
    QAction* firstAction = qmenu->actions()[0];
    QAction* thirdAction = qmenu->actions()[2];
    MenuItemPtr added;

    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList texts;
    };
    // The steps build on each other and none calls update(). For example, "remove" takes out the
    // renamed second row, leaving "First", "Inserted", "Third", and "hide" then drops "Inserted"
    // from view.
    const std::vector<Step> steps = {
        {"retitle", [&] { second->setTitle("Second, renamed"); }, {"First", "Second, renamed", "Third"}},
        {"insert",
         [&] {
             // This item has no target; it is only looked at, never chosen.
             added = MenuItem::make("Inserted");
             menu->insertItem(added, 1);
         },
         {"First", "Inserted", "Second, renamed", "Third"}},
        {"remove", [&] { menu->removeItem(*second); }, {"First", "Inserted", "Third"}},
        {"hide", [&] { added->setHidden(true); }, {"First", "Third"}},
        {"append", [&] { menu->addItem(MenuItem::make("Appended")); }, {"First", "Third", "Appended"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The change shows only after the event loop turns, so the test polls rather than checking
        // at once.
        EXPECT_TRUE(waitUntil([&] { return visibleRows(qmenu) == step.texts; }));
        EXPECT_TRUE(qmenu->isVisible());
    }

    third->setEnabled(false);
    // With an explicit update() the change is applied at once, so the next line checks it without
    // waiting.
    menu->update();
    EXPECT_FALSE(thirdAction->isEnabled());
    // Rows that stayed are the same QActions, updated in place rather than rebuilt.
    QList<QAction*> shown;
    // The hidden "Inserted" action is still in the QMenu, so only the visible actions are
    // collected.
    for (QAction* action : qmenu->actions())
        if (action->isVisible()) shown << action;
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], firstAction);
    // "Second" was removed and "Inserted" is hidden, so Third's action is now the second visible
    // one.
    EXPECT_EQ(shown[1], thirdAction);
    // The open menu grows and shrinks with its rows.
    menu->addItem(MenuItem::make("A much longer row that widens the open menu considerably"));
    // The long row raises sizeHint, and the open menu's width is expected to follow it.
    EXPECT_TRUE(waitUntil([&] { return qmenu->width() >= qmenu->sizeHint().width(); }));
    // The open renderer maps a QAction back to the model item it shows.
    EXPECT_EQ(presenter.openRenderer()->itemForAction(firstAction), first);
}

TEST_F(MenuPresenterTest, AMenuOpenedAgainShowsTheChangesMadeWhileItWasClosedInTheQMenuItHadBefore) {
    auto menu = Menu::make("Root");
    menu->setDelegate(delegate);
    auto first = addItem(menu, "First");
    addItem(menu, "Second");
    auto sub = Menu::make("Sub");
    addItem(sub, "Inner");
    first->setSubmenu(sub);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const QAction* firstAction = qmenu->actions()[0];
    // Closed with a row highlighted and its submenu open.
    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[0])));
    ASSERT_TRUE(waitUntil([&] { return openSubmenuOf(firstAction) != nullptr; }));
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
    ASSERT_TRUE(movePointer(kFarAway));

    // Changed while closed, as a rebuild after a copy changes the status menu.
    first->setTitle("First, renamed");
    // Index 1 is "Second". With "Third" appended, the expected rows are "First, renamed" and
    // "Third".
    menu->removeItemAt(1);
    addItem(menu, "Third");
    QMenu* again = open(menu);
    // The rows of a menu are added to its QMenu and laid out once, not at every opening.
    EXPECT_EQ(again, qmenu);
    EXPECT_EQ(again->actions()[0], firstAction);
    EXPECT_EQ(visibleRows(again), (QStringList{"First, renamed", "Third"}));
    // Each popUp asks the delegate again: two openings give two "open:Root" entries.
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "open:Root"), 2);
    // It opens as a new one would: nothing highlighted, no submenu open.
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_EQ(again->activeAction(), nullptr);
    EXPECT_EQ(openSubmenuOf(firstAction), nullptr);
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));

    // Another menu gets a QMenu of its own.
    auto other = Menu::make("Other");
    addItem(other, "Only");
    QMenu* otherQMenu = open(other);
    ASSERT_NE(otherQMenu, nullptr);
    EXPECT_NE(otherQMenu, qmenu);
    EXPECT_EQ(visibleRows(otherQMenu), (QStringList{"Only"}));
}

// A search in the open menu leaves a few rows; the actions of the others wait, hidden, for the rows of
// the next opening instead of being taken out of the QMenu one by one.
TEST_F(MenuPresenterTest, RowsLeftOutOfAnOpenMenuGiveTheirActionsToTheRowsOfItsNextOpening) {
    auto menu = Menu::make("Root");
    for (const char* title : {"One", "Two", "Three", "Four"}) addItem(menu, title);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    // The four actions of the first opening, in order, to be compared with the rows of the next
    // opening.
    const QList<QAction*> before = qmenu->actions();

    // This stands in for a search narrowing the open menu to one row; update() applies it at once.
    menu->removeAllItems();
    addItem(menu, "Found");
    menu->update();
    EXPECT_EQ(visibleRows(qmenu), (QStringList{"Found"}));
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));

    menu->removeAllItems();
    // Five rows at the next opening. The test expects the four old actions to come first, in their
    // old order, with one more after them.
    for (const char* title : {"One", "Two", "Three", "Four", "Five"}) addItem(menu, title);
    ASSERT_EQ(open(menu), qmenu);
    EXPECT_EQ(visibleRows(qmenu), (QStringList{"One", "Two", "Three", "Four", "Five"}));
    QList<QAction*> shown;
    for (QAction* action : qmenu->actions())
        if (action->isVisible()) shown << action;
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.mid(0, 4), before);
}

TEST_F(MenuPresenterTest, ARowGivenASubmenuWhileHighlightedOpensItByKey) {
    auto menu = Menu::make("Root");
    auto row = addItem(menu, "Row");
    addItem(menu, "Other");
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    // Down is expected to highlight the first row, "Row".
    ASSERT_TRUE(testing::typeKey("Down"));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == row; }));

    auto sub = Menu::make("Sub");
    addItem(sub, "Inner");
    // The submenu arrives after the row is already highlighted. Right must still open it once
    // update() has run.
    row->setSubmenu(sub);
    menu->update();
    ASSERT_TRUE(testing::typeKey("Right"));
    QMenu* qsub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(qmenu->actions()[0])) != nullptr; }));
    EXPECT_EQ(visibleRows(qsub), (QStringList{"Inner"}));
}

TEST_F(MenuPresenterTest, UpdatingTheMenuShowsTheChangesToAnOpenSubmenuAtOnce) {
    auto menu = Menu::make("Root");
    auto more = addItem(menu, "More");
    auto sub = Menu::make("Sub");
    addItem(sub, "Inner");
    more->setSubmenu(sub);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    movePointer(globalCenterOf(qmenu, qmenu->actions()[0]));
    QMenu* qsub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(qmenu->actions()[0])) != nullptr; }));

    // Both changes go to the open submenu's model, but update() is called on the root menu; the
    // checks right after it expect them already shown.
    addItem(sub, "Arrived later");
    sub->itemAt(0)->setEnabled(false);
    menu->update();
    EXPECT_EQ(visibleRows(qsub), (QStringList{"Inner", "Arrived later"}));
    EXPECT_FALSE(qsub->actions()[0]->isEnabled());
}

TEST_F(MenuPresenterTest, ChosenRowSendsItsActionWithTheItemAsSenderAfterTheMenuClosed) {
    auto menu = Menu::make("Root");
    menu->setDelegate(delegate);
    addItem(menu, "First");
    auto chosen = addItem(menu, "Chosen");
    // Replaces the openSettings action that addItem gave, so the test can tell which action
    // arrived.
    chosen->setAction(MenuAction::pasteRecentSnippet);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);

    ASSERT_TRUE(clickAt(globalCenterOf(qmenu, qmenu->actions()[1])));
    // The action arrives after the menu closes, so the test first waits for it and then lets the X
    // events settle.
    ASSERT_TRUE(waitUntil([&] { return !target->sent.empty(); }));
    ASSERT_TRUE(waitForEarlierXEvents());

    ASSERT_EQ(target->sent.size(), 1u);
    EXPECT_EQ(target->sent[0].action, MenuAction::pasteRecentSnippet);
    EXPECT_EQ(target->sent[0].sender, chosen.get());
    // The presenter already reported the menu closed when the target got the action.
    EXPECT_FALSE(target->sent[0].menuOpenAtThatTime);
    EXPECT_FALSE(presenter.isOpen());
    EXPECT_EQ(presenter.openMenu(), nullptr);
    // The delegate heard of the close before the target got the action.
    ASSERT_FALSE(delegate->log.empty());
    // For example, if the log held three entries at delivery, entry 2 must be "close:Root".
    EXPECT_EQ(delegate->log[target->sent[0].delegateEventsBefore - 1], "close:Root");
}

// Rows picked by clicks held as a hand holds them (pressed, held a tenth to a few tenths of a second,
// released): every click sends the action of the row it pressed, once, also when the menu changes while
// the button is down (what a busy machine brings about: a rebuild, a row taken in, a menu grown past the
// screen, landing between the press and the release).
TEST_F(MenuPresenterTest, EveryRowPickedByAHeldClickSendsItsActionWhateverChangesWhileTheButtonIsDown) {
    using namespace std::chrono_literals;
    // "Settings…" holds a non-ASCII character; rows are matched by QString::fromStdString, which
    // reads UTF-8.
    const std::vector<std::string> titles{"First", "Second", "Third", "Settings…", "Quit"};
    struct Case {
        const char* name;
        const char* row;
        std::chrono::milliseconds hold;
        // Run once the menu has taken the press, before the release.
        std::function<void(const MenuPtr&)> whileDown;
    };
    // Every item is replaced by a new one with the same title, so the sender is checked by title,
    // not by pointer.
    const auto rebuilt = [&](const MenuPtr& menu) {
        menu->removeAllItems();
        for (const auto& title : titles) addItem(menu, title);
    };
    // Inserting at index 0 moves the pressed row down one place: "Settings…" goes from index 3 to
    // 4.
    const auto rowAbove = [&](const MenuPtr& menu) {
        auto row = MenuItem::make("A row taken in above", MenuAction::openSettings);
        row->setTarget(target);
        menu->insertItem(row, 0);
    };
    const auto rebuiltWithARowAbove = [&](const MenuPtr& menu) {
        rebuilt(menu);
        rowAbove(menu);
    };
    // What the search row does when it takes the focus once the menu is on screen.
    QMenu* shown = nullptr;
    // Reads `shown`, which is set for each case before the press, since the lambda captures it by
    // reference.
    const auto anotherRowHighlighted = [&](const MenuPtr&) {
        shown->setActiveAction(shown->actions().front());
    };
    // Eighty more rows make the menu taller than the screen while the button is held.
    const auto pastTheScreen = [&](const MenuPtr& menu) {
        for (int i = 0; i < 80; ++i) addItem(menu, "Row below " + std::to_string(i));
    };
    // Some names repeat with another row and hold time, so each change is tried near the middle
    // and at the bottom of the menu.
    const Case cases[] = {
        {"a row taken in above", "Settings…", 150ms, rowAbove},
        {"nothing changes", "Settings…", 100ms, nullptr},
        {"nothing changes", "Quit", 300ms, nullptr},
        {"the menu rebuilt with the same rows", "Settings…", 200ms, rebuilt},
        {"the menu rebuilt with a row above", "Settings…", 150ms, rebuiltWithARowAbove},
        {"the menu rebuilt with a row above", "Quit", 250ms, rebuiltWithARowAbove},
        {"another row highlighted", "Settings…", 200ms, anotherRowHighlighted},
        {"rows taken in below, past the screen", "Settings…", 100ms, pastTheScreen},
        {"rows taken in below, past the screen", "Quit", 300ms, pastTheScreen},
    };
    int clicks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.row + ", held " + std::to_string(c.hold.count()) + " ms");
        // The target is shared by every case, so what earlier cases sent is cleared.
        target->sent.clear();
        // A new Menu for each case, so no change from the last case is carried over.
        auto menu = Menu::make("Root");
        menu->setDelegate(delegate);
        for (const auto& title : titles) addItem(menu, title);
        QMenu* qmenu = open(menu);
        ASSERT_NE(qmenu, nullptr);
        shown = qmenu;
        QAction* row = nullptr;
        for (QAction* action : qmenu->actions())
            if (action->text() == QString::fromStdString(c.row)) row = action;
        ASSERT_NE(row, nullptr);
        // Each click lands a little beside the last one, as a hand's do: Qt takes a second press on the
        // very spot of the last within its double-click time for a double click, which a menu ignores.
        ASSERT_TRUE(movePointer(globalCenterOf(qmenu, row) + QPoint((clicks++ % 5 - 2) * 12, 0)));
        bool pressed = false;
        // whileDown is posted with a zero timer on qmenu. It therefore runs on a later turn of the
        // event loop, after the menu has handled the press, not inside the filter before the press
        // reaches it.
        EventSpy spy(qmenu, QEvent::MouseButtonPress, [&] {
            pressed = true;
            if (c.whileDown) QTimer::singleShot(0, qmenu, [&] { c.whileDown(menu); });
        });
        ASSERT_TRUE(testing::heldClickOnceSeen(1, c.hold, [&] { return pressed; }));
        // The test waits for either a send or a close, then lets the X events settle. The next
        // wait then fails with its message if the menu closed without sending anything.
        ASSERT_TRUE(waitUntil([&] { return !target->sent.empty() || !presenter.isOpen(); }));
        ASSERT_TRUE(waitForEarlierXEvents());
        ASSERT_TRUE(waitUntil([&] { return !target->sent.empty(); })) << "the menu closed, nothing sent";
        // Exactly one send per click: a duplicate delivery fails here.
        ASSERT_EQ(target->sent.size(), 1u);
        EXPECT_EQ(nameOf(target->sent[0].sender), c.row);
        presenter.cancelTracking();
        // Moves the pointer away so the next case's menu does not open with a row already under
        // the pointer.
        ASSERT_TRUE(movePointer(kFarAway));
    }
}

TEST_F(MenuPresenterTest, DelegateHearsOpenHighlightLeaveAndCloseInOrder) {
    auto menu = Menu::make("Root");
    menu->setDelegate(delegate);
    addItem(menu, "First");
    addItem(menu, "Second");
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    EXPECT_TRUE(presenter.isOpen());
    EXPECT_EQ(presenter.openMenu(), menu);

    movePointer(globalCenterOf(qmenu, qmenu->actions()[1]));
    // The counts of 2, 3 and 4 wait for the highlight, the leave and the close in turn before the
    // whole log is compared.
    ASSERT_TRUE(waitUntil([&] { return delegate->log.size() >= 2; }));
    movePointer(kFarAway);
    ASSERT_TRUE(waitUntil([&] { return delegate->log.size() >= 3; }));
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return delegate->log.size() >= 4; }));

    EXPECT_EQ(delegate->log, (std::vector<std::string>{"open:Root", "highlight:Root:Second",
                                                       "highlight:Root:(none)", "close:Root"}));
    EXPECT_FALSE(presenter.isOpen());
}

TEST_F(MenuPresenterTest, RowsAddedByTheDelegateWhenTheMenuOpensAreShown) {
    auto menu = Menu::make("Root");
    menu->setDelegate(delegate);
    addItem(menu, "Stale");
    // The stale row is replaced from inside menuWillOpen. addItem uses the captured `menu`, the
    // same Menu as `m`, so the new rows also get the shared target.
    delegate->onWillOpen = [&](Menu& m) {
        m.removeAllItems();
        for (const char* title : {"Fresh one", "Fresh two", "Fresh three"}) addItem(menu, title);
    };
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    EXPECT_EQ(visibleRows(qmenu), (QStringList{"Fresh one", "Fresh two", "Fresh three"}));
    // The QMenu must be laid out after the delegate's rows were added, or it would be sized for
    // the single stale row.
    EXPECT_GE(qmenu->height(), qmenu->sizeHint().height());
}

TEST_F(MenuPresenterTest, CustomViewsAndRichTitlesBecomeWidgetRows) {
    auto menu = Menu::make("Root");
    auto view = std::make_shared<LabelRowView>();
    auto custom = addItem(menu, "Custom");
    custom->setView(view);
    auto rich = addItem(menu, "Rich");
    // Non-empty markup turns the row into a QWidgetAction whose label shows the markup, while the
    // action text keeps the plain version.
    rich->setAttributedTitle(AttributedTitle{"Bold text", "<b>Bold</b> text"});
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);

    auto* customAction = qobject_cast<QWidgetAction*>(qmenu->actions()[0]);
    auto* richAction = qobject_cast<QWidgetAction*>(qmenu->actions()[1]);
    ASSERT_NE(customAction, nullptr);
    ASSERT_NE(richAction, nullptr);
    // One widget for the custom row, made once while the QMenu was built and shown.
    EXPECT_EQ(view->created, 1);
    QStringList labels;
    for (const QLabel* label : qmenu->findChildren<QLabel*>())
        if (label->isVisible()) labels << label->text();
    EXPECT_TRUE(labels.contains("custom row"));
    EXPECT_TRUE(labels.contains("<b>Bold</b> text"));
    EXPECT_EQ(richAction->text(), "Bold text");

    // Dropping the view turns the row back into a plain one.
    custom->setView(nullptr);
    // update() applies the dropped view at once; the row must become a plain QAction titled
    // "Custom".
    menu->update();
    QList<QAction*> shown;
    for (QAction* action : qmenu->actions())
        if (action->isVisible()) shown << action;
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(qobject_cast<QWidgetAction*>(shown[0]), nullptr);
    EXPECT_EQ(shown[0]->text(), "Custom");
    // The custom row's widget went with its row.
    ASSERT_TRUE(waitForEarlierXEvents());
    for (const QLabel* label : qmenu->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == "custom row");
}

TEST_F(MenuPresenterTest, PopUpAboveEndsTheMenuAtThePoint) {
    auto menu = Menu::make("Root");
    for (const char* title : {"One", "Two", "Three", "Four", "Five"}) addItem(menu, title);
    // Near the bottom of the 1280 x 800 screen, as from a panel there; Qt alone would keep the menu on
    // the screen by covering the point.
    presenter.popUpAbove(menu, {600, 780});
    ASSERT_TRUE(waitUntil([&] { return presenter.openQMenu() && presenter.openQMenu()->isVisible(); }));
    ASSERT_TRUE(waitForEarlierXEvents());
    const QRect shown = presenter.openQMenu()->frameGeometry();
    // QRect::bottom() is top + height - 1, so a menu ending exactly at y 780 has bottom() == 779.
    EXPECT_EQ(shown.bottom() + 1, 780);
    EXPECT_EQ(shown.left(), 600);
    EXPECT_EQ(presenter.openMenu(), menu);
}

TEST_F(MenuPresenterTest, CancelTrackingClosesSubmenusAndANewPopUpReplacesTheOpenMenu) {
    auto first = Menu::make("First");
    first->setDelegate(delegate);
    auto more = addItem(first, "More");
    auto sub = Menu::make("Sub");
    sub->setDelegate(delegate);
    addItem(sub, "Inner");
    more->setSubmenu(sub);
    QMenu* qmenu = open(first);
    ASSERT_NE(qmenu, nullptr);
    movePointer(globalCenterOf(qmenu, qmenu->actions()[0]));
    ASSERT_TRUE(waitUntil([&] { return openSubmenuOf(qmenu->actions()[0]) != nullptr; }));

    auto second = Menu::make("Second");
    second->setDelegate(delegate);
    addItem(second, "Only");
    // Opens while the first menu and its submenu are still up; the presenter must replace them.
    QMenu* qsecond = open(second);
    ASSERT_NE(qsecond, nullptr);
    EXPECT_EQ(presenter.openMenu(), second);
    // Only the second menu is the active popup; the first menu's popups are gone.
    EXPECT_EQ(QApplication::activePopupWidget(), qsecond);

    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_FALSE(presenter.isOpen());
    auto count = [&](const std::string& entry) {
        return std::count(delegate->log.begin(), delegate->log.end(), entry);
    };
    // Each menu, the submenu included, is reported closed exactly once.
    EXPECT_EQ(count("close:Sub"), 1);
    EXPECT_EQ(count("close:First"), 1);
    EXPECT_EQ(count("close:Second"), 1);
}

TEST_F(MenuPresenterTest, AMenuTallerThanTheScreenScrollsInOneColumnAndSoDoesItsSubmenu) {
    auto menu = Menu::make("Root");
    auto more = addItem(menu, "More");
    auto sub = Menu::make("Sub");
    // Root ends up with 121 rows ("More" plus 120), and Sub with 120, both taller than the screen.
    for (int i = 0; i < 120; ++i) {
        addItem(menu, "Row " + std::to_string(i));
        addItem(sub, "Inner " + std::to_string(i));
    }
    more->setSubmenu(sub);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const QRect screen = qmenu->screen()->availableGeometry();
    // Every row must share the first row's left edge; a second column would start further right.
    const auto inOneColumnOnTheScreen = [&](QMenu* shown) {
        EXPECT_TRUE(screen.contains(shown->frameGeometry()));
        for (QAction* action : shown->actions())
            EXPECT_EQ(shown->actionGeometry(action).left(), shown->actionGeometry(shown->actions()[0]).left())
                << action->text().toStdString();
    };
    inOneColumnOnTheScreen(qmenu);
    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[0])));
    QMenu* qsub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(qmenu->actions()[0])) != nullptr; }));
    inOneColumnOnTheScreen(qsub);
}

TEST_F(MenuPresenterTest, ARowAsWideAsTheOpenMenusRowsLeavesTheMenuAsWideAsItWas) {
    // With no menu open, both width and frame are reported as zero.
    EXPECT_EQ(presenter.openMenuWidth(), 0);
    EXPECT_EQ(presenter.openMenuFrame(), ScreenRect{});
    auto menu = Menu::make("Root");
    auto custom = MenuItem::make();
    // A 120 px custom row, plus a row with a shortcut, so the menu has a key column.
    custom->setView(std::make_shared<FixedSizeRowView>(120));
    menu->addItem(custom);
    auto keyed = addItem(menu, "Short");
    keyed->setKeyEquivalent("1");
    keyed->setKeyEquivalentModifierMask(ModifierFlag::Command);
    addItem(menu, "A row with a somewhat longer title");
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const int width = qmenu->width();
    const ScreenRect frame = presenter.openMenuFrame();
    // The presenter's frame matches the QMenu's position and size, as doubles.
    EXPECT_EQ(frame,
              (ScreenRect{double(qmenu->x()), double(qmenu->y()), double(width), double(qmenu->height())}));

    // The custom row made as wide as the rows, twice over: the key column is not added again each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The rows' width lies between the 120 px row and the whole menu's width. The menu is
        // wider than its rows.
        const double rows = presenter.openMenuWidth();
        EXPECT_GT(rows, 120);
        EXPECT_LT(rows, width);
        auto wider = MenuItem::make();
        // A new custom row exactly as wide as the rows replaces row 0. If the key column were
        // added again on each pass, the second round would widen the menu.
        wider->setView(std::make_shared<FixedSizeRowView>(int(rows)));
        menu->removeItemAt(0);
        menu->insertItem(wider, 0);
        menu->update();
        EXPECT_EQ(qmenu->width(), width);
    }
}

TEST_F(MenuPresenterTest, MovingTheOpenMenuKeepsItOnTheScreen) {
    auto menu = Menu::make("Root");
    for (const char* title : {"One", "Two", "Three"}) addItem(menu, title);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    presenter.moveOpenMenu({300, 250});
    // A point with room left is taken as it is.
    EXPECT_EQ(qmenu->pos(), QPoint(300, 250));
    const QRect screen = qmenu->screen()->availableGeometry();
    // Only 10 px remain to the right and below, so the menu is pushed back until its corner meets
    // the screen's corner.
    presenter.moveOpenMenu({double(screen.right() - 10), double(screen.bottom() - 10)});
    EXPECT_EQ(qmenu->frameGeometry().bottomRight(), screen.bottomRight());
}

TEST_F(MenuPresenterTest, AShownMenuThatGrowsPastTheScreenScrollsAndShrunkAgainShowsAllItsRows) {
    auto menu = Menu::make("Root");
    menu->setDelegate(delegate);
    for (int i = 0; i < 5; ++i) addItem(menu, "Row " + std::to_string(i));
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const QRect screen = qmenu->screen()->availableGeometry();
    // A visible row counts as shown only if its whole geometry lies inside the menu's rect. A
    // scrolled menu leaves some rows outside.
    const auto allRowsShown = [&] {
        for (QAction* action : qmenu->actions())
            if (action->isVisible() && !qmenu->rect().contains(qmenu->actionGeometry(action))) return false;
        return true;
    };

    // 115 more rows make 120, which must not fit on the screen.
    for (int i = 5; i < 120; ++i) addItem(menu, "Row " + std::to_string(i));
    menu->update();
    EXPECT_TRUE(screen.contains(qmenu->frameGeometry()));
    EXPECT_FALSE(allRowsShown());

    while (menu->numberOfItems() > 5) menu->removeItemAt(menu->numberOfItems() - 1);
    // Back to five rows, the menu must shrink to its size hint, with no scrolling left.
    menu->update();
    EXPECT_TRUE(screen.contains(qmenu->frameGeometry()));
    EXPECT_TRUE(allRowsShown());
    EXPECT_EQ(qmenu->height(), qmenu->sizeHint().height());
    // Growing and shrinking happen while the menu stays open; the delegate must not be asked to
    // open it again.
    EXPECT_EQ(delegate->log, std::vector<std::string>{"open:Root"});  // no second opening
}

}  // namespace
}  // namespace corvane
