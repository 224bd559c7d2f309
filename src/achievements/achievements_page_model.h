// Everything the achievements settings page shows, without a display: the header count, the six usage
// statistics, one card per achievement in table order, the achievement whose detail is open and the
// grid's columns. It follows the store and tells its view at most once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_appearance.h"
#include "achievements/achievement_definition.h"
#include "achievements/achievement_progress.h"
#include "achievements/achievement_store.h"
#include "base/liveness.h"
#include "platform/main_loop.h"

namespace corvane {

// Adaptive grid columns: as many as the width allows, each at least `minimumWidth`, `spacing` apart.
struct AchievementGridColumns {
    double minimumWidth = 235;
    double spacing = 12;

    // At least one column, however narrow the width.
    int count(double width) const;
    // The width of each of `count(width)` columns sharing `width`.
    double columnWidth(double width) const;
};

// The six statistics' grid: six columns when each card has room there to show its value whole, else
// three, two or one to a row (so that no row is left half full), `spacing` apart.
struct StatisticGridColumns {
    static constexpr int kCards = 6;
    double minimumWidth = 100;
    double spacing = 10;

    // The most columns at which a card of `width / columns` is at least `cardWidth` (and the minimum)
    // wide; one however narrow the width.
    int count(double width, double cardWidth) const;
};

class AchievementsPageModel {
  public:
    struct Statistic {
        std::string symbol;
        std::string label;
        std::string value;  // locale-grouped
        bool operator==(const Statistic&) const = default;
    };

    struct Card {
        const CorvaneAchievementDefinition* definition = nullptr;
        bool isUnlocked = false;
        AchievementProgress progress;
        bool operator==(const Card&) const = default;
    };

    // What the detail sheet of one achievement is built from: its stamp is passed as stored, without
    // the target test (the sheet shows a stamp below the target as locked with its date).
    struct DetailRequest {
        CorvaneAchievementDefinition definition;
        std::int64_t currentValue = 0;
        std::optional<Date> unlockedAt;
        bool operator==(const DetailRequest&) const = default;
    };

    static constexpr double kUpdateInterval = 1.0 / 60.0;

    // `localeID` writes the numbers (empty: the process's locale).
    AchievementsPageModel(CorvaneAchievementStore& store, MainLoop& loop, std::string localeID = {});
    ~AchievementsPageModel();
    AchievementsPageModel(const AchievementsPageModel&) = delete;
    AchievementsPageModel& operator=(const AchievementsPageModel&) = delete;

    // Each showing of the page records an empty change: the day counts as active and every achievement
    // already reached gets its stamp.
    void pageDidShow();

    // Runs after snapshot changes, at most once per `kUpdateInterval`, never while no change is waiting.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    const CorvaneAchievementStore& store() const { return store_; }
    int unlockedCount() const { return store_.unlockedCount(); }
    int total() const { return static_cast<int>(CorvaneAchievementDefinition::all().size()); }
    std::string countText() const;
    std::vector<Statistic> statistics() const;
    Card card(const CorvaneAchievementDefinition& definition) const;
    // The rows of one tier in table order.
    static std::vector<const CorvaneAchievementDefinition*> definitions(CorvaneAchievementTier tier);

    const AchievementGridColumns& columns() const { return columns_; }
    const StatisticGridColumns& statisticColumns() const { return statisticColumns_; }

    // The achievement whose detail sheet is open.
    const std::optional<CorvaneAchievementDefinition>& selectedAchievement() const { return selected_; }
    void select(const CorvaneAchievementDefinition& definition) { selected_ = definition; }
    void clearSelection() { selected_.reset(); }
    DetailRequest detailRequest(const CorvaneAchievementDefinition& definition) const;

  private:
    void snapshotChanged();

    CorvaneAchievementStore& store_;
    MainLoop& loop_;
    std::string localeID_;
    AchievementGridColumns columns_;
    StatisticGridColumns statisticColumns_;
    std::optional<CorvaneAchievementDefinition> selected_;
    std::function<void()> onChange_;
    ObserverToken observer_;
    WorkItemPtr pendingUpdate_;
    Liveness liveness_;
};

}  // namespace corvane
