/*
 * Keeps, for the clipboard's current change, a digest of that change's first whole read and the
 * look's own read, and runs the looks on a thread of their own. isNewCopy compares a look's digest
 * with the kept first read; newCopyCounted replaces both once a look found a copy. run sleeps
 * until ContentProbeSchedule names a due look, runs it with the mutex released, and reports the
 * outcome back to the schedule.
 */
#include "platform/desktop/x11_content_looks.h"

#include <string>
#include <utility>

namespace corvane {

namespace {

// The digest of the plain text of a read: its first item's.
std::optional<LookedContent::TypeDigest> plainTextOf(const LookedContent::ReadDigest& items) {
    // Only the first item is searched: a read with no items, or no String type there, gives
    // nothing.
    if (items.empty()) return std::nullopt;
    for (const auto& type : items.front().types)
        if (type.type == PasteboardType::String) return type;
    return std::nullopt;
}

}  // namespace

LookedContent::ReadDigest LookedContent::digestOf(const PasteboardSnapshot& snap) {
    ReadDigest digest;
    if (snap.concealed) return digest;
    digest.reserve(snap.items.size());
    for (const PasteboardItem& item : snap.items) {
        ItemDigest& itemDigest = digest.emplace_back();
        for (const auto& [type, data] : item.payloadByType)
            itemDigest.types.push_back(TypeDigest{type, data.size(), sha256(data.bytes())});
        for (const auto& promised : item.promisedByType) itemDigest.promisedTypes.push_back(promised.type);
    }
    return digest;
}

bool LookedContent::SeenCopy::isSameCopy(bool otherConcealed, const ReadDigest& other) const {
    if (otherConcealed != concealed) return false;
    if (!textOnly) return other == items;
    // Two reads that both lack a String type compare as the same copy here, since both sides are
    // nullopt.
    return plainTextOf(items) == plainTextOf(other);
}

bool LookedContent::hasFirstRead(std::int64_t changeCount, Owner owner) const {
    return seen_ && seen_->changeCount == changeCount && seen_->owner == owner;
}

bool LookedContent::wantsFirstRead(std::int64_t changeCount) const {
    // A read that ends after a look counted a newer change is of a change gone already.
    return !seen_ || seen_->changeCount < changeCount;
}

void LookedContent::readWhole(const PasteboardSnapshot& snap, Owner owner, bool textOnly, bool byLook,
                              std::optional<ReadDigest> digest) {
    // Example: with seen_ at change 5, a read of change 5 or 4 is dropped; one of change 6
    // replaces it.
    if (!wantsFirstRead(snap.changeCount)) return;
    // Only a digest is kept, never the data: a secret copy's has none.
    seen_ = SeenCopy{snap.changeCount, owner, snap.concealed, digest ? std::move(*digest) : digestOf(snap),
                     textOnly};
    if (byLook) looked_ = snap;
}

bool LookedContent::isNewCopy(const PasteboardSnapshot& snap, Owner owner, std::optional<ReadDigest> digest) {
    if (!digest) digest = digestOf(snap);
    // A kept read of another change, or from another owner, is replaced by this one, which is
    // reported as no new copy.
    if (!hasFirstRead(snap.changeCount, owner)) {
        seen_ = SeenCopy{snap.changeCount, owner, snap.concealed, std::move(*digest)};
        return false;
    }
    return !seen_->isSameCopy(snap.concealed, *digest);
}

void LookedContent::newCopyCounted(PasteboardSnapshot snap, Owner owner, std::optional<ReadDigest> digest) {
    seen_ = SeenCopy{snap.changeCount, owner, snap.concealed, digest ? std::move(*digest) : digestOf(snap)};
    looked_ = std::move(snap);
}

const PasteboardSnapshot* LookedContent::lookedRead(std::int64_t changeCount) {
    // A kept read of another change is dropped here, so a later call even with its old count finds
    // nothing.
    if (looked_ && looked_->changeCount != changeCount) looked_.reset();
    return looked_ ? &*looked_ : nullptr;
}

X11ContentLooks::X11ContentLooks(std::function<bool(const Mark&)> look, std::function<void()> baseline)
    : look_(std::move(look)), baseline_(std::move(baseline)) {}

X11ContentLooks::~X11ContentLooks() {
    stop();
}

void X11ContentLooks::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void X11ContentLooks::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    // Cleared after the join, so a later start() begins with no looks due and no stop asked.
    stop_ = false;
    schedule_ = ContentProbeSchedule{};
}

void X11ContentLooks::copyInputCame(Mark mark) {
    std::lock_guard lock(mutex_);
    mark_ = mark;
    schedule_.chordPressed(Clock::now());
    wake_.notify_one();
}

void X11ContentLooks::run() {
    if (baseline_) baseline_();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto look = schedule_.nextLook();
        if (!look) {
            wake_.wait(lock);
            continue;
        }
        // Both waits go back to nextLook, since copyInputCame may have moved the schedule, or the
        // wait may have woken early.
        if (Clock::now() < look->due) {
            wake_.wait_until(lock, look->due);
            continue;
        }
        const Mark mark = mark_;
        // The mark was copied under the lock; while the look runs unlocked, a copyInputCame
        // changes mark_ only for later looks.
        lock.unlock();
        const bool ended = look_(mark);
        lock.lock();
        schedule_.looked(look->ticket, ended);
    }
}

}  // namespace corvane
