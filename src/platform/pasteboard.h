// The general pasteboard (the desktop clipboard): a change count, items of typed data, a plain string.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/shared_bytes.h"

namespace corvane {

class PendingPasteboardItem;

// Pasteboard type identifiers as the system stores them.
namespace PasteboardType {
inline constexpr const char* String = "public.utf8-plain-text";
inline constexpr const char* Png = "public.png";
inline constexpr const char* Tiff = "public.tiff";
inline constexpr const char* Jpeg = "public.jpeg";
inline constexpr const char* Html = "public.html";
inline constexpr const char* Rtf = "public.rtf";
// Rich text with attachments, a bundle that no Linux application offers.
inline constexpr const char* Rtfd = "com.apple.flat-rtfd";
inline constexpr const char* Webp = "org.webmproject.webp";
// Marks a copy that a password manager asked clipboard tools not to keep.
inline constexpr const char* Concealed = "org.nspasteboard.ConcealedType";
}  // namespace PasteboardType

// The MIME type that carries each pasteboard type on the desktop's clipboard.
struct PasteboardTypeMimeType {
    std::string_view pasteboardType;
    std::string_view mimeType;
};
inline constexpr std::array<PasteboardTypeMimeType, 8> kPasteboardTypeMimeTypes{{
    {PasteboardType::String, "text/plain;charset=utf-8"},
    {PasteboardType::Png, "image/png"},
    {PasteboardType::Tiff, "image/tiff"},
    {PasteboardType::Jpeg, "image/jpeg"},
    {PasteboardType::Html, "text/html"},
    {PasteboardType::Rtf, "text/rtf"},
    {PasteboardType::Webp, "image/webp"},
    {PasteboardType::Concealed, "application/x-nspasteboard-concealed-type"},
}};

// The MIME type of a pasteboard type; a type without one (a MIME type already, or one no desktop
// program offers) as it is. This is how a log line names a type: a user of this desktop knows
// "text/plain;charset=utf-8", not the identifier a clip stores.
inline std::string mimeTypeForPasteboardType(std::string_view type) {
    for (const auto& pair : kPasteboardTypeMimeTypes)
        if (type == pair.pasteboardType) return std::string(pair.mimeType);
    return std::string(type);
}

// The largest clip Corvane keeps, in bytes of one type's data: a read of the pasteboard gives up a copy
// whose data passes it, and keeps nothing of that copy.
inline constexpr std::size_t kLargestClipBytes = std::size_t{256} << 20;

// Data of a type that is made only when a reader asks for it: a form of a large picture that few readers
// want and that takes long to make. `make` runs at most once per write, on the thread that answers the
// reader (never the main thread of the desktop pasteboard); nothing means the type cannot be given.
struct PromisedPasteboardData {
    std::string type;
    std::function<std::optional<Bytes>()> make;
    bool operator==(const PromisedPasteboardData& other) const { return type == other.type; }
};

// One pasteboard item: its (type, data) pairs in the order the item lists its types. The data is
// shared, so copies of an item (a clip, its lists, a write) never copy the bytes. A written item may
// also promise types whose data is made when asked for; what is read holds data only.
struct PasteboardItem {
    std::vector<std::pair<std::string, SharedBytes>> payloadByType;
    std::vector<PromisedPasteboardData> promisedByType = {};

    const SharedBytes* dataForType(const std::string& type) const {
        for (const auto& [t, d] : payloadByType)
            if (t == type) return &d;
        return nullptr;
    }
    const SharedBytes* sharedDataForType(const std::string& type) const { return dataForType(type); }
    bool operator==(const PasteboardItem&) const = default;
};

// The whole pasteboard read at one moment, for one change: secrecy was judged from the same list of
// offered types that chose what was read.
struct PasteboardSnapshot {
    std::int64_t changeCount = 0;
    bool concealed = false;
    // Empty when the pasteboard is concealed: secret data is never read.
    std::vector<PasteboardItem> items;
    // The owner or content changed while it was read, before any of the copy's own data could be told
    // apart: nothing was kept (no items), and the caller reads again at its next step instead of taking
    // the change as done. A copy replaced once some of its types were read keeps those, unmarked.
    bool ownerChanged = false;
    // The owner listed its types but the data of this one did not come (why: `shortfall`): nothing was
    // kept (no items). Empty otherwise.
    std::string lateType;
    enum class Shortfall {
        timedOut,   // not all of it within the read's limits
        newerCopy,  // another application made a newer copy before the owner had sent it all
        ownerGone,  // the owner's window or connection went away before it had sent it all
        tooLarge,   // it passed kLargestClipBytes
        quitEnded,  // endReads() ended it while the owner was sending it: the process is quitting
    };
    Shortfall shortfall = Shortfall::timedOut;
    // With `quitEnded`: how many bytes of `lateType` had come.
    std::size_t bytesRead = 0;
    // The owner was still sending the data of a type when a newer copy was made: the newer copy is read
    // next while this read goes on beside it, and readsEndedBeside gives it once it ends. No items.
    bool continuesBeside = false;
};

// How long one read of the whole pasteboard waits for its owner. The list of types decides whether the
// copy is secret and is due within `types`. Making the data can take an owner much longer (a large
// picture encoded as PNG on a busy machine), so the transfer ends `transfer` after the read began. An
// owner that is alone on the pasteboard and still there is given all of that time, however long it is
// silent; a newer copy ends the read early. Where the pasteboard cannot see newer copies being made,
// the transfer also ends after `stall` without any answer or piece from the owner.
struct SnapshotDeadlines {
    std::chrono::milliseconds types;
    std::chrono::milliseconds stall;
    std::chrono::milliseconds transfer;
    // A transfer a newer copy interrupts may go on beside the next reads (`continuesBeside`): only for a
    // caller that collects it with readsEndedBeside.
    bool mayContinueBeside = false;

