/*
 * Tests the achievements page model against a real store on a simulated loop: what a showing
 * records and stamps, the statistic and card texts, tier grouping, selection, and how store
 * changes reach the view. The fixture can seed the stored snapshot before it makes the store. It
 * collects the identifiers of the unlock notifications that store posts. The two grid-column tests
 * stand alone and check how many columns a given width allows.
 */
#include "achievements/achievements_page_model.h"

#include <gtest/gtest.h>

#include "achievement_test_support.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::bytesOf;
using testing::row;

class PageModelFixture : public ::testing::Test {
  protected:
    // Writes the encoded snapshot under the store's defaults key; tests call it before makeStore
    // so that the new store starts from that snapshot.
    void seed(const CorvaneAchievementSnapshot& s) {
        defaults.set(CorvaneAchievementStore::defaultsKey(), bytesOf(*s.encoded()));
    }
    CorvaneAchievementStore& makeStore() {
        store.emplace(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
        // Keeps the posted identifiers in order, so a test can compare them with the unlocks a
        // showing should cause.
        unlocks = center.addObserver(
            kAchievementUnlockedNotification, store->notificationSender(), [this](const Notification& n) {
                posted.push_back(std::any_cast<std::string>(n.userInfo.at("achievementID")));
            });
        return *store;
    }
    void TearDown() override {
        // The observer exists only if makeStore ran.
        if (unlocks) center.removeObserver(*unlocks);
    }

    // Declared before center, which is built from it.
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    SimUserDefaults defaults;
    std::optional<CorvaneAchievementStore> store;
    std::optional<ObserverToken> unlocks;
    std::vector<std::string> posted;
};

// Each showing is expected to save even with nothing to change: two pages give two snapshot
// callbacks, and the snapshot is then present in defaults.
TEST_F(PageModelFixture, EveryShowingRecordsTheEmptyChange) {
    auto& s = makeStore();
    int saves = 0;
    s.addSnapshotObserver([&](const CorvaneAchievementSnapshot&) { ++saves; });
    {
        AchievementsPageModel page(s, loop, "en-US");
        page.pageDidShow();
    }
    {
        AchievementsPageModel page(s, loop, "en-US");
        page.pageDidShow();
    }
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(defaults.optionalData(CorvaneAchievementStore::defaultsKey()).has_value());
}

// A showing counts today as an active day, so the activeDays statistic (index 4) and every
// activeDays card read 1 while all else reads 0. Progress text is the value, a slash and the
// target grouped for en-US, as in old-friend's 1 / 1,000.
TEST_F(PageModelFixture, AFreshSnapshotShowsTodayAndEveryCardLocked) {
    AchievementsPageModel page(makeStore(), loop, "en-US");
    page.pageDidShow();
    EXPECT_EQ(page.countText(), "0/24");
    EXPECT_EQ(page.unlockedCount(), 0);
    const auto stats = page.statistics();
    ASSERT_EQ(stats.size(), 6u);
    const std::vector<std::string> symbols = {"square.stack.3d.up", "doc.on.clipboard", "textformat",
                                              "text.append",        "calendar",         "square.grid.3x3"};
    const std::vector<std::string> labels = {texts::statisticsClips(),      texts::statisticsPastes(),
                                             texts::statisticsCharacters(), texts::statisticsAppendCopies(),
                                             texts::statisticsActiveDays(), texts::statisticsSourceApps()};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(stats[i].symbol, symbols[i]);
        EXPECT_EQ(stats[i].label, labels[i]);
        EXPECT_EQ(stats[i].value, i == 4 ? "1" : "0");
    }
    std::size_t cards = 0;
    for (auto tier : kAllAchievementTiers) {
        for (const auto* d : AchievementsPageModel::definitions(tier)) {
            ++cards;
            const auto card = page.card(*d);
            EXPECT_FALSE(card.isUnlocked) << d->id;
            const std::string shown = d->metric == CorvaneAchievementMetric::activeDays ? "1" : "0";
            EXPECT_EQ(card.progress.text, shown + " / " + formatGroupedInteger(d->target, "en-US")) << d->id;
        }
    }
    EXPECT_EQ(cards, 24u);
    EXPECT_EQ(page.card(row("old-friend")).progress.text, "1 / 1,000");
}

TEST_F(PageModelFixture, TierRowsKeepTableOrder) {
    const auto& all = CorvaneAchievementDefinition::all();
    std::vector<const CorvaneAchievementDefinition*> joined;
    for (auto tier : kAllAchievementTiers) {
        auto rows = AchievementsPageModel::definitions(tier);
        EXPECT_EQ(rows.size(), 8u);
        for (const auto* r : rows) EXPECT_EQ(r->tier, tier);
        joined.insert(joined.end(), rows.begin(), rows.end());
    }
    // Joining the tiers' rows in tier order gives back the table pointer for pointer, so the table
    // is grouped by tier and each tier keeps table order.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(joined[i], &all[i]);
}

