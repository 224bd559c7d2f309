#include "achievements/achievement_store.h"

#include <algorithm>

namespace corvane {

void CorvaneAchievementStore::recordCapture(std::size_t, const std::optional<std::string>&) {}

void CorvaneAchievementStore::recordPin() {}

void CorvaneAchievementStore::recordPaste(std::int64_t characters, bool plain, bool rich) {
    ++usage_.pastes;
    usage_.pastedCharacters += std::max<std::int64_t>(0, characters);
    if (plain) ++usage_.plainPastes;
    if (rich) ++usage_.richPastes;
}

void CorvaneAchievementStore::recordSmartFolderPaste() {
    ++usage_.smartFolderPastes;
}

void CorvaneAchievementStore::recordTranslation() {
    ++usage_.translations;
}

void CorvaneAchievementStore::recordAppendCopy() {
    ++usage_.appendCopies;
}

void CorvaneAchievementStore::recordSnippetCreated() {
    ++usage_.snippetsCreated;
}

void AchievementCelebrationPresenter::enqueue(const std::string&) {}

}  // namespace corvane
