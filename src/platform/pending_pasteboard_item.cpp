/*
 * Holds the data of an item written before it is made, behind one mutex. fulfil stores the item
 * once, wakes every waitUntil and then runs the handlers queued by whenFulfilled. Readers can
 * check isFulfilled or item, block with a deadline, or register a handler, which runs at once when
 * the item is already fulfilled.
 */
#include "platform/pending_pasteboard_item.h"

namespace corvane {

void PendingPasteboardItem::fulfil(std::optional<PasteboardItem> item) {
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(mutex_);
        // A second fulfil changes neither the item nor runs any handler: the first value stays for
        // every reader.
        if (fulfilled_) return;
        fulfilled_ = true;
        item_ = std::move(item);
        // Taking the handlers under the same lock as fulfilled_ means a racing whenFulfilled
        // either queues before this swap and runs below, or sees fulfilled_ and runs itself, never
        // both.
        handlers.swap(handlers_);
    }
    fulfilledSignal_.notify_all();
    // Outside the lock: a handler may ask for the item at once.
    for (auto& handler : handlers) handler();
}

bool PendingPasteboardItem::isFulfilled() const {
    std::lock_guard lock(mutex_);
    return fulfilled_;
}

std::optional<PasteboardItem> PendingPasteboardItem::item() const {
    std::lock_guard lock(mutex_);
    return item_;
}

bool PendingPasteboardItem::waitUntil(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    // The predicate covers a fulfil that came before the wait began, and spurious wake-ups.
    return fulfilledSignal_.wait_until(lock, deadline, [this] { return fulfilled_; });
}

void PendingPasteboardItem::whenFulfilled(std::function<void()> then) {
    {
        std::lock_guard lock(mutex_);
        if (!fulfilled_) {
            handlers_.push_back(std::move(then));
            return;
        }
    }
    then();
}

}  // namespace corvane
