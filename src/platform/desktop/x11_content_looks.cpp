#include "platform/desktop/x11_content_looks.h"

#include <string>
#include <utility>

namespace corvane {

namespace {

// The plain text of a read of it.
std::optional<std::string> plainTextOf(const std::vector<PasteboardItem>& items) {
    if (items.empty()) return std::nullopt;
    if (const SharedBytes* text = items.front().dataForType(PasteboardType::String))
        return stringFromBytes(*text);
    return std::nullopt;
}

}  // namespace

bool LookedContent::SeenCopy::isSameCopy(const PasteboardSnapshot& snap) const {
    if (snap.concealed != concealed) return false;
    if (!textOnly) return snap.items == items;
    return plainTextOf(items) == plainTextOf(snap.items);
}

bool LookedContent::hasFirstRead(std::int64_t changeCount, Owner owner) const {
    return seen_ && seen_->changeCount == changeCount && seen_->owner == owner;
}

void LookedContent::readWhole(const PasteboardSnapshot& snap, Owner owner, bool textOnly, bool byLook) {
    if (seen_ && seen_->changeCount == snap.changeCount) return;
    // Kept as a snapshot gives it: a secret copy's data never.
    seen_ = SeenCopy{snap.changeCount, owner, snap.concealed,
                     snap.concealed ? std::vector<PasteboardItem>{} : snap.items, textOnly};
    if (byLook) looked_ = snap;
}

bool LookedContent::isNewCopy(const PasteboardSnapshot& snap, Owner owner) {
    if (!hasFirstRead(snap.changeCount, owner)) {
        seen_ = SeenCopy{snap.changeCount, owner, snap.concealed, snap.items};
        return false;
    }
    return !seen_->isSameCopy(snap);
}

void LookedContent::newCopyCounted(PasteboardSnapshot snap, Owner owner) {
    seen_ = SeenCopy{snap.changeCount, owner, snap.concealed, snap.items};
    looked_ = std::move(snap);
}

const PasteboardSnapshot* LookedContent::lookedRead(std::int64_t changeCount) {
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
        if (Clock::now() < look->due) {
            wake_.wait_until(lock, look->due);
            continue;
        }
        const Mark mark = mark_;
        lock.unlock();
        const bool ended = look_(mark);
        lock.lock();
        schedule_.looked(look->ticket, ended);
    }
}

}  // namespace corvane