    // One deadline for the whole read.
    static SnapshotDeadlines within(std::chrono::milliseconds deadline) {
        return {deadline, deadline, deadline, false};
    }
};

// A read of the whole content that may fail: the snapshot, or nothing with why not in words fit for a
// log line.
struct PasteboardContentRead {
    std::optional<PasteboardSnapshot> snapshot;
    std::string whyNot;
};

// Why a snapshot came back absent.
enum class SnapshotFailure {
    typesNotListed,  // the owner did not list its types in time
    readerBusy,      // another read held the pasteboard past the deadline for the types: the owner was
                     // never asked
    readsEnded,      // endReads() ended it, or came before it: the process is quitting
};

// The pasteboard saved by a paste that keeps the user's clipboard: every item and the change count it
// was read at.
struct ClipboardSnapshot {
    std::vector<PasteboardItem> items;
    std::int64_t changeCount = 0;
};

// What became of a write: the content is the pasteboard's, or the pasteboard refused it and still holds
// what it held before; `whyNot` then says why, in words fit for a log line.
class [[nodiscard]] PasteboardWriteResult {
  public:
    // `changeCount`: the change the write made, where the writer tells it.
    static PasteboardWriteResult written(std::optional<std::int64_t> changeCount = std::nullopt) {
        return PasteboardWriteResult(true, {}, changeCount);
    }
    static PasteboardWriteResult refused(std::string whyNot) {
        return PasteboardWriteResult(false, std::move(whyNot), std::nullopt);
    }

    explicit operator bool() const { return written_; }
    const std::string& whyNot() const { return whyNot_; }
    // The change count the write itself made. The count read after the write may be higher already:
    // another program can take the clipboard back the moment it hears it lost it, and that change must
    // not pass for ours.
    std::optional<std::int64_t> changeCount() const { return changeCount_; }

  private:
    PasteboardWriteResult(bool written, std::string whyNot, std::optional<std::int64_t> changeCount)
        : written_(written), whyNot_(std::move(whyNot)), changeCount_(changeCount) {}
    bool written_;
    std::string whyNot_;
    std::optional<std::int64_t> changeCount_;
};

class Pasteboard {
  public:
    virtual ~Pasteboard() = default;

    // Rises with every change of the pasteboard's owner or content, our own writes included.
    virtual std::int64_t changeCount() = 0;
    // The count with every change made before this call in it, where changeCount() may not have heard of
    // the latest yet (on X11 it takes a round trip to the server): for a decision that a change made a
    // moment ago must not slip past.
    virtual std::int64_t settledChangeCount() { return changeCount(); }
    // Every item with the data of each type it could give; types that yield nothing are left out.
    virtual std::vector<PasteboardItem> items() = 0;
    // The plain-text string, when the pasteboard has one (untrimmed, possibly empty).
    virtual std::optional<std::string> string() = 0;
    // Whether the current content was marked as not to be kept (passwords).
    virtual bool isConcealed() = 0;
    // The plain-text string as string() gives it, but only of the change `changeCount`: nothing when the
    // pasteboard holds a newer change by the time the read begins, whose owner is then never asked. A
    // caller that decided from a count that a change is its to read reads that change and no other.
    virtual std::optional<std::string> stringOfChange(std::int64_t changeCount) {
        if (this->changeCount() != changeCount) return std::nullopt;
        return string();
    }