// 300 clips pass little-stack's target with no stamp, so the count stays 0/24 until the showing
// stamps it and posts its unlock.
TEST_F(PageModelFixture, AReachedButUnstampedRowIsStampedByTheShowingAndCounted) {
    CorvaneAchievementSnapshot s;
    s.clipsCaptured = 300;
    s.pastes = 5;
    s.unlockedAt["regular"] = Date::fromSecondsSinceReferenceDate(700000000);  // stamped, value below
    seed(s);
    AchievementsPageModel page(makeStore(), loop, "en-US");
    EXPECT_EQ(page.countText(), "0/24");
    page.pageDidShow();
    // The unlock notification reaches the fixture's observer only when the loop runs.
    loop.runPending();
    EXPECT_EQ(posted, std::vector<std::string>{"little-stack"});
    EXPECT_EQ(page.countText(), "1/24");
    EXPECT_TRUE(page.card(row("little-stack")).isUnlocked);
    // Progress is shown at the target, 250 / 250 with fraction 1.0, though the count is 300.
    EXPECT_EQ(page.card(row("little-stack")).progress.text, "250 / 250");
    EXPECT_EQ(page.card(row("little-stack")).progress.fraction, 1.0);

    // Stamped below its target: locked, not counted, yet the sheet gets the stamp.
    EXPECT_FALSE(page.card(row("regular")).isUnlocked);
    // The detail request carries the live value and any stamp, whether or not the card counts;
    // bookmark, never stamped, gets none.
    const auto request = page.detailRequest(row("regular"));
    EXPECT_EQ(request.currentValue, 5);
    EXPECT_EQ(request.unlockedAt, Date::fromSecondsSinceReferenceDate(700000000));
    EXPECT_EQ(page.detailRequest(row("bookmark")).unlockedAt, std::nullopt);
}

TEST_F(PageModelFixture, LargeNumbersAreGrouped) {
    CorvaneAchievementSnapshot s;
    s.charactersPasted = 100000000;
    // Three source identifiers show as 3, and 100000000 characters read 100,000,000 in the
    // statistic and on both sides of the card's progress.
    s.sourceBundleIDs = {"a", "b", "c"};
    seed(s);
    AchievementsPageModel page(makeStore(), loop, "en-US");
    EXPECT_EQ(page.statistics()[2].value, "100,000,000");
    EXPECT_EQ(page.statistics()[5].value, "3");
    EXPECT_EQ(page.card(row("million-characters")).progress.text, "100,000,000 / 100,000,000");
}

TEST_F(PageModelFixture, SelectionOpensAndClearsTheSheet) {
    AchievementsPageModel page(makeStore(), loop, "en-US");
    EXPECT_FALSE(page.selectedAchievement());
    page.select(row("bookmark"));
    EXPECT_EQ(page.selectedAchievement(), row("bookmark"));
    page.clearSelection();
    EXPECT_FALSE(page.selectedAchievement());
}

// A hundred records 0.01 s apart, plus 0.1 s to settle, may reach the view at most 61 times, so
// changes are expected to be coalesced; the clip statistic still ends at the last value, 100.
TEST_F(PageModelFixture, SnapshotChangesReachTheViewOncePerFrame) {
    auto& s = makeStore();
    AchievementsPageModel page(s, loop, "en-US");
    int updates = 0;
    page.setOnChange([&] { ++updates; });
    // 100 records a second for one second.
    for (int i = 0; i < 100; ++i) {
        s.recordCapture(5, "app");
        loop.advance(0.01);
    }
    loop.advance(0.1);
    EXPECT_GT(updates, 0);
    EXPECT_LE(updates, 61);
    EXPECT_EQ(page.statistics()[0].value, "100");
    const int before = updates;
    loop.advance(1);
    EXPECT_EQ(updates, before) << "nothing without a change";
}

// The page is destroyed while its update for the first recordPin is still pending, and that update
// must not call the closure.
TEST_F(PageModelFixture, APageGoneBeforeItsUpdateRunsNothing) {
    auto& s = makeStore();
    int updates = 0;
    {
        AchievementsPageModel page(s, loop, "en-US");
        page.setOnChange([&] { ++updates; });
        s.recordPin();
    }
    loop.advance(1);
    EXPECT_EQ(updates, 0);
    s.recordPin();  // the observer is gone too
    loop.advance(1);
    EXPECT_EQ(updates, 0);
}

// Widths under 235, zero and negative still give one column; 482 is the least width for two and
// 729 for three, so the gaps between columns count as well.
TEST(AchievementGridColumns, AsManyColumnsOfAtLeast235AsTheWidthAllows) {
    const AchievementGridColumns columns;
    const struct {
        double width;
        int count;
    } cases[] = {{0, 1}, {100, 1}, {235, 1}, {481, 1}, {482, 2}, {600, 2}, {729, 3}, {1000, 4}, {-5, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(columns.count(c.width), c.count) << c.width;
        // Below 235 even one column cannot reach the minimum, so column width is checked only from
        // there.
        if (c.width >= 235) {
            EXPECT_GE(columns.columnWidth(c.width), 235) << c.width;
        }
    }
}

// Six statistics in a row while each card has room for its value, else three, two or one to a row: never
// a row left half full, never a card narrower than its widest value or than 100.
TEST(StatisticGridColumns, SixThreeTwoOrOneToARowAsTheWidestValueNeeds) {
    const StatisticGridColumns columns;
    const struct {
        const char* name;
        double width;
        double cardWidth;
        int count;
    } cases[] = {
        {"small values at a typical width", 760, 60, 6},
        {"small values at the least width for six", 650, 60, 6},
        {"small values just too narrow for six", 649, 60, 3},
        {"a long value at a typical width", 760, 160, 3},
        {"a long value where six just fit", 1010, 160, 6},
        {"a long value in a narrow page", 400, 160, 2},
        {"a long value in a narrower page", 300, 160, 1},
        {"no width", 0, 60, 1},
        {"a negative width", -5, 60, 1},
    };
    // 650 is the least width for six small cards and 1010 for six of 160, while 649 drops to
    // three; 400 and 300 show that two and one are chosen when three no longer fit.
    for (const auto& c : cases) {
        const int count = columns.count(c.width, c.cardWidth);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(StatisticGridColumns::kCards % count, 0) << c.name;
        if (count > 1) {
            EXPECT_GE((c.width - columns.spacing * (count - 1)) / count, std::max(100.0, c.cardWidth))
                << c.name;
        }
    }
}

}  // namespace
}  // namespace corvane
