/*
 * Checks the achievement table and the names of its tiers and metrics. The table test compares
 * every row with a literal list in order, builds each row's text keys from its id and checks them
 * against the text catalogue, and counts the ids and the rows per tier. The thread test requires
 * concurrent first calls to all() to return one address. The vocabulary test requires exact,
 * case-sensitive conversions between raw strings and values in both directions.
 */
#include "achievements/achievement_definition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <map>
#include <set>

#include "texts/lookup.h"

namespace corvane {
namespace {

// Turns a hyphenated id into key form: each hyphen is dropped and the next character is
// upper-cased, so "first-serving" becomes "firstServing". A trailing hyphen is dropped and
// upper-cases nothing.
std::string camelCased(const std::string& slug) {
    std::string out;
    bool upper = false;
    for (char c : slug) {
        if (c == '-') {
            upper = true;
        } else {
            // The cast to unsigned char keeps toupper defined for bytes above 127, which would be
            // negative as plain char.
            out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
            upper = false;
        }
    }
    return out;
}

TEST(AchievementTable, RowsInOrderWithTheirTiersMetricsTargetsAndSymbols) {
    using T = CorvaneAchievementTier;
    using M = CorvaneAchievementMetric;
    struct Row {
        const char* id;
        T tier;
        M metric;
        std::int64_t target;
        const char* symbol;
    };
    // Rows are compared by index, so the table and this list must keep the same order.
    const Row expected[] = {
        {"first-serving", T::quick, M::pastes, 100, "fork.knife"},
        {"little-stack", T::quick, M::clipsCaptured, 250, "square.stack.3d.up.fill"},
        {"one-line-chef", T::quick, M::appendCopies, 50, "text.append"},
        {"bookmark", T::quick, M::pins, 25, "pin.fill"},
        {"polyglot-starter", T::quick, M::translations, 100, "character.bubble.fill"},
        {"snippet-starter", T::quick, M::snippetsCreated, 20, "tray.full.fill"},
        {"three-day-table", T::quick, M::activeDays, 7, "calendar.badge.checkmark"},
        {"first-route", T::quick, M::sourceApps, 12, "point.topleft.down.to.point.bottomright.curvepath"},
        {"regular", T::medium, M::pastes, 5000, "repeat.circle.fill"},
        {"collector", T::medium, M::clipsCaptured, 25000, "archivebox.fill"},
        {"app-hopper", T::medium, M::sourceApps, 75, "square.grid.3x3.fill"},
        {"smart-sorter", T::medium, M::smartFolderPastes, 2500, "wand.and.stars"},
        {"week-together", T::medium, M::activeDays, 90, "calendar.badge.checkmark"},
        {"fluent", T::medium, M::translations, 2500, "globe"},
        {"snippet-library", T::medium, M::snippetsCreated, 500, "books.vertical.fill"},
        {"line-assembler", T::medium, M::appendCopies, 1000, "link"},
        {"paste-legend", T::legendary, M::pastes, 100000, "bolt.fill"},
        {"million-characters", T::legendary, M::charactersPasted, 100000000, "textformat.123"},
        {"archive-keeper", T::legendary, M::clipsCaptured, 500000, "externaldrive.fill"},
        {"master-tailor", T::legendary, M::appendCopies, 25000, "scissors"},
        {"old-friend", T::legendary, M::activeDays, 1000, "heart.fill"},
        {"pin-constellation", T::legendary, M::pins, 10000, "pin.circle.fill"},
        {"folder-oracle", T::legendary, M::smartFolderPastes, 50000, "sparkles.rectangle.stack.fill"},
        {"babel-tower", T::legendary, M::translations, 50000, "character.book.closed.fill"},
    };
    const auto& table = CorvaneAchievementDefinition::all();
    // ASSERT rather than EXPECT, so the indexing into expected below cannot run past its end.
    ASSERT_EQ(table.size(), std::size(expected));
    std::set<std::string> ids;
    std::map<T, int> perTier;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, expected[i].id);
        EXPECT_EQ(row.tier, expected[i].tier);
        EXPECT_EQ(row.metric, expected[i].metric);
        EXPECT_EQ(row.target, expected[i].target);
        EXPECT_EQ(row.symbol, expected[i].symbol);
        // For example, "achievement.firstServing"; the summary key adds ".summary".
        const std::string nameKey = "achievement." + camelCased(row.id);
        EXPECT_EQ(row.name, texts::lookUpText(nameKey));
        EXPECT_EQ(row.summary, texts::lookUpText(nameKey + ".summary"));
        // The test treats a lookup that returns its own key as a missing catalogue entry.
        EXPECT_NE(row.name, nameKey) << "the catalogue lacks " << nameKey;
        EXPECT_NE(row.summary, nameKey + ".summary");
        ids.insert(row.id);
        ++perTier[row.tier];
    }
    // The set has as many entries as there are rows, which proves the ids are unique.
    EXPECT_EQ(ids.size(), 24u);
    EXPECT_EQ(perTier[T::quick], 8);
    EXPECT_EQ(perTier[T::medium], 8);
    EXPECT_EQ(perTier[T::legendary], 8);
    // The targets that the ids do not suggest.
    EXPECT_EQ(CorvaneAchievementDefinition::find("three-day-table")->target, 7);
    EXPECT_EQ(CorvaneAchievementDefinition::find("week-together")->target, 90);
    EXPECT_EQ(CorvaneAchievementDefinition::find("million-characters")->target, 100000000);
    // find returns a pointer, and an unknown id gives null.
    EXPECT_EQ(CorvaneAchievementDefinition::find("no-such-thing"), nullptr);
}

