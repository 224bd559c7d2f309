/*
 * Runs each handed-over block exactly once, by whichever comes first: its posted main-loop task or
 * runWaiting. Each block lives in a shared slot that sits both in the list guarded by the mutex
 * and in its post. Whoever takes the slot empties it, so the other taker finds nothing to run.
 */
#include "capture/handovers.h"

#include <deque>
#include <mutex>
#include <utility>

namespace corvane {

struct Handovers::List {
    std::mutex mutex;
    std::deque<std::shared_ptr<std::function<void()>>> waiting;

    // The block, unless it ran already; taken out of the waiting ones.
    std::function<void()> take(const std::shared_ptr<std::function<void()>>& block) {
        std::lock_guard lock(mutex);
        std::erase(waiting, block);
        // The slot is emptied under the lock, so a second take returns an empty function.
        return std::exchange(*block, nullptr);
    }
    std::function<void()> takeFirst() {
        std::lock_guard lock(mutex);
        if (waiting.empty()) return nullptr;
        auto block = std::move(waiting.front());
        waiting.pop_front();
        return std::exchange(*block, nullptr);
    }
};

Handovers::Handovers(MainLoop& loop) : loop_(&loop), list_(std::make_shared<List>()) {}

void Handovers::handOver(std::function<void()> block) const {
    auto shared = std::make_shared<std::function<void()>>(std::move(block));
    {
        std::lock_guard lock(list_->mutex);
        list_->waiting.push_back(shared);
    }
    loop_->post([list = list_, shared] {
        if (auto run = list->take(shared)) run();
    });
}

void Handovers::runWaiting() const {
    while (auto block = list_->takeFirst()) block();
}

}  // namespace corvane
