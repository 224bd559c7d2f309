// Queues the celebration windows of new achievements, one at a time. Today it keeps the queue and shows
// nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <thread>

#include "achievements/achievement_definition.h"
#include "base/dates.h"
#include "base/liveness.h"
#include "platform/main_loop.h"

namespace corvane {

class AchievementCelebrationPresenter {
  public:
    struct Celebration {
        CorvaneAchievementDefinition definition;
        std::int64_t currentValue;
        Date unlockedAt;

        bool operator==(const Celebration&) const = default;
    };

    // Made on the main thread; `loop` is where a call from another thread is moved to.
    explicit AchievementCelebrationPresenter(MainLoop& loop);

    // Queues one celebration. Main thread only: a call from elsewhere is a programming error that stops a
    // debug build and, in a release build, is moved to the main loop.
    void enqueue(const CorvaneAchievementDefinition& definition, std::int64_t currentValue, Date unlockedAt);

    const std::deque<Celebration>& queue() const { return queue_; }

  private:
    MainLoop& loop_;
    std::thread::id mainThread_;
    std::deque<Celebration> queue_;
    Liveness liveness_;
};

}  // namespace corvane
