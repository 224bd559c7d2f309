// Turns each achievement unlock announced by the achievement store into a queued celebration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "achievements/achievement_definition.h"
#include "achievements/achievement_store.h"
#include "base/dates.h"
#include "base/liveness.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace corvane {

struct AchievementUnlock {
    const CorvaneAchievementDefinition* definition;  // a row of the table
    Date unlockedAt;

    bool operator==(const AchievementUnlock&) const = default;
};

// The unlock a notification announces: the table row of its "achievementID" text and its "unlockedAt"
// date (`now` when that is missing or not a date). Nothing without a text identifier the table has.
std::optional<AchievementUnlock> achievementUnlockFromNotification(const Notification& notification,
                                                                   Date now);

class AchievementUnlockRelay {
  public:
    using Celebrate = std::function<void(const CorvaneAchievementDefinition& definition,
                                         std::int64_t currentValue, Date unlockedAt)>;

    // Only `store`'s unlocks count; `celebrate` queues the celebration of one unlock with the store's
    // current value of the achievement's metric.
    AchievementUnlockRelay(NotificationCenter& notifications, MainLoop& loop,
                           const CorvaneAchievementStore& store, Celebrate celebrate)
        : notifications_(notifications), loop_(loop), store_(store), celebrate_(std::move(celebrate)) {}

    // Registers the observer of the store's unlock notifications; the caller removes it with the token.
    ObserverToken observeAchievementUnlocks();
    // Celebrates the notification's unlock; a notification without a usable identifier is ignored.
    void handleAchievementUnlocked(const Notification& notification);

  private:
    NotificationCenter& notifications_;
    MainLoop& loop_;
    const CorvaneAchievementStore& store_;
    Celebrate celebrate_;
    Liveness liveness_;
};

}  // namespace corvane
