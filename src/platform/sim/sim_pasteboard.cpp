/*
 * Plays a system pasteboard for tests. Writes replace the items and bump the change count unless a
 * test-set refusal stops them, and each write is recorded and announced. A pending item stands for
 * the contents until it is fulfilled, when settlePending turns it into the single item. Data
 * requests made meanwhile wait, and are answered on fulfilment or with nothing when the pending
 * item is dropped. Reads build snapshots whose outcome the test steers: failures, a late type, a
 * change during the read, or a read that goes on beside until endReadsBeside ends it.
 */
#include "platform/sim/sim_pasteboard.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

PasteboardItem stringItem(const SharedText& text) {
    PasteboardItem item;
    item.payloadByType.emplace_back(PasteboardType::String, SharedBytes(text));
    return item;
}

}  // namespace

// Settling first lets a fulfilled pending item's string be seen; the first item holding a string
// wins.
std::optional<std::string> SimPasteboard::string() {
    settlePending();
    for (const auto& item : items_)
        if (const SharedBytes* data = item.dataForType(PasteboardType::String)) return stringFromBytes(*data);
    return std::nullopt;
}

bool SimPasteboard::isConcealed() {
    settlePending();
    // The flag comes from simulateCopy; otherwise any item carrying the Concealed type makes the
    // board concealed.
    if (concealed_) return true;
    for (const auto& item : items_)
        if (item.dataForType(PasteboardType::Concealed)) return true;
    return false;
}

void SimPasteboard::record(Write::Kind kind) {
    // Each record holds the items, the pending item's types and the change count as they were
    // right after the write.
    writes_.push_back(
        {kind, items_, pending_ ? pending_->types() : std::vector<std::string>{}, changeCount_});
    announce();
    if (afterEachWrite_) afterEachWrite_();
}

void SimPasteboard::announce() {
    if (immediateHandler_ && noticesAtOnce_) immediateHandler_();
    if (announcementHandler_) announcementHandler_();
}

// The first writesBeforeRefusal_ writes pass, then each write is refused while refusalsLeft_
// counts down; a count of zero or below never ends the refusal. With 1 and 2, write one passes,
// writes two and three are refused, and write four passes.
std::optional<std::string> SimPasteboard::refusal() {
    if (!refusal_) return std::nullopt;
    if (writesBeforeRefusal_ > 0) {
        --writesBeforeRefusal_;
        return std::nullopt;
    }
    ++refused_;
    auto why = refusal_;
    if (refusalsLeft_ > 0 && --refusalsLeft_ == 0) refusal_.reset();
    return why;
}

std::int64_t SimPasteboard::clearContents() {
    // A refused clear changes nothing and records nothing; the returned count is the old one.
    if (refusal()) return changeCount_;
    dropPending();
    items_.clear();
    concealed_ = false;
    ++changeCount_;
    record(Write::Kind::clear);
    return changeCount_;
}

void SimPasteboard::keepPromises() {
    for (auto& item : items_) {
        // Promises are cleared even when make is empty or returns nothing, so each promise is
        // tried at most once.
        for (const auto& promise : item.promisedByType)
            if (auto made = promise.make ? promise.make() : std::nullopt)
                item.payloadByType.emplace_back(promise.type, SharedBytes(std::move(*made)));
        item.promisedByType.clear();
    }
}

PasteboardWriteResult SimPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (auto why = refusal()) return PasteboardWriteResult::refused(std::move(*why));
    dropPending();
    items_ = items;
    concealed_ = false;
    const auto written = ++changeCount_;
    record(Write::Kind::items);
    return PasteboardWriteResult::written(written);
}

PasteboardWriteResult SimPasteboard::writeString(const SharedText& text) {
    if (auto why = refusal()) return PasteboardWriteResult::refused(std::move(*why));
    dropPending();
    items_ = {stringItem(text)};
    concealed_ = false;
    const auto written = ++changeCount_;
    record(Write::Kind::string);
    return PasteboardWriteResult::written(written);
}

