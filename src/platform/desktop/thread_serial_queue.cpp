#include "platform/desktop/thread_serial_queue.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace corvane {

class ThreadSerialQueue::DelayedItem : public WorkItem {
  public:
    explicit DelayedItem(std::function<void()> work) : work_(std::move(work)) {}

    void cancel() override {
        std::function<void()> dropped;
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        dropped = std::move(work_);
        work_ = nullptr;
    }
    bool isCancelled() const override {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    // The block, unless cancelled; the item gives it up so it runs at most once.
    std::function<void()> take() {
        std::lock_guard lock(mutex_);
        std::function<void()> work = std::move(work_);
        work_ = nullptr;
        return work;
    }

  private:
    mutable std::mutex mutex_;
    std::function<void()> work_;
    bool cancelled_ = false;
};

namespace {

void lowerCurrentThreadPriority() {
    // A batch thread at nice 10 gets about a tenth of the share of a desktop program, and never
    // preempts one. Not SCHED_IDLE (nor nice 19): on a machine kept busy by other work such a thread
    // gets next to no time, so its results never come, and a step of it that cannot be interrupted
    // (loading the recognition engine) would hold the quit for minutes.
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    // On Linux the nice value of a thread id is that thread's own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), ThreadSerialQueue::kBackgroundNiceValue);
}

}  // namespace

namespace {
std::atomic<std::size_t> abandoned{0};
}  // namespace

std::size_t ThreadSerialQueue::abandonedWorkers() {
    return abandoned.load();
}

ThreadSerialQueue::ThreadSerialQueue(std::string label, Priority priority)
    : label_(std::move(label)), priority_(priority) {
    worker_ = std::thread([state = state_, priority] { workerMain(state, priority); });
    // Thread names are limited to 15 bytes; the label is only a debugging aid there.
    pthread_setname_np(worker_.native_handle(), label_.substr(0, 15).c_str());
}

ThreadSerialQueue::~ThreadSerialQueue() {
    std::deque<std::function<void()>> droppedReady;
    std::map<DelayedKey, std::shared_ptr<DelayedItem>> droppedDelayed;
    bool finished = true;
    {
        std::unique_lock lock(state_->mutex);
        state_->stopping = true;
        droppedReady.swap(state_->ready);
        droppedDelayed.swap(state_->delayed);
        state_->wake.notify_all();
        if (priority_ == Priority::background)
            finished = state_->idle.wait_for(lock, kBackgroundFinishWait, [&] { return !state_->running; });
    }
    if (!worker_.joinable()) return;
    if (finished) {
        worker_.join();
    } else {
        ++abandoned;
        worker_.detach();
    }
}

void ThreadSerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->ready.push_back(std::move(work));
    }
    state_->wake.notify_one();
}

WorkItemPtr ThreadSerialQueue::asyncAfter(double seconds, std::function<void()> work) {
    auto item = std::make_shared<DelayedItem>(std::move(work));
    // Capped at about thirty years so the steady clock cannot overflow.
    double clamped = seconds > 0 ? std::min(seconds, 1e9) : 0.0;
    auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return item;
        state_->delayed.emplace(DelayedKey{Clock::now() + delay, state_->nextSequence++}, item);
    }
    state_->wake.notify_one();
    return item;
}

void ThreadSerialQueue::workerMain(const std::shared_ptr<State>& state, Priority priority) {
    if (priority == Priority::background) lowerCurrentThreadPriority();
    std::unique_lock lock(state->mutex);
    while (!state->stopping) {
        // Delayed blocks whose time has come join the end of the queue in due order.
        auto now = Clock::now();
        while (!state->delayed.empty() && state->delayed.begin()->first.first <= now) {
            std::shared_ptr<DelayedItem> item = std::move(state->delayed.begin()->second);
            state->delayed.erase(state->delayed.begin());
            state->ready.push_back([item] {
                if (auto work = item->take()) work();
            });
        }
        if (state->ready.empty()) {
            if (state->delayed.empty()) {
                state->wake.wait(lock);
            } else {
                state->wake.wait_until(lock, state->delayed.begin()->first.first);
            }
            continue;
        }
        std::function<void()> work = std::move(state->ready.front());
        state->ready.pop_front();
        state->running = true;
        lock.unlock();
        work();
        work = nullptr;  // whatever the block captured is released off the lock
        lock.lock();
        state->running = false;
        state->idle.notify_all();
    }
}

}  // namespace corvane
