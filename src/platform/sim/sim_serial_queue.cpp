/*
 * Implements the test queue around one deque shared through `state_`: async appends under its
 * mutex, and drain pops and runs blocks one at a time on the calling thread. asyncAfter instead
 * posts a step on the main loop's clock, and that step moves a guarded block into the deque. The
 * loop step holds the state only weakly, so a step firing after the queue is destroyed drops its
 * block.
 */
#include "platform/sim/sim_serial_queue.h"

#include <atomic>

namespace corvane {

class SimSerialQueue::DelayedItem : public WorkItem {
  public:
    // Setting the flag skips a block already queued; cancelling the loop item keeps a later one
    // from joining.
    void cancel() override {
        *cancelled_ = true;
        if (loopItem_) loopItem_->cancel();
    }
    bool isCancelled() const override { return *cancelled_; }
    void setLoopItem(WorkItemPtr item) { loopItem_ = std::move(item); }
    // Shared with the queued block, which checks it when it is about to run.
    const std::shared_ptr<std::atomic<bool>>& cancelledFlag() const { return cancelled_; }

  private:
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    WorkItemPtr loopItem_;
};

SimSerialQueue::SimSerialQueue(SimMainLoop& loop, std::string label)
    : loop_(loop), label_(std::move(label)), state_(std::make_shared<State>()) {}

SimSerialQueue::~SimSerialQueue() = default;

void SimSerialQueue::async(std::function<void()> work) {
    std::lock_guard lock(state_->mutex);
    state_->blocks.push_back(std::move(work));
}

WorkItemPtr SimSerialQueue::asyncAfter(double seconds, std::function<void()> work) {
    auto item = std::make_shared<DelayedItem>();
    std::weak_ptr<State> weakState = state_;
    // A cancelled block still joins the queue and counts toward drain's total; it just does
    // nothing.
    auto guarded = [cancelled = item->cancelledFlag(), work = std::move(work)] {
        if (!*cancelled) work();
    };
    item->setLoopItem(loop_.postAfter(seconds, [weakState, guarded = std::move(guarded)]() mutable {
        if (auto state = weakState.lock()) {
            std::lock_guard lock(state->mutex);
            state->blocks.push_back(std::move(guarded));
        }
    }));
    return item;
}

std::size_t SimSerialQueue::drain() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->blocks.empty()) return ran;
            block = std::move(state_->blocks.front());
            state_->blocks.pop_front();
        }
        block();
        ++ran;
    }
}

std::size_t SimSerialQueue::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->blocks.size();
}

}  // namespace corvane