PasteboardWriteResult SimPasteboard::writePendingItem(std::shared_ptr<PendingPasteboardItem> item) {
    // A null item is refused before the refusal counters are touched, so it uses none of them.
    if (!item) return PasteboardWriteResult::refused("there is no item to write");
    if (auto why = refusal()) return PasteboardWriteResult::refused(std::move(*why));
    dropPending();
    items_.clear();
    concealed_ = false;
    pending_ = std::move(item);
    const auto written = ++changeCount_;
    // Requests waiting for it are answered on the thread that fulfils it: in tests, the one that plays
    // the queue that makes it.
    pending_->whenFulfilled([this, alive = liveness_.weak()] {
        if (!alive.expired()) answerWaitingRequests();
    });
    record(Write::Kind::pending);
    return PasteboardWriteResult::written(written);
}

void SimPasteboard::settlePending() {
    if (!pending_ || !pending_->isFulfilled()) return;
    auto item = pending_->item();
    pending_.reset();
    items_.clear();
    // A pending item fulfilled with no item leaves the board empty.
    if (item) items_.push_back(std::move(*item));
}

void SimPasteboard::dropPending() {
    settlePending();
    pending_.reset();
    // The list is taken before answering, so requests made from inside an answer are not part of
    // this loop.
    for (auto& request : std::exchange(waiting_, {})) request.answer(std::nullopt);
}

void SimPasteboard::answerWaitingRequests() {
    if (pending_ && !pending_->isFulfilled()) return;
    // Each waiting request is replayed through requestData now that the pending item has data.
    for (auto& request : std::exchange(waiting_, {}))
        requestData(std::move(request.type), std::move(request.answer));
}

std::vector<std::string> SimPasteboard::offeredTypes() const {
    // While unfulfilled, the pending item's declared types are offered. Once fulfilled, its item
    // is used even if settlePending has not run yet.
    if (pending_ && !pending_->isFulfilled()) return pending_->types();
    std::vector<PasteboardItem> items = items_;
    if (pending_) {
        auto item = pending_->item();
        items = item ? std::vector<PasteboardItem>{*item} : std::vector<PasteboardItem>{};
    }
    std::vector<std::string> types;
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) types.push_back(type);
        // Promised types are offered before their data is made.
        for (const auto& promise : item.promisedByType) types.push_back(promise.type);
    }
    return types;
}

void SimPasteboard::requestData(std::string type, std::function<void(std::optional<SharedBytes>)> answer) {
    if (pending_ && !pending_->isFulfilled()) {
        const auto& offered = pending_->types();
        // A type the pending item does not offer is answered at once with nothing; the rest wait
        // for fulfilment.
        if (std::find(offered.begin(), offered.end(), type) == offered.end()) return answer(std::nullopt);
        waiting_.push_back({std::move(type), std::move(answer)});
        return;
    }
    settlePending();
    // Promises are kept before the lookup so promised types can be served; served_ counts only
    // answers carrying data.
    keepPromises();
    for (const auto& item : items_) {
        if (const SharedBytes* data = item.dataForType(type)) {
            ++served_;
            return answer(*data);
        }
    }
    answer(std::nullopt);
}

std::optional<PasteboardSnapshot> SimPasteboard::snapshot(SnapshotDeadlines deadlines,
                                                          SnapshotFailure* failure) {
    return read(deadlines, false, failure);
}

std::optional<PasteboardSnapshot> SimPasteboard::contentSnapshot(std::chrono::milliseconds deadline) {
    return read(SnapshotDeadlines::within(deadline), true, nullptr);
}

