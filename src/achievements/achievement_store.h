// The one place where usage is counted: applies each reported change to the usage snapshot, marks the
// day active, stamps the achievements now reached, saves the snapshot and announces each new unlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_definition.h"
#include "achievements/achievement_snapshot.h"
#include "achievements/day_key.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"

namespace corvane {

inline constexpr const char* kAchievementUnlockedNotification = "corvane.achievementUnlocked";

class CorvaneAchievementStore {
  public:
    using Change = std::function<void(CorvaneAchievementSnapshot&)>;
    using SnapshotObserver = std::function<void(const CorvaneAchievementSnapshot&)>;

    // Reads the stored snapshot from `defaults` (the zero snapshot when there is none or it does not
    // decode); the clock is `loop`'s, days are counted in `calendar`. Unlocks are announced on
    // `notifications` with this store as their sender.
    CorvaneAchievementStore(UserDefaults& defaults, NotificationCenter& notifications, MainLoop& loop,
                            DayKeyCalendar calendar = DayKeyCalendar());

    const CorvaneAchievementSnapshot& snapshot() const { return snapshot_; }
    static const char* defaultsKey();

    // Applies `change` to a copy, adds today's day key, stamps every table row now reached (each with a
    // fresh moment), publishes the copy to the snapshot observers once, saves it and posts one
    // "corvane.achievementUnlocked" per new stamp in table order. Main thread only.
    void record(const Change& change);
    // No change: still marks today active, saves and publishes.
    void record() { record(Change{}); }

    // The value of the definition's metric in the current snapshot.
    std::int64_t currentValue(const CorvaneAchievementDefinition& definition) const;
    // Stamped and still at or above the target.
    bool isUnlocked(const CorvaneAchievementDefinition& definition) const;
    int unlockedCount() const;
    std::string dayKey(Date moment) const { return calendar_.dayKey(moment); }

    // One recorded clip: its length in characters and its source application (WM_CLASS on X11).
    void recordCapture(std::size_t length, const std::optional<std::string>& bundleIdentifier);
    // One paste of `characters` characters (a negative count adds none); `plain` when it went as a plain
    // string, `rich` when the clip's captured items (or an image) were written.
    void recordPaste(std::int64_t characters, bool plain, bool rich);
    void recordAppendCopy();
    void recordTranslation();
    void recordSnippetCreated();
    void recordPin();
    void recordSmartFolderPaste();
    void recordMenuOpen();

    // Views follow the snapshot: `observer` runs after each record with the new value.
    ObserverToken addSnapshotObserver(SnapshotObserver observer);
    void removeSnapshotObserver(ObserverToken token);

    // The sender identity its unlock notifications carry.
    const void* notificationSender() const { return this; }

  private:
    void keepUnreadableValueAside();

    UserDefaults& defaults_;
    NotificationCenter& notifications_;
    MainLoop& loop_;
    DayKeyCalendar calendar_;
    CorvaneAchievementSnapshot snapshot_;
    // The stored value that did not decode, until it has been kept aside.
    std::optional<DefaultsValue> unreadable_;
    std::vector<std::pair<ObserverToken, SnapshotObserver>> observers_;
    ObserverToken nextObserverToken_ = 1;
};

}  // namespace corvane
