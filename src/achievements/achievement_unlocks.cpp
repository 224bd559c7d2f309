/*
 * Reads an unlock back out of the store's notification and hands it to the celebrate callback. The
 * relay registers one observer filtered to the store as sender. Each matching notification is
 * parsed into a table row and a date, and the metric's current value is read from the store when
 * the celebration is made.
 */
#include "achievements/achievement_unlocks.h"

#include <any>
#include <string>

namespace corvane {

std::optional<AchievementUnlock> achievementUnlockFromNotification(const Notification& notification,
                                                                   Date now) {
    auto id = notification.userInfo.find("achievementID");
    if (id == notification.userInfo.end()) return std::nullopt;
    // A pointer any_cast gives null instead of throwing, so an identifier held as any other type
    // is dropped like a missing one.
    const auto* text = std::any_cast<std::string>(&id->second);
    if (text == nullptr) return std::nullopt;
    const auto* definition = CorvaneAchievementDefinition::find(*text);
    if (definition == nullptr) return std::nullopt;
    AchievementUnlock unlock{definition, now};
    if (auto at = notification.userInfo.find("unlockedAt"); at != notification.userInfo.end())
        if (const auto* date = std::any_cast<Date>(&at->second)) unlock.unlockedAt = *date;
    return unlock;
}

ObserverToken AchievementUnlockRelay::observeAchievementUnlocks() {
    auto alive = liveness_.weak();
    return notifications_.addObserver(kAchievementUnlockedNotification, store_.notificationSender(),
                                      [this, alive](const Notification& notification) {
                                          // The weak handle makes a notification that arrives
                                          // after the relay is destroyed do nothing.
                                          if (!alive.expired()) handleAchievementUnlocked(notification);
                                      });
}

void AchievementUnlockRelay::handleAchievementUnlocked(const Notification& notification) {
    if (auto unlock = achievementUnlockFromNotification(notification, loop_.now()))
        celebrate_(*unlock->definition, store_.currentValue(*unlock->definition), unlock->unlockedAt);
}

}  // namespace corvane
