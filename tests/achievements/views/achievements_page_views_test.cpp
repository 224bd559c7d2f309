// The achievements page laid out by Qt offscreen: its header, six statistics and 24 cards in table
// order, in-place updates, and the detail dialog a card opens.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <limits>
#include <set>

#include "../../support/accessible_tree.h"
#include "achievement_test_support.h"
#include "achievements/views/achievement_detail_view.h"
#include "app/settings_page_registry.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_user_defaults.h"
#include "settings/views/achievements_settings_page.h"
#include "texts/catalogue.h"
#include "views/views_fixture.h"

namespace corvane {
namespace {

using testing::row;

// Shows the page and runs the layout requests its showing posted, so that the geometry read next is the
// one drawn, with no wait of a guessed length.
void showLaidOut(QWidget& page) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

class PageViews : public AchievementViews {
  protected:
    std::unique_ptr<AchievementsSettingsPageView> makePage() {
        return std::make_unique<AchievementsSettingsPageView>(SettingsPageContext{}, store, loop,
                                                              AchievementShareActions{}, "en-US");
    }
    void seed(const CorvaneAchievementSnapshot& s) {
        const auto text = *s.encoded();
        defaults.set(CorvaneAchievementStore::defaultsKey(), Bytes(text.begin(), text.end()));
        store.~CorvaneAchievementStore();
        new (&store) CorvaneAchievementStore(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    }

    QtMainLoop loop;
    LoopNotificationCenter center{loop};
    SimUserDefaults defaults;
    CorvaneAchievementStore store{defaults, center, loop, DayKeyCalendar("en_US", "UTC")};
};

TEST_F(PageViews, AFreshPageShowsTodayWithSixStatisticsAnd24LockedCardsInTableOrder) {
    auto page = makePage();
    page->resize(760, 700);
    page->show();
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("0/24"));
    EXPECT_EQ(page->headerBar()->maximum(), 24);
    EXPECT_EQ(page->headerBar()->value(), 0);
    EXPECT_LE(page->headerBar()->maximumWidth(), 360);
    ASSERT_EQ(page->statisticValues().size(), 6u);
    const char* values[] = {"0", "0", "0", "0", "1", "0"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(page->statisticValues()[i]->text().toStdString(), values[i]) << i;
    const auto& all = CorvaneAchievementDefinition::all();
    ASSERT_EQ(page->cards().size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* card = page->cards()[i];
        EXPECT_EQ(&card->definition(), &all[i]);
        EXPECT_FALSE(card->isUnlocked());
        EXPECT_EQ(card->accessibleDescription().toStdString(), texts::achievementOpenDetails());
    }
    EXPECT_EQ(page->cards()[6]->progressText(), QStringLiteral("1 / 7"));  // three-day-table
    EXPECT_EQ(page->cards()[0]->progressText(), QStringLiteral("0 / 100"));
}

TEST_F(PageViews, TheHeaderIsOneRowOfArtworkTitlesWithTheBarAndTheCountAtTheRight) {
    auto page = makePage();
    page->resize(760, 700);
    showLaidOut(*page);
    auto* artwork = page->headerArtwork();
    auto* title = page->titleLabel();
    auto* bar = page->headerBar();
    auto* count = page->countLabel();
    EXPECT_EQ(artwork->size(), QSize(96, 78));
    EXPECT_EQ(title->text().toStdString(), texts::achievementsTitle());
    EXPECT_EQ(title->font().pixelSize(), 24);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    auto inPage = [&](QWidget* w) { return QRect(w->mapTo(page.get(), QPoint()), w->size()); };
    // The stack: title over the bar, both right of the artwork, the bar at most 360 wide.
    EXPECT_EQ(inPage(title).left(), inPage(artwork).right() + 1 + 16);
    EXPECT_EQ(inPage(bar).left(), inPage(title).left());
    EXPECT_GT(inPage(bar).top(), inPage(title).bottom());
    EXPECT_LE(bar->width(), 360);
    // The count on the same row, at the right edge of the content.
    EXPECT_GT(inPage(count).left(), inPage(bar).right() + 100) << "flexible space between them";
    EXPECT_LT(inPage(count).top(), inPage(artwork).bottom());
    EXPECT_GT(inPage(count).bottom(), inPage(artwork).top());
    EXPECT_NEAR(inPage(count).right(),
                page->width() - 24 - page->findChild<QScrollArea*>()->verticalScrollBar()->width(), 4);
}

TEST_F(PageViews, TwoCardsSitSideBySideAtATypicalWidth) {
    auto page = makePage();
    page->resize(640, 700);
    showLaidOut(*page);
    const auto* a = page->cards()[0];
    const auto* b = page->cards()[1];
    EXPECT_EQ(a->y(), b->y());
    EXPECT_GE(a->width(), 235);
    EXPECT_EQ(b->x() - (a->x() + a->width()), 12);
}

// Every statistic shows its whole value, however large: the cards sit six to a row while each has room
// for its value, else three to a row, and a value grown while shown moves them on the spot.
TEST_F(PageViews, AStatisticShowsItsWholeValueAndTheCardsMakeRoomForIt) {
    const auto valuesWhole = [](AchievementsSettingsPageView& page) {
        std::string cut;
        for (QLabel* value : page.statisticValues()) {
            const QWidget* card = value->parentWidget();
            const int right = value->mapTo(card, QPoint(value->width(), 0)).x();
            if (value->width() < value->fontMetrics().horizontalAdvance(value->text()) ||
                right > card->width() - 12)
                cut += value->text().toStdString() + " ";
        }
        return cut;
    };
    const auto rowsOf = [](AchievementsSettingsPageView& page) {
        std::set<int> rows;
        for (QLabel* value : page.statisticValues()) rows.insert(value->parentWidget()->y());
        return rows.size();
    };
    struct Case {
        const char* name;
        int width;
        std::int64_t characters;
        std::int64_t pastes;
        std::size_t rows;
    };
    const Case cases[] = {
        {"small figures at a typical width", 760, 420, 7, 1},
        {"150,000,500 characters at a typical width", 760, 150000500, 12345, 2},
        {"150,000,500 characters in a wide page", 1320, 150000500, 12345, 1},
        {"the most a count holds", 760, std::numeric_limits<std::int64_t>::max(), 12345, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed([&] {
            CorvaneAchievementSnapshot s;
            s.charactersPasted = c.characters;
            s.pastes = c.pastes;
            return s;
        }());
        auto page = makePage();
        page->resize(c.width, 700);
        showLaidOut(*page);
        EXPECT_EQ(valuesWhole(*page), "");
        EXPECT_EQ(rowsOf(*page), c.rows);
    }

    // Grown while shown: the page makes room at once.
    seed(CorvaneAchievementSnapshot{});
    auto page = makePage();
    page->resize(760, 700);
    showLaidOut(*page);
    ASSERT_EQ(rowsOf(*page), 1u);
    store.record([](CorvaneAchievementSnapshot& s) { s.charactersPasted = 150000500; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->refreshCount() > 0; }, 2000));
    EXPECT_EQ(page->statisticValues()[2]->text(), QStringLiteral("150,000,500"));
    // The layout requests the new value posted, each a level further up, run until the page is settled.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return rowsOf(*page) == 2u;
        },
        2000));
    EXPECT_EQ(valuesWhole(*page), "");
}

