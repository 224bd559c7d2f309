// The vocabulary of the achievements: the three tiers, the ten usage metrics and the fixed table of 24
// achievements that the store checks in order and the pages list in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class CorvaneAchievementTier { quick, medium, legendary };

inline constexpr CorvaneAchievementTier kAllAchievementTiers[] = {
    CorvaneAchievementTier::quick, CorvaneAchievementTier::medium, CorvaneAchievementTier::legendary};

std::string_view rawValue(CorvaneAchievementTier tier);
// Exact, case-sensitive: "Quick" gives nothing.
std::optional<CorvaneAchievementTier> achievementTierFromRawValue(std::string_view raw);
// The tier's name as the pages show it.
const std::string& localizedName(CorvaneAchievementTier tier);

// Which value of a usage snapshot an achievement is measured by. Deliberately not iterable.
enum class CorvaneAchievementMetric {
    clipsCaptured,
    pastes,
    charactersPasted,
    appendCopies,
    translations,
    snippetsCreated,
    pins,
    activeDays,
    sourceApps,
    smartFolderPastes,
};

std::string_view rawValue(CorvaneAchievementMetric metric);
// Exact: the snapshot key "activeDayKeys" is not a metric.
std::optional<CorvaneAchievementMetric> achievementMetricFromRawValue(std::string_view raw);

struct CorvaneAchievementDefinition {
    std::string id;  // lower-case slug; the key of the unlock stamp and of the unlock notification
    CorvaneAchievementTier tier;
    CorvaneAchievementMetric metric;
    std::int64_t target;  // reached when the metric's value is at least this
    std::string name;
    std::string summary;
    std::string symbol;

    bool operator==(const CorvaneAchievementDefinition&) const = default;

    // The table in its fixed order, built on first use (texts looked up then) and kept for the process.
    // Safe when first asked from several threads.
    static const std::vector<CorvaneAchievementDefinition>& all();
    // The row with this id; nullptr when the table has none.
    static const CorvaneAchievementDefinition* find(std::string_view id);
};

}  // namespace corvane
