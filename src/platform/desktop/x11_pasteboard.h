// The general pasteboard on X11: the CLIPBOARD selection, read with deadlines and served by a thread of
// our own, with a change count of our own that rises on every owner change, every write we make, and
// every new copy an owner takes without claiming the selection again (found by looking at its content
// after a copy chord pressed, or a pointer button let go, in its windows: see X11ContentLooks).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/x11_content_looks.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/pending_pasteboard_item.h"

namespace corvane {

class X11ClipboardReader;
class X11SelectionOwner;
class X11ChangeWatcher;

// X11 has a single selection, so the pasteboard holds at most one item, carrying every type the owner
// offers (of a picture offered in several encodings, one: see targetsWithOneImage). Writing several
// items therefore merges them into one: the first item's pairs come first and a later item only adds
// the types not present yet.
//
// Thread safety: the count, the reads, snapshot() and the writes may be called from any thread (the
// announcement handler is set on the main loop). Reads of another client's selection go over a
// connection of their own, one at a time; changeCount() never waits for them, nor for another client,
// except for at most 20 ms while an owner still sends pieces to a read that was given up.
class X11Pasteboard : public Pasteboard {
  public:
    struct Timeouts {
        // Everything one call of items(), string() or isConcealed() waits for the owner; a snapshot
        // takes its own deadline.
        std::chrono::milliseconds perRead{2000};
        // A look at the content of an owner that may have taken a copy without claiming the clipboard,
        // and the start's baseline: as the capture reads an owner's copy, at the owner's pace up to the
        // largest clip, for that read is the one the change's readers get.
        SnapshotDeadlines look{std::chrono::milliseconds(10000), std::chrono::milliseconds(10000),
                               std::chrono::milliseconds(60000), false};
    };

    X11Pasteboard();
    explicit X11Pasteboard(Timeouts timeouts);
    // Announces changes: the handler set with setChangeAnnouncementHandler runs on `loop`.
    explicit X11Pasteboard(MainLoop& loop);
    X11Pasteboard(MainLoop& loop, Timeouts timeouts);
    ~X11Pasteboard() override;

    // Whether the X server could be reached; without it the pasteboard is empty and refuses writes.
    bool isConnected() const;

    std::int64_t changeCount() override;
    std::int64_t settledChangeCount() override;
    // Every type, also of a copy marked secret (the paste engine puts such a copy back as it was,
    // marking included); empty when the read failed.
    std::vector<PasteboardItem> items() override;
    // The plain text, also of a copy marked secret; nothing when the read failed.
    std::optional<std::string> string() override;
    // True also when the owner did not say in time what it offers: unknown content is treated as secret.
    bool isConcealed() override;
    // The count is compared once every change the server made before the read is counted.
    std::optional<std::string> stringOfChange(std::int64_t changeCount) override;
    std::optional<PasteboardSnapshot> snapshot(SnapshotDeadlines deadlines,
                                               SnapshotFailure* failure = nullptr) override;
    std::optional<PasteboardSnapshot> contentSnapshot(std::chrono::milliseconds deadline) override;
    void endReads() override;

    std::int64_t clearContents() override;
    PasteboardWriteResult writeItems(const std::vector<PasteboardItem>& items) override;
    PasteboardWriteResult writeString(const SharedText& text) override;
    // Other clients' requests for its types wait on the serving thread, which goes on answering the rest.
    PasteboardWriteResult writePendingItem(std::shared_ptr<PendingPasteboardItem> item) override;
    bool setChangeAnnouncementHandler(std::function<void()> handler) override;
    // Called on the watcher's thread (or the thread that looks at the content after a copy input); true
    // while the watcher runs (set the announcement handler first).
    bool setImmediateChangeHandler(std::function<void()> handler) override;
    // Counted by the selection owner on its serving thread; our own reads are left out.
    std::optional<std::uint64_t> servedDataRequestCount() override;
    // Serves the kept copy itself from the moment its owner's window or connection is gone.
    void keepCopyWhenOwnerLeaves(std::int64_t changeCount, std::vector<PasteboardItem> items) override;
    std::optional<std::uint64_t> bytesReceivedOfChange(std::int64_t changeCount) override;
    // Only snapshots go on beside: a read for a paste or a menu is given up as before.
    std::vector<PasteboardSnapshot> readsEndedBeside(std::chrono::milliseconds budget,
                                                     bool& goingOn) override;

  private:
    using Pairs = std::vector<std::pair<std::string, SharedBytes>>;
    using Deadline = std::chrono::steady_clock::time_point;
    // When each step of one read gives up on the owner (SnapshotDeadlines made absolute).
    struct ReadDeadlines {
        Deadline types;
        std::chrono::milliseconds stall;
        Deadline transfer;
        bool mayContinueBeside = false;
        static ReadDeadlines within(Deadline deadline);
    };

    // What one read of the selection takes. Secrecy is judged in every kind, from the same TARGETS list.
    enum class Reading {
        snapshot,   // the content unless it is marked secret
        content,    // the content, secret or not
        plainText,  // the plain text only, secret or not
        secrecy,    // only whether the content is marked secret
    };

