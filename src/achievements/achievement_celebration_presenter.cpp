#include "achievements/achievement_celebration_presenter.h"

#include <cassert>

namespace corvane {

AchievementCelebrationPresenter::AchievementCelebrationPresenter(MainLoop& loop)
    : loop_(loop), mainThread_(std::this_thread::get_id()) {}

void AchievementCelebrationPresenter::enqueue(const CorvaneAchievementDefinition& definition,
                                              std::int64_t currentValue, Date unlockedAt) {
    if (std::this_thread::get_id() != mainThread_) {
        assert(false && "AchievementCelebrationPresenter::enqueue called off the main thread");
        // A release build never aborts for this: the celebration is queued from the main loop instead.
        loop_.post([this, alive = liveness_.weak(), definition, currentValue, unlockedAt] {
            if (!alive.expired()) enqueue(definition, currentValue, unlockedAt);
        });
        return;
    }
    queue_.push_back({definition, currentValue, unlockedAt});
}

}  // namespace corvane
