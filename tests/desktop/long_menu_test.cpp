// A menu of snippet groups longer than the screen, as the standard status menu shows a library, driven by
// a user's real pointer and keys under X11: the wheel and the scroll arrows with a group's submenu open
// under the pointer, at any size of library; and for a library longer than the menu's window of rows,
// Up twice from the top, Escape after End, and a row taken in while the menu is open that opens its own
// submenu; its hint row, shown whole however the menu's titles were cut at an earlier showing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "menu_presenter_fixture.h"
#include "platform/desktop/qt_menu_renderer.h"
#include "qt_ui_test_support.h"

namespace corvane::testing {
namespace long_menu_test {

// Each group row opens a submenu of its own snippets, named after the group.
MenuPtr groupsMenu(int groups) {
    auto menu = Menu::make("Root");
    for (int i = 0; i < groups; ++i) {
        auto row = MenuItem::make("Group " + std::to_string(i));
        auto snippets = Menu::make(row->title());
        snippets->addItem(MenuItem::make("Snippet of group " + std::to_string(i)));
        row->setSubmenu(snippets);
        menu->addItem(row);
    }
    return menu;
}

// Where the menu's first row stands: above the menu's top once the menu has scrolled down.
int firstRowTop(QMenu* menu) {
    return menu->actionGeometry(menu->actions().front()).top();
}

// The shown row under a point of the menu.
QAction* rowAt(QMenu* menu, QPoint local) {
    QAction* action = menu->actionAt(local);
    return action && action->isVisible() ? action : nullptr;
}

// Turns the wheel by `notches` (down when positive) where the pointer is.
bool turnWheel(int notches) {
    const QString button = notches > 0 ? QStringLiteral("5") : QStringLiteral("4");
    return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)),
                    QStringLiteral("--delay"), QStringLiteral("30"), button});
}

class LongMenuTest : public MenuPresenterFixture {
  protected:
    void TearDown() override {
        MenuPresenterFixture::TearDown();
        movePointer(kFarAway);
    }

    QMenu* open(const MenuPtr& menu) { return openAt(menu, {200, 40}); }

    void close() {
        presenter.cancelTracking();
        EXPECT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
        EXPECT_TRUE(movePointer(kFarAway));
    }

    // Rests the pointer on the shown row a quarter down the menu until that row's submenu is open.
    QAction* openSubmenuUnderPointer(QMenu* qmenu) {
        const QPoint at(qmenu->width() / 2, qmenu->height() / 4);
        QAction* row = rowAt(qmenu, at);
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        EXPECT_TRUE(movePointer(qmenu->mapToGlobal(at)));
        EXPECT_TRUE(waitUntil([&] { return openSubmenuOf(row) != nullptr; }));
        return row;
    }
};

// A library of 60 groups is taller than the test's screen; one of 1,500 is longer than the window of rows.
const std::vector<int> kLibraries = {60, 1500};

TEST_F(LongMenuTest, TheWheelScrollsTheMenuWhateverSubmenuIsOpen) {
    for (int groups : kLibraries) {
        SCOPED_TRACE(std::to_string(groups) + " groups");
        QMenu* qmenu = open(groupsMenu(groups));
        ASSERT_NE(qmenu, nullptr);
        ASSERT_GT(qmenu->sizeHint().height(), qmenu->height());
        QAction* row = openSubmenuUnderPointer(qmenu);
        ASSERT_NE(row, nullptr);

        const int top = firstRowTop(qmenu);
        ASSERT_TRUE(turnWheel(3));
        EXPECT_TRUE(waitUntil([&] { return firstRowTop(qmenu) < top; }, 20.0));
        // The submenu of a row that moved away from the pointer is closed.
        EXPECT_TRUE(waitUntil([&] { return openSubmenuOf(row) == nullptr; }, 20.0));

        // Again with the submenu of the row now under the pointer open, and back up.
        ASSERT_NE(openSubmenuUnderPointer(qmenu), nullptr);
        const int lower = firstRowTop(qmenu);
        ASSERT_TRUE(turnWheel(-2));
        EXPECT_TRUE(waitUntil([&] { return firstRowTop(qmenu) > lower; }, 20.0));
        EXPECT_TRUE(qmenu->isVisible());
        close();
    }
}

