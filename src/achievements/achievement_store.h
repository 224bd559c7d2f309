// Usage counting for the achievements. Today the store accepts the usage the rest of the application
// reports and keeps none of it: it counts nothing and announces no unlock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/notification_center.h"
#include "platform/user_defaults.h"

namespace corvane {

inline constexpr const char* kAchievementUnlockedNotification = "corvane.achievementUnlocked";

class CorvaneAchievementStore {
  public:
    // The counters will live in `defaults`; unlocks are announced on `notifications` with this store
    // as their sender.
    CorvaneAchievementStore(UserDefaults& defaults, NotificationCenter& notifications)
        : defaults_(defaults), notifications_(notifications) {}

    // One recorded clip: its length in characters and its source application. Dropped today.
    void recordCapture(std::size_t length, const std::optional<std::string>& bundleIdentifier);
    // One new pin. Dropped today.
    void recordPin();

    // The sender identity its unlock notifications carry.
    const void* notificationSender() const { return this; }

  private:
    [[maybe_unused]] UserDefaults& defaults_;
    [[maybe_unused]] NotificationCenter& notifications_;
};

// Queues the celebration windows of new achievements, one at a time. Today it shows nothing.
class AchievementCelebrationPresenter {
  public:
    void enqueue(const std::string& achievementID);
};

}  // namespace corvane
