#include "achievements/achievement_store.h"

namespace corvane {

void CorvaneAchievementStore::recordCapture(std::size_t, const std::optional<std::string>&) {}

void CorvaneAchievementStore::recordPin() {}

void AchievementCelebrationPresenter::enqueue(const std::string&) {}

}  // namespace corvane