std::optional<PasteboardSnapshot> SimPasteboard::read(SnapshotDeadlines deadlines, bool withSecrets,
                                                      SnapshotFailure* failure) {
    SnapshotFailure ignored = SnapshotFailure::typesNotListed;
    if (failure == nullptr) failure = &ignored;
    ++snapshotsAsked_;
    // The checks run in a fixed order: reads ended, failures the test queued, a pending item, a
    // change during the read, a late type, and only then the items.
    if (readsEnded_) {
        *failure = SnapshotFailure::readsEnded;
        return std::nullopt;
    }
    if (failingSnapshots_ > 0) {
        --failingSnapshots_;
        *failure = snapshotFailure_;
        return std::nullopt;
    }
    PasteboardSnapshot snap;
    snap.changeCount = changeCount_;
    // isConcealed settles a fulfilled pending item, so a pending item still here is one that is
    // unfulfilled.
    snap.concealed = isConcealed();
    if (pending_) {
        // Its data is not there yet, and a read here cannot wait for it.
        if (!pending_->types().empty()) snap.lateType = pending_->types().front();
        return snap;
    }
    if (auto change = std::exchange(duringNextSnapshot_, nullptr)) {
        change();
        // The injected change runs once; the result carries the change count read before it ran
        // and no items.
        return PasteboardSnapshot{snap.changeCount, false, {}, true, {}};
    }
    if (auto late = std::exchange(lateTypeInNextSnapshot_, {});
        !late.empty() && (withSecrets || !snap.concealed)) {
        snap.lateType = std::move(late);
        snap.shortfall = lateShortfall_;
        if (auto bytes = std::exchange(quitEndsNextSnapshot_, std::nullopt)) {
            // An injected quit overrides the shortfall set for the late type and reports the bytes
            // read.
            snap.shortfall = PasteboardSnapshot::Shortfall::quitEnded;
            snap.bytesRead = *bytes;
        }
        return snap;
    }
    keepPromises();
    // Concealed contents reach only reads with secrets; contentSnapshot asks for them.
    if (withSecrets || !snap.concealed) snap.items = items_;
    // The flag is used up only when the deadlines allow going on beside. The full snapshot is
    // parked, and the caller gets a placeholder marked continuesBeside.
    if (deadlines.mayContinueBeside && std::exchange(continueNextBeside_, false)) {
        goingOnBeside_.push_back(std::move(snap));
        PasteboardSnapshot goingOn;
        goingOn.changeCount = changeCount_;
        goingOn.continuesBeside = true;
        return goingOn;
    }
    return snap;
}

void SimPasteboard::endReadsBeside(std::string lateType, PasteboardSnapshot::Shortfall shortfall) {
    for (auto& snap : goingOnBeside_) {
        // A non-empty late type strips each parked snapshot's items and marks the shortfall; an
        // empty one delivers them as read.
        if (!lateType.empty()) {
            snap.items.clear();
            snap.lateType = lateType;
            snap.shortfall = shortfall;
        }
        endedBeside_.push_back(std::move(snap));
    }
    goingOnBeside_.clear();
}

std::vector<PasteboardSnapshot> SimPasteboard::readsEndedBeside(std::chrono::milliseconds, bool& goingOn) {
    // goingOn is true while parked reads remain; ended reads are handed over once and then
    // forgotten.
    goingOn = !goingOnBeside_.empty();
    return std::exchange(endedBeside_, {});
}

std::int64_t SimPasteboard::simulateCopy(std::vector<PasteboardItem> items, bool concealed) {
    // A copy by another application: no refusal applies and nothing is recorded, but handlers are
    // announced.
    dropPending();
    items_ = std::move(items);
    concealed_ = concealed;
    ++changeCount_;
    announce();
    return changeCount_;
}

void SimPasteboard::keepCopyWhenOwnerLeaves(std::int64_t changeCount, std::vector<PasteboardItem> items) {
    // Only the current contents can be kept; any later change makes the request ignored.
    if (changeCount != changeCount_) return;
    keptChangeCount_ = changeCount;
    kept_ = std::move(items);
}

std::int64_t SimPasteboard::simulateOwnerQuits() {
    // A kept copy replaces the items without bumping the change count and is used once. Otherwise
    // the board empties as a new copy, bumping the count.
    if (keptChangeCount_ == changeCount_ && !kept_.empty()) {
        items_ = std::move(kept_);
        concealed_ = false;
        keptChangeCount_ = -1;
        return changeCount_;
    }
    return simulateCopy({});
}

std::int64_t SimPasteboard::simulateCopyString(const std::string& text, bool concealed) {
    // One string item, made the same way writeString makes it.
    return simulateCopy({stringItem(text)}, concealed);
}

}  // namespace corvane
