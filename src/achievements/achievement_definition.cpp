/*
 * Maps tiers and metrics to and from their raw spellings, names the tiers through the text
 * catalogue, and holds the fixed table of 24 achievement definitions. The table is built inside
 * all() and handed out by reference, so find(), the store and the pages all walk the same rows in
 * the same order. The pointers that find() returns point into that table and stay valid for the
 * process. Tier names and achievement texts are looked up when first asked for, not at program
 * start.
 */
#include "achievements/achievement_definition.h"

#include "texts/catalogue.h"

namespace corvane {
namespace {

// Indexed by the metric's enumerator value, so its order must match the declaration of
// CorvaneAchievementMetric exactly. clipsCaptured is 0 and reads "clipsCaptured";
// smartFolderPastes is 9 and reads "smartFolderPastes". A new metric needs its spelling added here
// at the same position.
constexpr std::string_view kMetricRawValues[] = {
    "clipsCaptured",   "pastes", "charactersPasted", "appendCopies", "translations",
    "snippetsCreated", "pins",   "activeDays",       "sourceApps",   "smartFolderPastes",
};

}  // namespace

// The switch covers the three declared tiers. The trailing return is reached only by a value
// outside them that was cast into the enum, which then reads as "quick".
std::string_view rawValue(CorvaneAchievementTier tier) {
    switch (tier) {
        case CorvaneAchievementTier::quick:
            return "quick";
        case CorvaneAchievementTier::medium:
            return "medium";
        case CorvaneAchievementTier::legendary:
            return "legendary";
    }
    return "quick";
}

// Compares each tier's spelling in turn, byte for byte. "medium" gives medium; "Medium" or "
// medium" give nothing.
std::optional<CorvaneAchievementTier> achievementTierFromRawValue(std::string_view raw) {
    for (auto tier : kAllAchievementTiers)
        if (rawValue(tier) == raw) return tier;
    return std::nullopt;
}

// Same fallback as rawValue: a value outside the three tiers gets the quick tier's name.
const std::string& localizedName(CorvaneAchievementTier tier) {
    switch (tier) {
        case CorvaneAchievementTier::quick:
            return texts::achievementsTierQuick();
        case CorvaneAchievementTier::medium:
            return texts::achievementsTierMedium();
        case CorvaneAchievementTier::legendary:
            return texts::achievementsTierLegendary();
    }
    return texts::achievementsTierQuick();
}

// No range check: the enumerator's value indexes the array directly, so only the ten declared
// metrics are valid inputs.
std::string_view rawValue(CorvaneAchievementMetric metric) {
    return kMetricRawValues[static_cast<std::size_t>(metric)];
}

// Scans the ten spellings and casts the matching position back to the enumerator. This relies on
// the same ordering as rawValue, so the two directions stay inverse to each other.
std::optional<CorvaneAchievementMetric> achievementMetricFromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < std::size(kMetricRawValues); ++i)
        if (kMetricRawValues[i] == raw) return static_cast<CorvaneAchievementMetric>(i);
    return std::nullopt;
}