TEST_F(PageViews, SnapshotChangesUpdateTheShownWidgetsInPlace) {
    auto page = makePage();
    page->show();
    QLabel* clips = page->statisticValues()[0];
    auto* firstCard = page->cards()[1];  // little-stack
    store.record([](CorvaneAchievementSnapshot& s) { s.clipsCaptured = 250; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->refreshCount() > 0; }, 2000));
    EXPECT_EQ(page->statisticValues()[0], clips) << "the same widget";
    EXPECT_EQ(page->cards()[1], firstCard);
    EXPECT_EQ(clips->text(), QStringLiteral("250"));
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("1/24"));
    EXPECT_TRUE(firstCard->isUnlocked());
    EXPECT_EQ(firstCard->progressText(), QStringLiteral("250 / 250"));

    // A burst of records is one refresh per frame, not one per record.
    const int before = page->refreshCount();
    for (int i = 0; i < 100; ++i) store.recordPin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->refreshCount() > before; }, 2000));
    QTest::qWait(50);
    EXPECT_LE(page->refreshCount() - before, 2);
    EXPECT_EQ(page->cards()[3]->progressText(), QStringLiteral("25 / 25"));
}

TEST_F(PageViews, ReturnOnACardOpensItsDetailAndEscapeClosesIt) {
    CorvaneAchievementSnapshot s;
    s.pastes = 5;
    s.unlockedAt["regular"] = Date::fromSecondsSinceReferenceDate(787000000);
    seed(s);
    auto page = makePage();
    page->resize(640, 700);
    page->show();
    auto* card = page->cards()[8];  // regular: stamped but below its target
    ASSERT_EQ(card->definition().id, "regular");
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_NE(page->detailDialog(), nullptr);
    EXPECT_EQ(page->model().selectedAchievement(), row("regular"));
    EXPECT_EQ(page->detailDialog()->size(), QSize(520, 570));
    EXPECT_EQ(page->detailDialog()->windowModality(), Qt::WindowModal);
    auto* view = page->detailView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->headerLabel()->text().toStdString(), texts::achievementsTierMedium());
    EXPECT_NE(view->dateLabel(), nullptr) << "the stamp is passed without the target test";
    EXPECT_EQ(view->shareButton(), nullptr);
    EXPECT_EQ(view->confettiView(), nullptr);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->detailDialog() == nullptr; }, 2000));
    EXPECT_FALSE(page->model().selectedAchievement());

    // Space and a click open it too; closing the dialog another way clears the selection as well.
    page->cards()[0]->setFocus();
    QTest::keyClick(page->cards()[0], Qt::Key_Space);
    ASSERT_NE(page->detailDialog(), nullptr);
    page->detailDialog()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->detailDialog() == nullptr; }, 2000));
    EXPECT_FALSE(page->model().selectedAchievement());
    QTest::mouseClick(page->cards()[2], Qt::LeftButton);
    ASSERT_NE(page->detailDialog(), nullptr);
    EXPECT_EQ(page->model().selectedAchievement(), row("one-line-chef"));
    // Dropping the page with the dialog open takes the dialog with it, and a later change of the store
    // reaches nothing freed.
    QPointer<QDialog> dialog = page->detailDialog();
    page.reset();
    EXPECT_TRUE(dialog.isNull());
    int published = 0;
    store.addSnapshotObserver([&](const CorvaneAchievementSnapshot&) { ++published; });
    store.record([](CorvaneAchievementSnapshot& s) { s.pastes = 6; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return published > 0; }, 2000));
    EXPECT_EQ(store.snapshot().pastes, 6);
}

