// The main loop that owns all application state, its delayed and repeating work, and serial background
// queues whose results come back to it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "base/dates.h"

namespace corvane {

// A delayed block that can be cancelled before it runs. Cancelling after it ran does nothing.
class WorkItem {
  public:
    virtual ~WorkItem() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};
using WorkItemPtr = std::shared_ptr<WorkItem>;

// A repeating timer; it fires until invalidated (or until the loop that runs it is gone).
class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual double interval() const = 0;
};
using RepeatingTimerPtr = std::shared_ptr<RepeatingTimer>;

class MainLoop {
  public:
    virtual ~MainLoop() = default;

    // Runs `block` on the main loop soon, after the blocks posted before it. Safe from any thread.
    virtual void post(std::function<void()> block) = 0;
    // Runs `block` on the main loop `seconds` from now unless the returned item is cancelled first.
    // Safe from any thread.
    virtual WorkItemPtr postAfter(double seconds, std::function<void()> block) = 0;
    // Fires `tick` every `seconds` on the main loop, also while a menu or a modal window is open.
    virtual RepeatingTimerPtr scheduleRepeating(double seconds, std::function<void()> tick) = 0;

    // The wall clock.
    virtual Date now() const = 0;
    // Seconds since the system started; never jumps with the wall clock.
    virtual double uptime() const = 0;
};

// Ordered background work. Blocks run one at a time in the order they were added, off the main loop.
class SerialQueue {
  public:
    virtual ~SerialQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // A block placed after `seconds`, cancellable like a main-loop work item.
    virtual WorkItemPtr asyncAfter(double seconds, std::function<void()> work) = 0;
    virtual const std::string& label() const = 0;
    // Runs `work` on the queue after everything queued before it and returns once it has run.
    virtual void sync(std::function<void()> work) {
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        async([&work, done] {
            work();
            done->set_value();
        });
        finished.wait();
    }
    // The same, waiting at most until `deadline`: true when `work` ran by then. Given up, the block still
    // runs when the queue comes to it, so `work` must own (or share) whatever it touches.
    virtual bool syncUntil(std::chrono::steady_clock::time_point deadline, std::function<void()> work) {
        struct Ran {
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false;
        };
        auto ran = std::make_shared<Ran>();
        async([ran, work = std::move(work)] {
            work();
            {
                std::lock_guard lock(ran->mutex);
                ran->done = true;
            }
            ran->ended.notify_all();
        });
        std::unique_lock lock(ran->mutex);
        return ran->ended.wait_until(lock, deadline, [&] { return ran->done; });
    }
};

// Runs `work` on `queue` and hands its result to `done` on `loop`.
template <typename R>
void runInBackground(SerialQueue& queue, MainLoop& loop, std::function<R()> work,
                     std::function<void(R)> done) {
    queue.async([&loop, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<R>(work());
        loop.post([done = std::move(done), result]() mutable { done(std::move(*result)); });
    });
}

}  // namespace corvane