TEST_F(LongMenuTest, TheScrollArrowsScrollTheMenuWhileThePointerRestsOnThem) {
    for (int groups : kLibraries) {
        SCOPED_TRACE(std::to_string(groups) + " groups");
        QMenu* qmenu = open(groupsMenu(groups));
        ASSERT_NE(qmenu, nullptr);
        ASSERT_NE(openSubmenuUnderPointer(qmenu), nullptr);
        const int rowHeight = qmenu->actionGeometry(qmenu->actions().front()).height();

        // The arrow at the bottom, down by more than a few rows.
        const int top = firstRowTop(qmenu);
        ASSERT_TRUE(movePointer(qmenu->mapToGlobal(QPoint(qmenu->width() / 2, qmenu->height() - 4))));
        EXPECT_TRUE(waitUntil([&] { return firstRowTop(qmenu) < top - 5 * rowHeight; }, 30.0));
        // No row's submenu opens under the arrow.
        for (QAction* action : qmenu->actions()) EXPECT_EQ(openSubmenuOf(action), nullptr);

        // The arrow at the top, back to the first row.
        ASSERT_TRUE(movePointer(qmenu->mapToGlobal(QPoint(qmenu->width() / 2, 3))));
        EXPECT_TRUE(waitUntil([&] { return firstRowTop(qmenu) >= top; }, 30.0));
        EXPECT_TRUE(qmenu->isVisible());
        close();
    }
}

// The model's row shown at the middle of the menu, by its number in the model's titles.
int middleRow(QMenu* qmenu, QtMenuRenderer* renderer) {
    QAction* action = rowAt(qmenu, QPoint(qmenu->width() / 2, qmenu->height() / 2));
    const MenuItemPtr item = action ? renderer->itemForAction(action) : nullptr;
    return item ? std::stoi(item->title().substr(std::string("Group ").size())) : -1;
}

TEST_F(LongMenuTest, TheWheelComesUpFromTheLastRowsRowByRowAndTakesInTheRowsAbove) {
    const int groups = 1500;
    QMenu* qmenu = open(groupsMenu(groups));
    ASSERT_NE(qmenu, nullptr);
    QtMenuRenderer* renderer = presenter.openRenderer();
    const std::size_t madeAtOpening = renderer->madeRows();
    ASSERT_TRUE(typeKey(QStringLiteral("End")));
    ASSERT_TRUE(waitForEarlierXEvents());
    QCoreApplication::processEvents();
    int row = middleRow(qmenu, renderer);
    ASSERT_GT(row, groups - int(madeAtOpening));
    // Up a row a notch (the first may only bring the bottom arrow back), never a jump, while the rows
    // above are taken in, until the first row shows.
    const QPointF at(qmenu->width() / 2.0, qmenu->height() / 2.0);
    for (int notch = 0; notch < 2 * groups && row > 0; ++notch) {
        QWheelEvent wheel(at, qmenu->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(qmenu, &wheel);
        QCoreApplication::processEvents();
        const int now = middleRow(qmenu, renderer);
        ASSERT_TRUE((now <= row && now >= row - 2) || (now < row && firstRowTop(qmenu) >= 0))
            << "from row " << row << " to " << now << " at notch " << notch + 1;
        row = now;
        if (firstRowTop(qmenu) >= 0) break;
    }
    EXPECT_GE(firstRowTop(qmenu), 0);
    EXPECT_EQ(renderer->madeRows(), std::size_t(groups));
    EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));
}

TEST_F(LongMenuTest, UpTwiceFromTheTopShowsTheLastRowsAndHighlightsTheOneAboveTheLast) {
    const int groups = 1500;
    const MenuPtr menu = groupsMenu(groups);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("Up " + std::to_string(press));
        ASSERT_TRUE(typeKey(QStringLiteral("Up")));
        ASSERT_TRUE(waitForEarlierXEvents());
        QCoreApplication::processEvents();
        const MenuItemPtr expected = menu->itemAt(std::size_t(groups - press));
        EXPECT_EQ(menu->highlightedItem(), expected);
        QAction* active = qmenu->activeAction();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(presenter.openRenderer()->itemForAction(active), expected);
        // Shown, in view, and the menu on the screen.
        EXPECT_TRUE(qmenu->isVisible());
        EXPECT_TRUE(qmenu->rect().contains(qmenu->actionGeometry(active)));
        EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));
    }
}

