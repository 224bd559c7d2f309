// A pasteboard in memory for tests: its change count, its content, copies made by "other
// applications", and a record of every write our own code makes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "platform/pasteboard.h"
#include "platform/pending_pasteboard_item.h"

namespace corvane {

class SimPasteboard : public Pasteboard {
  public:
    // One write made through the port, in order: what it left on the pasteboard and the change count
    // right after it.
    struct Write {
        enum class Kind { clear, items, string, pending };
        Kind kind = Kind::clear;
        // The content after the write (empty for clear, and for an item still being made).
        std::vector<PasteboardItem> items;
        std::vector<std::string> pendingTypes;  // the types a pending write offered
        std::int64_t changeCount = 0;
    };

    explicit SimPasteboard(std::int64_t initialChangeCount = 0) : changeCount_(initialChangeCount) {}

    std::int64_t changeCount() override { return changeCount_; }
    // A read asks for every promised type: its data is made then, once per write. While written data is
    // still being made, reads find none of it (nothing in this pasteboard waits): the snapshots report the
    // first of its types as `lateType`.
    std::vector<PasteboardItem> items() override {
        settlePending();
        keepPromises();
        return items_;
    }
    // The String data of the first item that has one.
    std::optional<std::string> string() override;
    // True after a copy marked concealed, or while any item carries PasteboardType::Concealed.
    bool isConcealed() override;
    // The content as it is now; absent while unanswered snapshots are pending (see below), and once
    // endReads was called.
    std::optional<PasteboardSnapshot> snapshot(SnapshotDeadlines deadlines,
                                               SnapshotFailure* failure = nullptr) override;
    // The same read with the items of a concealed copy too. The three below script it as a snapshot.
    std::optional<PasteboardSnapshot> contentSnapshot(std::chrono::milliseconds deadline) override;
    // The next `count` snapshots come back absent, as from an owner that never lists its types, or for
    // the `failure` given.
    void failNextSnapshots(int count, SnapshotFailure failure = SnapshotFailure::typesNotListed) {
        failingSnapshots_ = count;
        snapshotFailure_ = failure;
    }
    // How many reads of the whole pasteboard (snapshot, contentSnapshot) were asked for.
    int snapshotsAsked() const { return snapshotsAsked_; }
    void endReads() override { readsEnded_ = true; }
    bool readsEnded() const { return readsEnded_; }
    // Runs `change` in the middle of the next snapshot, after the types were listed and before the
    // data is read, as an owner change that the read notices: that snapshot reports `ownerChanged`.
    void duringNextSnapshot(std::function<void()> change) { duringNextSnapshot_ = std::move(change); }
    // The next snapshot lists the types but the data of `type` does not come in time: it reports
    // `lateType` and no items.
    void lateDataInNextSnapshot(
        std::string type, PasteboardSnapshot::Shortfall shortfall = PasteboardSnapshot::Shortfall::timedOut) {
        lateTypeInNextSnapshot_ = std::move(type);
        lateShortfall_ = shortfall;
    }
    // The next snapshot is one endReads() cuts short while the owner sends the data of `type`, `bytesRead`
    // of it come: it reports `lateType` with Shortfall::quitEnded, and no items.
    void quitEndsNextSnapshot(std::string type, std::size_t bytesRead) {
        lateTypeInNextSnapshot_ = std::move(type);
        quitEndsNextSnapshot_ = bytesRead;
    }

    // The next snapshot that may go on beside the reads that follow does (`continuesBeside`), as for an owner
    // still sending when a newer copy is made; endReadsBeside ends every such read: with the content it was
    // begun on, or given up (`lateType` non-empty) for `shortfall`.
    void continueNextSnapshotBeside() { continueNextBeside_ = true; }
    void endReadsBeside(std::string lateType = {},
                        PasteboardSnapshot::Shortfall shortfall = PasteboardSnapshot::Shortfall::newerCopy);
    std::vector<PasteboardSnapshot> readsEndedBeside(std::chrono::milliseconds budget,
                                                     bool& goingOn) override;

    // Each clear and each write raises the change count by one.
    std::int64_t clearContents() override;
    PasteboardWriteResult writeItems(const std::vector<PasteboardItem>& items) override;
    PasteboardWriteResult writeString(const SharedText& text) override;
    // Offers the item's types at once; it is the content once fulfilled (fulfilled with nothing, the
    // pasteboard is empty under the same change).
    PasteboardWriteResult writePendingItem(std::shared_ptr<PendingPasteboardItem> item) override;
    // The types the content offers now, as another client's list of targets gives them: those of an
    // item still being made, or of the items with their promised types.
    std::vector<std::string> offeredTypes() const;
    // Another client asks for the data of `type`, as a paste does: `answer` gets it at once when the
    // content has it, or once the item still being made is fulfilled; nothing when the type is not
    // offered, when the item could not be made, or when newer content replaced it first. A request
    // answered with data counts as served.
    void requestData(std::string type, std::function<void(std::optional<SharedBytes>)> answer);
    // After the next `afterWrites` writes (and clears), `howMany` of them are refused with `whyNot`, as
    // by a clipboard that another client holds on to: the content and the change count stay, and nothing
    // is recorded in writes(). acceptWrites() ends it.
    void refuseWrites(std::string whyNot, int afterWrites = 0, int howMany = -1) {
        refusal_ = std::move(whyNot);
        writesBeforeRefusal_ = afterWrites;
        refusalsLeft_ = howMany;
    }
    void acceptWrites() { refusal_.reset(); }
    // Runs `written` after each of our writes (and clears) that went through, as another program that
    // hears it lost the clipboard does: such a program may take it back (simulateCopy) then or later.
    void afterEachWrite(std::function<void()> written) { afterEachWrite_ = std::move(written); }
    int refusedWrites() const { return refused_; }

