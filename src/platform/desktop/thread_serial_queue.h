// A serial background queue on its own worker thread: blocks run one at a time, in the order they were
// added, off the main loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/main_loop.h"

namespace corvane {

// Destroying the queue lets the block that is running finish, drops every block still waiting (queued
// or delayed), and joins the worker. Code that must not be lost at shutdown therefore runs on the main
// loop or waits for its own result before the queue goes away.
class ThreadSerialQueue : public SerialQueue {
  public:
    // `background`: the worker yields to the desktop's own programs (SCHED_BATCH at nice 10), for long
    // computations that must not compete with them, yet still finish on a busy machine.
    enum class Priority { normal, background };
    static constexpr int kBackgroundNiceValue = 10;

    explicit ThreadSerialQueue(std::string label, Priority priority = Priority::normal);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(std::function<void()> work) override;
    // The block joins the end of the queue when its time comes (steady clock), unless cancelled first.
    WorkItemPtr asyncAfter(double seconds, std::function<void()> work) override;
    const std::string& label() const override { return label_; }

  private:
    class DelayedItem;
    using Clock = std::chrono::steady_clock;
    using DelayedKey = std::pair<Clock::time_point, std::uint64_t>;  // due time, order of adding

    void workerMain(Priority priority);

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> ready_;
    std::map<DelayedKey, std::shared_ptr<DelayedItem>> delayed_;
    std::uint64_t nextSequence_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace corvane