    // One read of the whole pasteboard, callable from any thread. Absent when the owner did not list
    // its types in time (that change gives nothing); with `lateType` set and no items when the data of
    // a type did not come in time. When the owner or content changed while it was read, the snapshot
    // comes back with `ownerChanged` set and no items. A partial or mixed read is never returned. Why it
    // is absent goes to `failure` when one is given.
    virtual std::optional<PasteboardSnapshot> snapshot(SnapshotDeadlines deadlines,
                                                       SnapshotFailure* failure = nullptr) = 0;
    // One read of the whole content for a caller that may put it back later, as snapshot() reads it but
    // with the data of a copy marked secret too (`concealed` still says it is; it goes back marked).
    // Absent, or with `lateType` or `ownerChanged` set, when the read failed: unlike items(), a failed
    // read is never an empty clipboard.
    virtual std::optional<PasteboardSnapshot> contentSnapshot(std::chrono::milliseconds deadline) = 0;
    // Ends every read of another application's copy in progress at once, and fails every later one
    // (SnapshotFailure::readsEnded): the process is quitting, and waits for no owner. Any thread.
    virtual void endReads() {}

    // The snapshots whose reads went on beside newer ones (`continuesBeside`) and have ended since the
    // last call, in the order they ended, each with the change count it was begun at: complete, or with
    // `lateType` and `shortfall` when given up. Waits at most `budget` for their owners' data meanwhile.
    // `goingOn` tells whether any such read still goes on. Callable from the thread that takes snapshots.
    virtual std::vector<PasteboardSnapshot> readsEndedBeside(std::chrono::milliseconds budget,
                                                             bool& goingOn) {
        (void)budget;
        goingOn = false;
        return {};
    }

    // Empties the pasteboard and takes ownership of it; returns the new change count.
    virtual std::int64_t clearContents() = 0;
    // Replaces the content with these items (each keeps all of its pairs, in order); no items empties
    // it. A refused write leaves the content as it was, so no caller clears the pasteboard before a write.
    [[nodiscard]] virtual PasteboardWriteResult writeItems(const std::vector<PasteboardItem>& items) = 0;
    // Replaces the content with a plain string, kept in the text's own buffer.
    [[nodiscard]] virtual PasteboardWriteResult writeString(const SharedText& text) = 0;
    // Replaces the content with an item whose data is still being made: its types are offered at once,
    // and a reader that asks for one meanwhile is answered once `item` is fulfilled (another client's
    // paste waits for it; our own reads wait within their deadlines). Fulfilled, it is the content as
    // writeItems would have left it, under the same change; fulfilled with nothing, its types are
    // refused. A pasteboard that cannot offer data before it has it refuses the write.
    [[nodiscard]] virtual PasteboardWriteResult writePendingItem(
        std::shared_ptr<PendingPasteboardItem> item) {
        (void)item;
        return PasteboardWriteResult::refused("this clipboard cannot offer data before it is made");
    }

    // A running count of the data requests of other clients that our own content has served (lists of
    // types and timestamps not counted): a rise tells that a paste target has fetched it. Nothing when
    // this pasteboard cannot tell.
    virtual std::optional<std::uint64_t> servedDataRequestCount() { return std::nullopt; }
    // How many bytes of the copy of change `changeCount` its owner has sent so far to a read of ours that
    // is under way (its list of types and its data, a transfer going on beside newer copies too): a rise
    // tells that the owner is still sending. Nothing while no read of that change is under way, or when
    // this pasteboard cannot tell. Any thread.
    virtual std::optional<std::uint64_t> bytesReceivedOfChange(std::int64_t /*changeCount*/) {
        return std::nullopt;
    }
    // The copy of change `changeCount`, as it was recorded, stays on the clipboard once the application
    // that made it quits: the pasteboard then serves it itself, as the same change (no new count, so
    // nothing reads it as a new copy). Kept only while that change is the newest; a later keep replaces
    // it. Where the platform's clipboard keeps copies by itself, nothing needs doing.
    virtual void keepCopyWhenOwnerLeaves(std::int64_t /*changeCount*/,
                                         std::vector<PasteboardItem> /*items*/) {}

    // A pasteboard that can announce changes calls `handler` on the main loop after each change of
    // owner or content (our own writes included), and answers true: callers need not poll. One that
    // cannot answers false; callers poll.
    virtual bool setChangeAnnouncementHandler(std::function<void()> handler) {
        (void)handler;
        return false;
    }
    // A pasteboard that notices changes on a thread of its own also calls `handler` there, at once, after
    // each change of owner or content (our own writes included), before the announcement reaches the main
    // loop, and answers true: a reader can begin reading a copy while the main loop is busy. The handler
    // must only hand work on. nullptr stops the calls; once that returns, the old handler is not running
    // and never runs again. One that cannot answers false.
    virtual bool setImmediateChangeHandler(std::function<void()> handler) {
        (void)handler;
        return false;
    }
};

}  // namespace corvane
