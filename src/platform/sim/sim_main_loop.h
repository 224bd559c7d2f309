// A main loop on a virtual clock for tests: nothing runs until the test advances the clock or asks
// for the work that is due, so timing rules are checked exactly and without waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/main_loop.h"

namespace corvane {

// Time is kept in whole nanoseconds so that steps such as 0.1 + 0.2 land exactly where a single
// step of 0.3 would. Blocks run only on the thread that calls advance() or runPending(); post() and
// postAfter() may be called from any thread.
class SimMainLoop : public MainLoop {
  public:
    static constexpr double kStartUptime = 1000.0;
    static constexpr Date defaultStartDate() { return Date::fromSecondsSinceReferenceDate(787000000); }

    explicit SimMainLoop(Date start = defaultStartDate());
    // Invalidates the timers that are still scheduled; pending blocks never run.
    ~SimMainLoop() override;
    SimMainLoop(const SimMainLoop&) = delete;
    SimMainLoop& operator=(const SimMainLoop&) = delete;

    void post(std::function<void()> block) override;
    WorkItemPtr postAfter(double seconds, std::function<void()> block) override;
    // An interval below 0.1 ms is raised to 0.1 ms. The timer fires at every whole multiple of the
    // interval after it was scheduled.
    RepeatingTimerPtr scheduleRepeating(double seconds, std::function<void()> tick) override;

    Date now() const override;
    double uptime() const override;
    // Moves the wall clock (a user changing the system time); uptime and scheduled work do not move.
    void setNow(Date date);

    // Moves the clock forward by `seconds`, running every item that falls due on the way in order of
    // due time (ties in posting order), each with the clock at its due time. Items that the running
    // blocks post are part of the same advance when they fall due inside it.
    void advance(double seconds);
    // Runs everything due now, including blocks posted while running.
    void runPending();
    // Items still to run: posted blocks and delayed items that are not cancelled, and valid timers.
    std::size_t pendingCount() const;

  private:
    class Item;
    class Timer;
    struct Entry {
        std::function<void()> block;
        std::shared_ptr<Item> item;    // delayed blocks
        std::shared_ptr<Timer> timer;  // repeating timers
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // due time (ns since start), posting order

    void scheduleLocked(std::int64_t dueNs, Entry entry);
    // Runs the earliest live item due no later than `limitNs`; false when there is none.
    bool runNextDue(std::int64_t limitNs);

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    std::uint64_t nextSequence_ = 0;
    std::atomic<std::int64_t> elapsedNs_{0};
    std::atomic<double> wallAtStart_;  // seconds since 1970 when elapsedNs_ was zero
};

}  // namespace corvane
