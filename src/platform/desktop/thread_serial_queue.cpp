#include "platform/desktop/thread_serial_queue.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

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

ThreadSerialQueue::ThreadSerialQueue(std::string label, Priority priority) : label_(std::move(label)) {
    worker_ = std::thread([this, priority] { workerMain(priority); });
    // Thread names are limited to 15 bytes; the label is only a debugging aid there.
    pthread_setname_np(worker_.native_handle(), label_.substr(0, 15).c_str());
}

ThreadSerialQueue::~ThreadSerialQueue() {
    std::deque<std::function<void()>> droppedReady;
    std::map<DelayedKey, std::shared_ptr<DelayedItem>> droppedDelayed;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        droppedReady.swap(ready_);
        droppedDelayed.swap(delayed_);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ThreadSerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        ready_.push_back(std::move(work));
    }
    wake_.notify_one();
}

WorkItemPtr ThreadSerialQueue::asyncAfter(double seconds, std::function<void()> work) {
    auto item = std::make_shared<DelayedItem>(std::move(work));
    // Capped at about thirty years so the steady clock cannot overflow.
    double clamped = seconds > 0 ? std::min(seconds, 1e9) : 0.0;
    auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return item;
        delayed_.emplace(DelayedKey{Clock::now() + delay, nextSequence_++}, item);
    }
    wake_.notify_one();
    return item;
}

void ThreadSerialQueue::workerMain(Priority priority) {
    if (priority == Priority::background) lowerCurrentThreadPriority();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Delayed blocks whose time has come join the end of the queue in due order.
        auto now = Clock::now();
        while (!delayed_.empty() && delayed_.begin()->first.first <= now) {
            std::shared_ptr<DelayedItem> item = std::move(delayed_.begin()->second);
            delayed_.erase(delayed_.begin());
            ready_.push_back([item] {
                if (auto work = item->take()) work();
            });
        }
        if (ready_.empty()) {
            if (delayed_.empty()) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, delayed_.begin()->first.first);
            }
            continue;
        }
        std::function<void()> work = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        work();
        work = nullptr;  // whatever the block captured is released off the lock
        lock.lock();
    }
}

}  // namespace corvane