TEST_F(PageViews, AnOpenDetailFollowsTheStoreAsThePageDoes) {
    CorvaneAchievementSnapshot s;
    s.clipsCaptured = 253;
    seed(s);
    auto page = makePage();
    page->show();
    const auto& collector = row("collector");
    page->openDetails(collector);
    QDialog* dialog = page->detailDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(page->detailView()->progressLabel()->text(), QStringLiteral("253 / 25,000"));

    // 254 in the store: the open detail shows it, in the same dialog.
    store.record([](CorvaneAchievementSnapshot& s) { s.clipsCaptured = 254; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->detailView()->model().currentValue() == 254; }, 2000));
    EXPECT_EQ(page->detailDialog(), dialog);
    EXPECT_EQ(page->detailView()->progressLabel()->text(), QStringLiteral("254 / 25,000"));
    int views = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        views += dynamic_cast<AchievementDetailView*>(child) != nullptr;
    EXPECT_EQ(views, 1) << "the new view in the old one's place";
    QTest::keyClick(page->detailView(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->detailDialog() == nullptr; }, 2000));
}

TEST_F(PageViews, EachBuildAndShowingRecordsTheEmptyChange) {
    int published = 0;
    store.addSnapshotObserver([&](const CorvaneAchievementSnapshot&) { ++published; });
    for (int i = 0; i < 2; ++i) {
        auto page = makePage();
        page->show();
        page->hide();
        page->show();
    }
    EXPECT_EQ(published, 2);
}

TEST_F(PageViews, TheRegistryBuildsTheAchievementsPageFromItsDependencies) {
    SettingsPageRegistry empty;
    registerSettingsPages(empty, SettingsPageDependencies{});
    EXPECT_EQ(empty.builder(SettingsPageKind::achievements), nullptr);

    SettingsPageRegistry registry;
    SettingsPageDependencies dependencies;
    dependencies.achievementStore = &store;
    dependencies.mainLoop = &loop;
    registerSettingsPages(registry, dependencies);
    const auto* builder = registry.builder(SettingsPageKind::achievements);
    ASSERT_NE(builder, nullptr);
    SettingsPageContext context;
    context.heroIconSet = HeroIconSetOption::classic;
    std::unique_ptr<SettingsPage> page((*builder)(context));
    auto* achievements = dynamic_cast<AchievementsSettingsPageView*>(page.get());
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->cards().size(), 24u);
}

// A card is read as the button it is, by its achievement's name; in five columns a name too long for
// its card ends in an ellipsis inside the card, and the whole name stays its tool tip.
TEST_F(PageViews, CardsAreButtonsAndALongNameEndsInAnEllipsisInFiveColumns) {
    auto page = makePage();
    page->resize(1320, 700);
    page->show();
    QApplication::processEvents();
    std::string faults;
    for (const auto& fault : testing::accessibilityFaults(page.get())) faults += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults;

    const AchievementBadgeCard* longest = nullptr;
    for (const AchievementBadgeCard* card : page->cards()) {
        const auto entry = testing::accessibleEntry(const_cast<AchievementBadgeCard*>(card));
        EXPECT_EQ(entry.role, QAccessible::Button) << card->definition().id;
        EXPECT_EQ(entry.name.toStdString(), card->definition().name);
        if (card->definition().name == texts::achievementMillionCharacters()) longest = card;
    }
    ASSERT_NE(longest, nullptr);
    // Five columns: the first five cards side by side on one row.
    EXPECT_EQ(page->cards()[4]->y(), page->cards()[0]->y());
    EXPECT_GT(page->cards()[4]->x(), page->cards()[3]->x());
    QLabel* name = longest->nameLabel();
    const QString full = QString::fromStdString(texts::achievementMillionCharacters());
    ASSERT_LT(name->width(), name->fontMetrics().horizontalAdvance(full)) << "the case needs a name too long";
    EXPECT_LE(name->geometry().right(), longest->width() - 13);
    EXPECT_EQ(name->toolTip(), full);
    EXPECT_EQ(testing::accessibleEntry(name).name, full);
}

}  // namespace
}  // namespace corvane