TEST_F(LongMenuTest, KeysThatMoveToNoRowBetweenTakeNoRowsIn) {
    const int groups = 1500;
    const MenuPtr menu = groupsMenu(groups);
    struct Case {
        const char* keys;
        // Whether the menu is closed by the last key.
        bool closes;
    };
    const std::vector<Case> cases = {
        {"End Escape", true},
        {"End Return", false},
        {"Up Return", false},
        {"End a b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QMenu* qmenu = open(menu);
        ASSERT_NE(qmenu, nullptr);
        QtMenuRenderer* renderer = presenter.openRenderer();
        const std::size_t made = renderer->madeRows();
        ASSERT_LT(made, std::size_t(groups) / 2);
        for (const QString& key : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
            ASSERT_TRUE(typeKey(key));
            ASSERT_TRUE(waitForEarlierXEvents());
        }
        if (c.closes) {
            EXPECT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
        }
        EXPECT_EQ(renderer->madeRows(), made);
        close();
    }
}

TEST_F(LongMenuTest, ARowTakenInWhileTheMenuIsOpenOpensItsOwnSubmenu) {
    const int groups = 1500;
    const MenuPtr menu = groupsMenu(groups);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    QtMenuRenderer* renderer = presenter.openRenderer();
    const std::size_t madeAtOpening = renderer->madeRows();
    // Paged down until the highlighted row is one the menu took in while open.
    ASSERT_TRUE(typeKey(QStringLiteral("Down")));
    std::size_t row = 0;
    const auto highlightedRow = [&] {
        for (std::size_t i = 0; i < menu->numberOfItems(); ++i)
            if (menu->itemAt(i) == menu->highlightedItem()) return i;
        return std::size_t(0);
    };
    for (int page = 0; page < 200 && (row = highlightedRow()) < madeAtOpening / 2 + 50; ++page) {
        ASSERT_TRUE(typeKey(QStringLiteral("Next")));
        ASSERT_TRUE(waitForEarlierXEvents());
        QCoreApplication::processEvents();
    }
    ASSERT_GE(row, madeAtOpening / 2 + 50);
    ASSERT_GT(renderer->madeRows(), madeAtOpening);
    ASSERT_LT(row, std::size_t(groups) - madeAtOpening / 2);
    QAction* active = qmenu->activeAction();
    ASSERT_NE(active, nullptr);

    // By key: Right opens the highlighted row's submenu.
    ASSERT_TRUE(typeKey(QStringLiteral("Right")));
    QMenu* submenu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (submenu = openSubmenuOf(active)) != nullptr; }));
    EXPECT_EQ(visibleTexts(submenu),
              QStringList{QString::fromStdString("Snippet of group " + std::to_string(row))});
    ASSERT_TRUE(typeKey(QStringLiteral("Left")));
    ASSERT_TRUE(waitUntil([&] { return openSubmenuOf(active) == nullptr; }));

    // By pointer: the row below it, hovered.
    const QList<QAction*> actions = qmenu->actions();
    QAction* below = actions[actions.indexOf(active) + 1];
    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, below)));
    ASSERT_TRUE(waitUntil([&] { return (submenu = openSubmenuOf(below)) != nullptr; }));
    EXPECT_EQ(visibleTexts(submenu),
              QStringList{QString::fromStdString("Snippet of group " + std::to_string(row + 1))});
}

// A library's menu under a hint row (disabled, without action: it only tells something) and a clip whose
// title is far wider than a third of the screen.
MenuPtr hintedGroupsMenu(const std::string& hint, int groups) {
    auto menu = groupsMenu(groups);
    auto hintRow = MenuItem::make(hint);
    hintRow->setEnabled(false);
    menu->insertItem(hintRow, 0);
    std::string clip = "A clip copied from a long document:";
    while (clip.size() < 300) clip += " and its words go on";
    menu->insertItem(MenuItem::make(clip, MenuAction::pasteRecentSnippet), 1);
    return menu;
}

TEST_F(LongMenuTest, TheHintIsShownWholeWhateverTheTitlesWereCutToBefore) {
    // The first hint leaves the long clip cut to its width; the next one is wider.
    const std::string first = "Hold Alt as you pick a clip to keep your clipboard as it was";
    const std::string wider = "Press Super+Shift+T to translate the selected text into the language you read";
    struct Case {
        const char* name;
        // Whether the hint changes while the menu shows (a settings change) or between two showings.
        bool whileOpen;
    };
    for (const Case& c : {Case{"rebuilt between showings", false}, Case{"rebuilt while shown", true}}) {
        SCOPED_TRACE(c.name);
        const MenuPtr menu = hintedGroupsMenu(first, 1500);
        QMenu* qmenu = open(menu);
        ASSERT_NE(qmenu, nullptr);
        const auto hintAction = [&] { return qmenu->actions().front(); };
        ASSERT_EQ(hintAction()->text().toStdString(), first);
        if (!c.whileOpen) close();
        menu->itemAt(0)->setTitle(wider);
        if (!c.whileOpen) {
            ASSERT_EQ(open(menu), qmenu);  // the same QMenu, kept for its next showing
        }
        EXPECT_TRUE(waitUntil([&] { return hintAction()->text().toStdString() == wider; }))
            << hintAction()->text().toStdString();
        // Room for it on its row, and the menu on the screen.
        EXPECT_GE(qmenu->actionGeometry(hintAction()).width(),
                  QFontMetrics(qmenu->font()).horizontalAdvance(QString::fromStdString(wider)));
        EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));
        // The clip is still cut.
        EXPECT_TRUE(qmenu->actions().at(1)->text().contains(QChar(0x2026)));
        close();
    }
}

}  // namespace long_menu_test
}  // namespace corvane::testing