// Each row gives id, tier, metric, target, name, summary and symbol, in the field order of
// CorvaneAchievementDefinition. Each id appears once, because the store keys its unlock stamps by
// id. Row order also decides announcement order. For example, one record call that takes pastes
// from 99 to 100 stamps only "first-serving"; "regular" waits for 5000.
const std::vector<CorvaneAchievementDefinition>& CorvaneAchievementDefinition::all() {
    using T = CorvaneAchievementTier;
    using M = CorvaneAchievementMetric;
    // A function-local static: built once, and concurrent first callers wait for that one build.
    static const std::vector<CorvaneAchievementDefinition> table = {
        {"first-serving", T::quick, M::pastes, 100, texts::achievementFirstServing(),
         texts::achievementFirstServingSummary(), "fork.knife"},
        {"little-stack", T::quick, M::clipsCaptured, 250, texts::achievementLittleStack(),
         texts::achievementLittleStackSummary(), "square.stack.3d.up.fill"},
        {"one-line-chef", T::quick, M::appendCopies, 50, texts::achievementOneLineChef(),
         texts::achievementOneLineChefSummary(), "text.append"},
        {"bookmark", T::quick, M::pins, 25, texts::achievementBookmark(), texts::achievementBookmarkSummary(),
         "pin.fill"},
        {"polyglot-starter", T::quick, M::translations, 100, texts::achievementPolyglotStarter(),
         texts::achievementPolyglotStarterSummary(), "character.bubble.fill"},
        {"snippet-starter", T::quick, M::snippetsCreated, 20, texts::achievementSnippetStarter(),
         texts::achievementSnippetStarterSummary(), "tray.full.fill"},
        {"three-day-table", T::quick, M::activeDays, 7, texts::achievementThreeDayTable(),
         texts::achievementThreeDayTableSummary(), "calendar.badge.checkmark"},
        {"first-route", T::quick, M::sourceApps, 12, texts::achievementFirstRoute(),
         texts::achievementFirstRouteSummary(), "point.topleft.down.to.point.bottomright.curvepath"},
        {"regular", T::medium, M::pastes, 5000, texts::achievementRegular(),
         texts::achievementRegularSummary(), "repeat.circle.fill"},
        {"collector", T::medium, M::clipsCaptured, 25000, texts::achievementCollector(),
         texts::achievementCollectorSummary(), "archivebox.fill"},
        {"app-hopper", T::medium, M::sourceApps, 75, texts::achievementAppHopper(),
         texts::achievementAppHopperSummary(), "square.grid.3x3.fill"},
        {"smart-sorter", T::medium, M::smartFolderPastes, 2500, texts::achievementSmartSorter(),
         texts::achievementSmartSorterSummary(), "wand.and.stars"},
        {"week-together", T::medium, M::activeDays, 90, texts::achievementWeekTogether(),
         texts::achievementWeekTogetherSummary(), "calendar.badge.checkmark"},
        {"fluent", T::medium, M::translations, 2500, texts::achievementFluent(),
         texts::achievementFluentSummary(), "globe"},
        {"snippet-library", T::medium, M::snippetsCreated, 500, texts::achievementSnippetLibrary(),
         texts::achievementSnippetLibrarySummary(), "books.vertical.fill"},
        {"line-assembler", T::medium, M::appendCopies, 1000, texts::achievementLineAssembler(),
         texts::achievementLineAssemblerSummary(), "link"},
        {"paste-legend", T::legendary, M::pastes, 100000, texts::achievementPasteLegend(),
         texts::achievementPasteLegendSummary(), "bolt.fill"},
        {"million-characters", T::legendary, M::charactersPasted, 100000000,
         texts::achievementMillionCharacters(), texts::achievementMillionCharactersSummary(),
         "textformat.123"},
        {"archive-keeper", T::legendary, M::clipsCaptured, 500000, texts::achievementArchiveKeeper(),
         texts::achievementArchiveKeeperSummary(), "externaldrive.fill"},
        {"master-tailor", T::legendary, M::appendCopies, 25000, texts::achievementMasterTailor(),
         texts::achievementMasterTailorSummary(), "scissors"},
        {"old-friend", T::legendary, M::activeDays, 1000, texts::achievementOldFriend(),
         texts::achievementOldFriendSummary(), "heart.fill"},
        {"pin-constellation", T::legendary, M::pins, 10000, texts::achievementPinConstellation(),
         texts::achievementPinConstellationSummary(), "pin.circle.fill"},
        {"folder-oracle", T::legendary, M::smartFolderPastes, 50000, texts::achievementFolderOracle(),
         texts::achievementFolderOracleSummary(), "sparkles.rectangle.stack.fill"},
        {"babel-tower", T::legendary, M::translations, 50000, texts::achievementBabelTower(),
         texts::achievementBabelTowerSummary(), "character.book.closed.fill"},
    };
    return table;
}

// Linear scan of the 24 rows; the first row with the id wins. The returned address is inside the
// static table, so a caller may keep it.
const CorvaneAchievementDefinition* CorvaneAchievementDefinition::find(std::string_view id) {
    for (const auto& definition : all())
        if (definition.id == id) return &definition;
    return nullptr;
}

}  // namespace corvane