// Eight tasks with std::launch::async each run on their own thread and may race on the first call.
// Equal addresses show that every caller got the same table object.
TEST(AchievementTable, FirstUseFromSeveralThreadsGivesTheOneTable) {
    std::vector<std::future<const void*>> askers;
    for (int i = 0; i < 8; ++i)
        askers.push_back(std::async(std::launch::async, [] {
            return static_cast<const void*>(&CorvaneAchievementDefinition::all());
        }));
    // get() blocks until that task has finished.
    const void* first = askers.front().get();
    for (std::size_t i = 1; i < askers.size(); ++i) EXPECT_EQ(askers[i].get(), first);
}

TEST(AchievementVocabulary, RawValueConversionsAreExact) {
    struct Case {
        const char* raw;
        std::optional<CorvaneAchievementTier> tier;
        std::optional<CorvaneAchievementMetric> metric;
    };
    // Case matters ("Quick", "Pastes"), the empty string is rejected, and the snapshot's field
    // names "activeDayKeys" and "sourceBundleIDs" are not metric names. Each raw string maps to at
    // most one tier or metric.
    const Case cases[] = {
        {"quick", CorvaneAchievementTier::quick, std::nullopt},
        {"medium", CorvaneAchievementTier::medium, std::nullopt},
        {"legendary", CorvaneAchievementTier::legendary, std::nullopt},
        {"Quick", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"activeDays", std::nullopt, CorvaneAchievementMetric::activeDays},
        {"activeDayKeys", std::nullopt, std::nullopt},
        {"sourceApps", std::nullopt, CorvaneAchievementMetric::sourceApps},
        {"sourceBundleIDs", std::nullopt, std::nullopt},
        {"smartFolderPastes", std::nullopt, CorvaneAchievementMetric::smartFolderPastes},
        {"Pastes", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(achievementTierFromRawValue(c.raw), c.tier);
        EXPECT_EQ(achievementMetricFromRawValue(c.raw), c.metric);
        // The round trip back to a string is checked only for accepted values.
        if (c.tier) {
            EXPECT_EQ(rawValue(*c.tier), c.raw);
        }
        if (c.metric) {
            EXPECT_EQ(rawValue(*c.metric), c.raw);
        }
    }
    EXPECT_EQ(localizedName(CorvaneAchievementTier::legendary),
              texts::lookUpText("achievements.tier.legendary"));
}

}  // namespace
}  // namespace corvane