    // Why nothing came goes to `failure`. With `onlyChange`, a read that finds a newer change gives
    // nothing and asks no owner. The first whole read of a change is what a later look at the content
    // compares with, and a look's read given to a change's readers (see LookedContent) answers them
    // without waiting for the reader; a `fresh` read (a look's own) asks the owner all the same.
    std::optional<PasteboardSnapshot> read(ReadDeadlines deadlines, Reading reading, SnapshotFailure& failure,
                                           std::optional<std::int64_t> onlyChange = std::nullopt,
                                           bool fresh = false);
    std::optional<PasteboardSnapshot> read(ReadDeadlines deadlines, Reading reading) {
        SnapshotFailure failure = SnapshotFailure::typesNotListed;
        return read(deadlines, reading, failure);
    }
    std::optional<PasteboardSnapshot> readOtherOwner(const ReadDeadlines& deadlines, Reading reading,
                                                     std::int64_t changeCount, SnapshotFailure& failure);
    bool unchangedSince(unsigned long ownerWindow, std::int64_t changeCount);
    // The answer a look's read of the current change gives to a read of `reading` (under mutex_).
    std::optional<PasteboardSnapshot> answerFromLook(Reading reading);

    // Runs the announcement handlers as for an owner change: the immediate one on the calling thread.
    void announceChange();
    // On the looks' thread: reads the owner's copy again while no owner change came since the input
    // (`mark`); a copy that differs from what was read of that change is counted as a new change. True
    // when it was, when an owner change came (the input's copy was then announced as such), or when the
    // read failed (logged with its reason).
    bool lookForCopyWithoutClaim(const X11ContentLooks::Mark& mark);
    // On the looks' thread, before any look: reads the content there is at the start, which the first
    // look compares with.
    void readBaseline();
    ReadDeadlines lookDeadlines() const;

    PasteboardWriteResult publish(Pairs pairs, const std::vector<PromisedPasteboardData>& promised = {},
                                  std::shared_ptr<PendingPasteboardItem> pending = nullptr);
    // Our own content as a read of `reading` gives it, into `snap` (under mutex_).
    PasteboardSnapshot ownContent(PasteboardSnapshot snap, Reading reading) const;
    void absorbOwnerChanges(bool roundTrip);
    // Claims the clipboard with the kept copy, unless another client claimed it after `claimedAt` (the
    // server time of the claim whose owner left); false when it is not claimed.
    bool takeOverKeptCopy(unsigned long claimedAt);

    Timeouts timeouts_;
    // Guards the count, our own content, the owner and the connection that follows owner changes. Held
    // only across calls the X server answers by itself, never while another client is waited for.
    std::mutex mutex_;
    std::unique_ptr<X11ClipboardReader> changes_;  // owner() and takeOwnerChanges() only
    // One read of another client's selection at a time; a caller waits for it no longer than its deadline.
    std::timed_mutex readMutex_;
    std::unique_ptr<X11ClipboardReader> reader_;  // conversions only
    // Snapshots whose transfer of `target` goes on beside the next reads (under readMutex_): what was
    // read before it, to be completed with its data.
    struct ReadBeside {
        std::uint64_t transfer = 0;
        std::string target;
        std::string pasteboardType;
        PasteboardSnapshot snap;
    };
    std::vector<ReadBeside> readsBeside_;
    // The change the read under way began with (set by the reading thread, under readMutex_).
    std::atomic<std::int64_t> readingChange_{0};
    // What the owners of the latest changes read have sent so far, by change (under progressMutex_).
    static constexpr std::size_t kChangesReceivedKept = 16;
    std::mutex progressMutex_;
    std::map<std::int64_t, std::uint64_t> received_;
    std::unique_ptr<X11SelectionOwner> owner_;
    MainLoop* loop_ = nullptr;
    // Read and run on the main loop only; the watcher's thread reaches it by posting there.
    std::function<void()> announcementHandler_;
    // Run on the watcher's thread, under its own lock, so that clearing it waits for a call under way.
    std::mutex immediateMutex_;
    std::function<void()> immediateHandler_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::unique_ptr<X11ChangeWatcher> watcher_;
    std::int64_t changeCount_ = 0;
    // The recorded copy to serve once its owner leaves, and the change it belongs to (under mutex_).
    struct KeptCopy {
        std::int64_t changeCount = 0;
        Pairs pairs;
    };
    std::optional<KeptCopy> keptCopy_;
    // Owner changes still to come from the server that our own writes caused.
    int pendingOwnClaims_ = 0;
    // What we last wrote, answered from memory while we own the selection; with an item still being made,
    // that item's data once it has come.
    Pairs ownPairs_;
    std::shared_ptr<PendingPasteboardItem> ownPending_;
    // What the looks compare with, and the look's reads given to a change's readers (under mutex_).
    LookedContent looked_;
    // Reads waiting for the reader: a look gives way to them while they have a look's read to take.
    // Counted under mutex_, as a read finds no look's read in memory.
    std::atomic<int> readsWaiting_{0};
    // The owner changes the watcher has taken, in the server's order with the copy input.
    std::atomic<std::uint64_t> ownerNotices_{0};
    // Its own thread and lock; started and stopped with the watcher, after it starts and before it stops.
    std::unique_ptr<X11ContentLooks> looks_;
};

}  // namespace corvane
