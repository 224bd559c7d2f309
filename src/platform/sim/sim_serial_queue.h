// A serial background queue for tests whose blocks run only when the test drains it.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/main_loop.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {

// The rule: async() appends a block to the queue; drain() runs the queued blocks in order on the
// calling thread, including blocks appended while draining. asyncAfter() waits on the loop's
// virtual clock and appends its block when the loop reaches its time (advance/runPending); it then
// waits for drain() like any other block. Nothing runs by itself, so a test decides exactly when the
// background work happens relative to the main loop.
class SimSerialQueue : public SerialQueue {
  public:
    SimSerialQueue(SimMainLoop& loop, std::string label);
    ~SimSerialQueue() override;
    SimSerialQueue(const SimSerialQueue&) = delete;
    SimSerialQueue& operator=(const SimSerialQueue&) = delete;

    void async(std::function<void()> work) override;
    // Cancelling the item keeps the block from running, also after it has joined the queue.
    WorkItemPtr asyncAfter(double seconds, std::function<void()> work) override;
    const std::string& label() const override { return label_; }
    // Runs what is queued, then `work`, on the calling thread: the test thread plays the queue.
    void sync(std::function<void()> work) override {
        drain();
        work();
    }
    // As sync, unless the deadline has passed already: then nothing runs (the queue is left as it is)
    // and the answer is false, as from a queue busy for longer.
    bool syncUntil(std::chrono::steady_clock::time_point deadline, std::function<void()> work) override {
        if (std::chrono::steady_clock::now() >= deadline) {
            async(std::move(work));
            return false;
        }
        sync(std::move(work));
        return true;
    }

    // Runs queued blocks until the queue is empty; returns how many ran.
    std::size_t drain();
    // Blocks waiting in the queue (delayed blocks count once they have joined it).
    std::size_t pendingCount() const;

  private:
    struct State {
        std::mutex mutex;
        std::deque<std::function<void()>> blocks;
    };
    class DelayedItem;

    SimMainLoop& loop_;
    std::string label_;
    std::shared_ptr<State> state_;
};

}  // namespace corvane
