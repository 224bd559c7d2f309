// The pin operations on clips: pinning and unpinning in the history or a smart folder, timed pins, and
// a clip's pin badge. The pins live in the PinStore; the clips are reached through the history's
// PinnableHistory face. The menu rows that ask for a pin name their clip in their own identifiers, which
// the menus read (parsePinIdentifier), never the pins.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "clips/clip_model.h"
#include "history/pin_store.h"
#include "platform/main_loop.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

// What the pin operations need of the clip history.
class PinnableHistory {
  public:
    virtual ~PinnableHistory() = default;
    virtual const std::vector<RecentClipboardEntry>& recentClipboard() const = 0;
    // The clip in the main history, or null.
    virtual RecentClipboardEntry* findInHistory(const Uuid& id) = 0;
    // The clip in the folder's list, or nothing.
    virtual std::optional<RecentClipboardEntry> findInSmartFolder(const Uuid& id,
                                                                  SmartFolderKind kind) const = 0;
    // Adds the clip at the end of the main history.
    virtual void appendToHistory(const RecentClipboardEntry& entry) = 0;
    // A clip the rows list while the history loads, which joins the history only once the load ends; null
    // for any other clip.
    virtual RecentClipboardEntry* findListedWhileLoading(const Uuid& id) = 0;
    // Runs `then` as soon as that clip is in the history (the load ended and recorded it).
    virtual void whenInHistory(const Uuid& id, std::function<void()> then) = 0;
    virtual std::string storageKey(const RecentClipboardEntry& entry) const = 0;
    // Whether the clip's storage key is one of `keys`, without copying the key (a text clip's key is its
    // whole text).
    virtual bool storageKeyIn(const RecentClipboardEntry& entry, const StorageKeySet& keys) const = 0;
    virtual void enforceHistoryLimit() = 0;
    virtual void scheduleHistoryPersist() = 0;
};

class ClipPins {
  public:
    static constexpr double kPinHour = 3600;
    static constexpr double kPinDay = 86400;

    // `recordPin` counts one new pin for the achievements.
    ClipPins(MainLoop& loop, PinStore& pins, PinnableHistory& history, std::function<void()> recordPin);

    void togglePin(const Uuid& id, std::optional<SmartFolderKind> kind);
    void pinForDuration(const Uuid& id, std::optional<SmartFolderKind> kind, double seconds);
    PinBadge pinBadgeState(const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) const;

  private:
    // The clip's pin in the main history: for good (`pin`) or none.
    void pinInHistory(const Uuid& id, bool pin);
    void pinUntil(const Uuid& id, std::optional<SmartFolderKind> kind, Date end);
    // A folder pin's clip: the history's copy first, else the folder's.
    std::optional<RecentClipboardEntry> findForFolderPin(const Uuid& id, SmartFolderKind kind);
    // A clip pinned in a folder stays in the history, where the limit keeps it.
    void appendIfMissing(const RecentClipboardEntry& entry);

    MainLoop& loop_;
    PinStore& pins_;
    PinnableHistory& history_;
    std::function<void()> recordPin_;
};

}  // namespace corvane
