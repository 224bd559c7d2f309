// The looks at the clipboard's content that find a copy its owner took without claiming the selection
// again: after a copy chord or a button let go in the owner's windows, a few looks follow (see
// ContentProbeSchedule), on a thread of their own that sleeps while none is due; what they compare with
// is LookedContent's. Before any look, that
// thread reads the content once as the start's baseline, so that a copy taken by an application that
// owned the clipboard before this process started is told apart from what it held then.
//
// Lock rules: the schedule, the mark and the stop are guarded by this class's own lock, which is never
// held while the look or the baseline runs, so those may take the pasteboard's locks and wait for owners.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/sha256.h"
#include "platform/copy_chord_probe.h"
#include "platform/pasteboard.h"

namespace corvane {

// What the looks compare the clipboard's content with: the first whole read of its current change, by
// whichever reader made it, kept as a digest of each item's types (their sizes and SHA-256 digests, so
// that an owner cannot shape a copy that passes for the one before); and the look's own read of a change,
// given to the readers of that change so that its owner is not asked twice. That is a change a look
// counted (a copy taken without claiming the clipboard), or one whose first whole read was a look's (no
// other read of it had finished). Not thread-safe: the pasteboard keeps it under its own lock.
class LookedContent {
  public:
    // The window of the selection's owner.
    using Owner = unsigned long;

    // What is compared of one type's data.
    struct TypeDigest {
        std::string type;
        std::size_t size = 0;
        Sha256Digest sha{};
        bool operator==(const TypeDigest&) const = default;
    };
    struct ItemDigest {
        std::vector<TypeDigest> types;
        std::vector<std::string> promisedTypes;
        bool operator==(const ItemDigest&) const = default;
    };
    // The digest of a whole read: one per item, none of a secret copy (its data was never read). It
    // reads every byte, so the pasteboard makes it outside its lock.
    using ReadDigest = std::vector<ItemDigest>;
    static ReadDigest digestOf(const PasteboardSnapshot& snap);

    // Whether a whole read of change `changeCount` would be its first (kept to compare with): none of it,
    // nor of a newer change, is kept.
    bool wantsFirstRead(std::int64_t changeCount) const;
    // A whole read of change `snap.changeCount` from `owner`, kept when it is the first of that change:
    // of a secret copy only that it is secret, of one read for its plain text alone (`textOnly`) only
    // that text is compared. A look's read (`byLook`) that is the first is given to the change's readers
    // as well. `digest` is digestOf(snap); without it, it is made here.
    void readWhole(const PasteboardSnapshot& snap, Owner owner, bool textOnly, bool byLook,
                   std::optional<ReadDigest> digest = std::nullopt);
    // Whether a look's whole read of change `snap.changeCount` from `owner` holds another copy than the
    // first read of that change. Without a first read of it from that owner, nothing tells: the look's
    // read is kept as that change's first read, and compared with next time.
    bool isNewCopy(const PasteboardSnapshot& snap, Owner owner,
                   std::optional<ReadDigest> digest = std::nullopt);
    // The look's read of a new copy, counted as change `snap.changeCount`: its first read, and what its
    // readers are given.
    void newCopyCounted(PasteboardSnapshot snap, Owner owner,
                        std::optional<ReadDigest> digest = std::nullopt);
    // The look's read given to the readers of change `changeCount`; nothing when there is none, or once
    // the clipboard moved on to another change.
    const PasteboardSnapshot* lookedRead(std::int64_t changeCount);

  private:
    struct SeenCopy {
        std::int64_t changeCount = 0;
        Owner owner = 0;
        bool concealed = false;
        ReadDigest items;
        // Read for its plain text alone: only that is compared.
        bool textOnly = false;
        bool isSameCopy(bool otherConcealed, const ReadDigest& other) const;
    };
    bool hasFirstRead(std::int64_t changeCount, Owner owner) const;

    std::optional<SeenCopy> seen_;
    std::optional<PasteboardSnapshot> looked_;
};

class X11ContentLooks {
  public:
    // What the pasteboard knew when the input came: its count and the owner changes taken by then.
    struct Mark {
        std::int64_t changeCount = 0;
        std::uint64_t ownerNotices = 0;
    };
    // `look` runs on the looks' thread for each look due; true ends the looks of that input (a copy was
    // found, or a look cannot find one). `baseline` runs there once, before any look.
    X11ContentLooks(std::function<bool(const Mark&)> look, std::function<void()> baseline);
    ~X11ContentLooks();  // stops
    X11ContentLooks(const X11ContentLooks&) = delete;
    X11ContentLooks& operator=(const X11ContentLooks&) = delete;

    // Starts the thread (reading the baseline first) unless it runs; stop() joins it, after a look or the
    // baseline under way, and forgets the looks due.
    void start();
    void stop();
    // From any thread: input that may have made a copy came; the looks start again from now.
    void copyInputCame(Mark mark);

  private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::function<bool(const Mark&)> look_;
    std::function<void()> baseline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    ContentProbeSchedule schedule_;
    Mark mark_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace corvane
