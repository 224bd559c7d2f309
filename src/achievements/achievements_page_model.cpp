/*
 * Derives the page's figures from the store each time they are asked for, and turns snapshot
 * changes into one deferred onChange call. The constructor subscribes to the store. Each change
 * posts at most one pending work item on the loop. The destructor unsubscribes and cancels that
 * item, so no callback outlives the model.
 */
#include "achievements/achievements_page_model.h"

#include <algorithm>
#include <cmath>

#include "texts/catalogue.h"

namespace corvane {

int AchievementGridColumns::count(double width) const {
    // The negated test also sends NaN to one column. Example: with minimum 235 and spacing 12,
    // width 500 passes 247 and gives floor(512 / 247) = 2 columns.
    if (!(width > minimumWidth + spacing)) return 1;
    return std::max(1, static_cast<int>(std::floor((width + spacing) / (minimumWidth + spacing))));
}

double AchievementGridColumns::columnWidth(double width) const {
    const int columns = count(width);
    // Width 500 with 2 columns gives (500 - 12) / 2 = 244. With one column a negative width is
    // clamped to 0.
    return std::max(0.0, (width - spacing * (columns - 1)) / columns);
}

int StatisticGridColumns::count(double width, double cardWidth) const {
    const double needed = std::max(minimumWidth, cardWidth);
    // Tries 6, 3 and 2 columns and takes the first whose share after the gaps reaches the needed
    // width. Example: width 500, spacing 10, card 120: six gives 75, three gives 160, so the
    // result is 3.
    for (int columns : {kCards, kCards / 2, kCards / 3})
        if ((width - spacing * (columns - 1)) / columns >= needed) return columns;
    return 1;
}

AchievementsPageModel::AchievementsPageModel(CorvaneAchievementStore& store, MainLoop& loop,
                                             std::string localeID)
    : store_(store), loop_(loop), localeID_(std::move(localeID)) {
    // The weak handle ignores a callback that reaches a model already being destroyed.
    observer_ =
        store_.addSnapshotObserver([this, alive = liveness_.weak()](const CorvaneAchievementSnapshot&) {
            if (!alive.expired()) snapshotChanged();
        });
}

AchievementsPageModel::~AchievementsPageModel() {
    store_.removeSnapshotObserver(observer_);
    if (pendingUpdate_) pendingUpdate_->cancel();
}

void AchievementsPageModel::pageDidShow() {
    store_.record();
}

void AchievementsPageModel::snapshotChanged() {
    // Many records in one frame (a burst of captures) redraw the page once.
    if (pendingUpdate_ && !pendingUpdate_->isCancelled()) return;
    // A posted item that is still live will read the newest snapshot when it fires, so a new item
    // is posted only when none is waiting.
    pendingUpdate_ = loop_.postAfter(kUpdateInterval, [this, alive = liveness_.weak()] {
        if (alive.expired()) return;
        // Clearing the handle before onChange runs lets a change reported during that call
        // schedule the next update.
        pendingUpdate_.reset();
        if (onChange_) onChange_();
    });
}

std::string AchievementsPageModel::countText() const {
    return texts::unlockedCountFormat(unlockedCount(), total());
}

std::vector<AchievementsPageModel::Statistic> AchievementsPageModel::statistics() const {
    const auto& s = store_.snapshot();
    auto value = [this](std::int64_t v) { return formatGroupedInteger(v, localeID_); };
    return {
        {"square.stack.3d.up", texts::statisticsClips(), value(s.clipsCaptured)},
        {"doc.on.clipboard", texts::statisticsPastes(), value(s.pastes)},
        {"textformat", texts::statisticsCharacters(), value(s.charactersPasted)},
        {"text.append", texts::statisticsAppendCopies(), value(s.appendCopies)},
        {"calendar", texts::statisticsActiveDays(), value(static_cast<std::int64_t>(s.activeDayKeys.size()))},
        {"square.grid.3x3", texts::statisticsSourceApps(),
         value(static_cast<std::int64_t>(s.sourceBundleIDs.size()))},
    };
}

AchievementsPageModel::Card AchievementsPageModel::card(
    const CorvaneAchievementDefinition& definition) const {
    // isUnlocked also tests the target, unlike detailRequest, which passes the raw stamp.
    return {&definition, store_.isUnlocked(definition),
            achievementProgress(store_.currentValue(definition), definition.target, localeID_)};
}

std::vector<const CorvaneAchievementDefinition*> AchievementsPageModel::definitions(
    CorvaneAchievementTier tier) {
    std::vector<const CorvaneAchievementDefinition*> rows;
    for (const auto& definition : CorvaneAchievementDefinition::all())
        if (definition.tier == tier) rows.push_back(&definition);
    return rows;
}

AchievementsPageModel::DetailRequest AchievementsPageModel::detailRequest(
    const CorvaneAchievementDefinition& definition) const {
    DetailRequest request{definition, store_.currentValue(definition), std::nullopt};
    const auto& stamps = store_.snapshot().unlockedAt;
    // The stamp is copied whenever one exists, even when the value has since fallen below the
    // target.
    if (auto it = stamps.find(definition.id); it != stamps.end()) request.unlockedAt = it->second;
    return request;
}

}  // namespace corvane