    // Another application copies: the content is replaced and the change count rises by one. These
    // are not recorded in writes(). Return the new change count.
    std::int64_t simulateCopy(std::vector<PasteboardItem> items, bool concealed = false);
    std::int64_t simulateCopyString(const std::string& text, bool concealed = false);
    // The application that made the current copy quits: the kept copy of this change stays, served by
    // us with the count unchanged; without one the pasteboard is empty, as a new change. Returns the
    // change count.
    std::int64_t simulateOwnerQuits();
    void keepCopyWhenOwnerLeaves(std::int64_t changeCount, std::vector<PasteboardItem> items) override;
    void setChangeCount(std::int64_t count) { changeCount_ = count; }
    // Like the desktop clipboard, every change (ours or another application's) is announced at once.
    // Callers are told to poll all the same unless announcesChanges(true) was called, as on a desktop
    // without the extension that announces them.
    bool setChangeAnnouncementHandler(std::function<void()> handler) override {
        announcementHandler_ = std::move(handler);
        return tellsAnnouncements_;
    }
    void announcesChanges(bool tells) { tellsAnnouncements_ = tells; }
    // The immediate handler is called at every change, before the announcement handler, once
    // noticesChangesAtOnce(true) was called (as a desktop pasteboard with a watching thread does); else
    // it is refused.
    bool setImmediateChangeHandler(std::function<void()> handler) override {
        immediateHandler_ = std::move(handler);
        return noticesAtOnce_;
    }
    void noticesChangesAtOnce(bool notices) { noticesAtOnce_ = notices; }

    // Another client fetched our content (a paste target reading it); `cannotTell` makes this pasteboard
    // one that cannot count.
    void simulateDataRequestServed() { ++served_; }
    void setCannotTellServedRequests(bool cannotTell) { cannotTell_ = cannotTell; }
    std::optional<std::uint64_t> servedDataRequestCount() override {
        if (cannotTell_) return std::nullopt;
        return served_;
    }

    const std::vector<Write>& writes() const { return writes_; }

    // The owner of change `changeCount` sends `bytes` more of it to the read of ours under way (a test holds
    // that read on its queue meanwhile): bytesReceivedOfChange tells it from then on.
    void simulatePieceSent(std::int64_t changeCount, std::uint64_t bytes) { received_[changeCount] += bytes; }
    std::optional<std::uint64_t> bytesReceivedOfChange(std::int64_t changeCount) override {
        const auto it = received_.find(changeCount);
        if (it == received_.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::optional<PasteboardSnapshot> read(SnapshotDeadlines deadlines, bool withSecrets,
                                           SnapshotFailure* failure);
    // A fulfilled pending item becomes the content.
    void settlePending();
    // The content is replaced: an item still being made is given up, and the requests waiting for it
    // are answered with nothing.
    void dropPending();
    // Answers the waiting requests once the pending item is fulfilled.
    void answerWaitingRequests();
    // The reason to refuse this write, counting it; nothing when it may go ahead.
    std::optional<std::string> refusal();
    void record(Write::Kind kind);
    void announce();
    std::function<void()> announcementHandler_;
    std::function<void()> afterEachWrite_;
    std::function<void()> immediateHandler_;
    bool noticesAtOnce_ = false;

    std::int64_t changeCount_;
    void keepPromises();

    std::vector<PasteboardItem> items_;
    std::shared_ptr<PendingPasteboardItem> pending_;
    struct WaitingRequest {
        std::string type;
        std::function<void(std::optional<SharedBytes>)> answer;
    };
    std::vector<WaitingRequest> waiting_;
    bool concealed_ = false;
    std::int64_t keptChangeCount_ = -1;
    std::vector<PasteboardItem> kept_;
    int failingSnapshots_ = 0;
    int snapshotsAsked_ = 0;
    SnapshotFailure snapshotFailure_ = SnapshotFailure::typesNotListed;
    bool readsEnded_ = false;
    std::string lateTypeInNextSnapshot_;
    PasteboardSnapshot::Shortfall lateShortfall_ = PasteboardSnapshot::Shortfall::timedOut;
    std::map<std::int64_t, std::uint64_t> received_;
    std::optional<std::size_t> quitEndsNextSnapshot_;
    bool tellsAnnouncements_ = false;
    std::function<void()> duringNextSnapshot_;
    bool continueNextBeside_ = false;
    std::vector<PasteboardSnapshot> goingOnBeside_;
    std::vector<PasteboardSnapshot> endedBeside_;
    std::vector<Write> writes_;
    std::uint64_t served_ = 0;
    bool cannotTell_ = false;
    Liveness liveness_;
    std::optional<std::string> refusal_;
    int writesBeforeRefusal_ = 0;
    int refusalsLeft_ = -1;  // -1: every write from then on
    int refused_ = 0;
};

// The whole content, read as the paste road reads it to put it back after a paste.
inline PasteboardContentRead contentReadOf(SimPasteboard& pasteboard) {
    auto snapshot = pasteboard.contentSnapshot(std::chrono::milliseconds(1000));
    if (!snapshot) return {std::nullopt, "the clipboard's owner did not answer"};
    if (snapshot->ownerChanged) return {std::nullopt, "the clipboard changed during the read"};
    if (!snapshot->lateType.empty()) return {std::nullopt, "its " + snapshot->lateType + " came late"};
    return {std::move(snapshot), {}};
}

}  // namespace corvane
