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
// loop or waits for its own result before the queue goes away. A background queue waits for its running
// block only a moment: a long computation (an engine start cannot be interrupted) is left to the end of
// the process, so its blocks may touch only what outlives the process or what they share.
class ThreadSerialQueue : public SerialQueue {
  public:
    // `background`: the worker yields to the desktop's own programs (SCHED_BATCH at nice 10), for long
    // computations that must not compete with them, yet still finish on a busy machine.
    enum class Priority { normal, background };
    static constexpr int kBackgroundNiceValue = 10;

    // How long the destruction of a background queue waits for its running block.
    static constexpr std::chrono::milliseconds kBackgroundFinishWait{500};

    explicit ThreadSerialQueue(std::string label, Priority priority = Priority::normal);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(std::function<void()> work) override;
    // The block joins the end of the queue when its time comes (steady clock), unless cancelled first.
    WorkItemPtr asyncAfter(double seconds, std::function<void()> work) override;
    const std::string& label() const override { return label_; }

    // How many background workers were left running by a destroyed queue. The process must then end
    // without running static destructors (std::_Exit), which such a worker may still depend on.
    static std::size_t abandonedWorkers();

  private:
    class DelayedItem;
    using Clock = std::chrono::steady_clock;
    using DelayedKey = std::pair<Clock::time_point, std::uint64_t>;  // due time, order of adding

    // Everything the worker uses, shared with it so that a worker left running outlives the queue safely.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<std::function<void()>> ready;
        std::map<DelayedKey, std::shared_ptr<DelayedItem>> delayed;
        std::uint64_t nextSequence = 0;
        bool stopping = false;
        bool running = false;
    };

    static void workerMain(const std::shared_ptr<State>& state, Priority priority);

    std::string label_;
    Priority priority_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};

}  // namespace corvane
