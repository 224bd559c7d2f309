/*
 * Runs test work on a virtual clock. post, postAfter and scheduleRepeating add entries, under the
 * mutex, to a map ordered by due nanosecond and then posting sequence. advance drains that map
 * through runNextDue, which takes one live entry at a time, raises the clock to its due time and
 * runs it with the lock released. A repeating timer that is still valid after firing is put back
 * one interval later. The wall date is the elapsed time added to a start offset that setNow
 * shifts.
 */
#include "platform/sim/sim_main_loop.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr double kMinimumInterval = 0.0001;

std::int64_t toNanoseconds(double seconds) {
    // Zero, negative and NaN delays all become 0, so such work falls due at the current time.
    if (!(seconds > 0)) return 0;
    // Rounded to whole nanoseconds: 0.3 s gives 300000000.
    return std::llround(seconds * 1e9);
}

}  // namespace

class SimMainLoop::Item : public WorkItem {
  public:
    void cancel() override { cancelled_ = true; }
    bool isCancelled() const override { return cancelled_; }

  private:
    std::atomic<bool> cancelled_{false};
};

class SimMainLoop::Timer : public RepeatingTimer {
  public:
    Timer(double interval, std::function<void()> tick) : interval_(interval), tick_(std::move(tick)) {}
    void invalidate() override { valid_ = false; }
    bool isValid() const override { return valid_; }
    double interval() const override { return interval_; }
    void fire() { tick_(); }

  private:
    double interval_;
    std::function<void()> tick_;
    std::atomic<bool> valid_{true};
};

SimMainLoop::SimMainLoop(Date start) : wallAtStart_(start.secondsSince1970()) {}

SimMainLoop::~SimMainLoop() {
    std::lock_guard lock(mutex_);
    for (auto& [key, entry] : entries_)
        if (entry.timer) entry.timer->invalidate();
}

void SimMainLoop::scheduleLocked(std::int64_t dueNs, Entry entry) {
    // The sequence number keeps entries with equal due times apart and in posting order.
    entries_.emplace(Key{dueNs, nextSequence_++}, std::move(entry));
}

void SimMainLoop::post(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    scheduleLocked(elapsedNs_, Entry{std::move(block), nullptr, nullptr});
}

WorkItemPtr SimMainLoop::postAfter(double seconds, std::function<void()> block) {
    auto item = std::make_shared<Item>();
    std::lock_guard lock(mutex_);
    scheduleLocked(elapsedNs_ + toNanoseconds(seconds), Entry{std::move(block), item, nullptr});
    return item;
}

RepeatingTimerPtr SimMainLoop::scheduleRepeating(double seconds, std::function<void()> tick) {
    auto timer = std::make_shared<Timer>(std::max(seconds, kMinimumInterval), std::move(tick));
    std::lock_guard lock(mutex_);
    scheduleLocked(elapsedNs_ + toNanoseconds(timer->interval()), Entry{{}, nullptr, timer});
    return timer;
}

Date SimMainLoop::now() const {
    return Date::fromSecondsSince1970(wallAtStart_ + static_cast<double>(elapsedNs_) / 1e9);
}

double SimMainLoop::uptime() const {
    return kStartUptime + static_cast<double>(elapsedNs_) / 1e9;
}

void SimMainLoop::setNow(Date date) {
    wallAtStart_ = date.secondsSince1970() - static_cast<double>(elapsedNs_) / 1e9;
}

bool SimMainLoop::runNextDue(std::int64_t limitNs) {
    std::int64_t dueNs = 0;
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        // Cancelled items and invalidated timers are dropped as they come up, and the search goes
        // on to the next entry.
        for (;;) {
            if (entries_.empty() || entries_.begin()->first.first > limitNs) return false;
            auto it = entries_.begin();
            dueNs = it->first.first;
            entry = std::move(it->second);
            entries_.erase(it);
            if (entry.item && entry.item->isCancelled()) continue;
            if (entry.timer && !entry.timer->isValid()) continue;
            break;
        }
        // The clock only moves forward; an entry due before the current time runs without moving
        // it back.
        if (dueNs > elapsedNs_) elapsedNs_ = dueNs;
    }
    // No lock is held while the block or tick runs, so it may post more work or advance the clock
    // itself.
    if (!entry.timer) {
        entry.block();
        return true;
    }
    entry.timer->fire();
    if (entry.timer->isValid()) {
        std::lock_guard lock(mutex_);
        auto timer = entry.timer;
        // The next due time counts from this one's due time, not from the clock, so a 0.5 s timer
        // scheduled at 0 fires at 0.5, 1.0 and 1.5 without drift.
        scheduleLocked(dueNs + toNanoseconds(timer->interval()), std::move(entry));
    }
    return true;
}

void SimMainLoop::advance(double seconds) {
    std::int64_t target = elapsedNs_ + toNanoseconds(seconds);
    while (runNextDue(target)) {
    }
    // A block that advanced the clock itself may have moved it past the target already.
    std::int64_t current = elapsedNs_;
    while (current < target && !elapsedNs_.compare_exchange_weak(current, target)) {
    }
}

void SimMainLoop::runPending() {
    advance(0);
}

std::size_t SimMainLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) {
        const Entry& e = kv.second;
        if (e.item) return !e.item->isCancelled();
        if (e.timer) return e.timer->isValid();
        return true;
    }));
}

}  // namespace corvane
