// Usage counting for the achievements. Until achievements are built, the store only receives the
// changes that the rest of the application reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace corvane {

inline constexpr const char* kAchievementUnlockedNotification = "corvane.achievementUnlocked";

class CorvaneAchievementStore {
public:
    static CorvaneAchievementStore& shared();

    // One recorded clip: its length in characters and its source application.
    void recordCapture(std::size_t length, const std::optional<std::string>& bundleIdentifier);
    // One new pin.
    void recordPin();
};

// Queues the celebration windows of new achievements, one at a time.
class AchievementCelebrationPresenter {
public:
    void enqueue(const std::string& achievementID);
};

}  // namespace corvane
