// Usage counting for the achievements. Today the store keeps the paste-side usage it is told in memory
// and judges nothing from it: it announces no unlock.
#pragma once

#include <cstddef>
#include <cstdint>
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

    // One paste that reached a window: its length in characters, whether it was plain text and whether
    // it carried formatting.
    void recordPaste(std::int64_t characters, bool plain, bool rich);
    void recordSmartFolderPaste();
    void recordTranslation();
    void recordAppendCopy();
    void recordSnippetCreated();

    // What has been reported so far; the achievements are not judged from it yet.
    struct RecordedUsage {
        std::int64_t pastes = 0;
        std::int64_t pastedCharacters = 0;
        std::int64_t plainPastes = 0;
        std::int64_t richPastes = 0;
        std::int64_t smartFolderPastes = 0;
        std::int64_t translations = 0;
        std::int64_t appendCopies = 0;
        std::int64_t snippetsCreated = 0;
        bool operator==(const RecordedUsage&) const = default;
    };
    const RecordedUsage& recordedUsage() const { return usage_; }

    // The sender identity its unlock notifications carry.
    const void* notificationSender() const { return this; }

  private:
    [[maybe_unused]] UserDefaults& defaults_;
    [[maybe_unused]] NotificationCenter& notifications_;
    RecordedUsage usage_;
};

// Queues the celebration windows of new achievements, one at a time. Today it shows nothing.
class AchievementCelebrationPresenter {
  public:
    void enqueue(const std::string& achievementID);
};

}  // namespace corvane
