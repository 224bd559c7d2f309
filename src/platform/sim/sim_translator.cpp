#include "platform/sim/sim_translator.h"

#include "platform/language_tags.h"

namespace corvane {

void SimTranslator::installPair(const std::string& source, const std::string& target, Answer answer) {
    std::lock_guard lock(mutex_);
    pairs_[{source, target}] = std::move(answer);
}

void SimTranslator::setDuringTranslation(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    during_ = std::move(hook);
}

// Takes no lock itself, so callers must hold mutex_. If either identifier cannot be reduced to a
// code, the pair counts as not installed.
std::optional<SimTranslator::Answer> SimTranslator::answerFor(const std::string& source,
                                                              const std::string& target) const {
    auto from = languageCodeOf(source);
    auto to = languageCodeOf(target);
    if (!from || !to) return std::nullopt;
    auto found = pairs_.find({*from, *to});
    if (found == pairs_.end()) return std::nullopt;
    return found->second;
}

TranslationAvailability SimTranslator::availability(const std::string& source, const std::string& target) {
    std::lock_guard lock(mutex_);
    return answerFor(source, target) ? TranslationAvailability::installed
                                     : TranslationAvailability::notInstalled;
}

std::vector<std::string> SimTranslator::sourceLanguages(const std::string& target) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> sources;
    const auto to = languageCodeOf(target);
    // The target's own code is skipped, so a pair installed from a language to itself is never
    // listed. A target that yields no code gives an empty list.
    for (const auto& [pair, answer] : pairs_)
        if (to && pair.second == *to && pair.first != *to) sources.push_back(pair.first);
    return sources;
}

std::optional<std::string> SimTranslator::translate(const std::string& source, const std::string& target,
                                                    const std::string& text,
                                                    const std::atomic<bool>& cancelled) {
    std::function<void()> during;
    std::optional<Answer> answer;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so requests for pairs that are not installed appear too.
        requests_.emplace_back(source, target);
        during = during_;
        answer = answerFor(source, target);
    }
    if (during) during();
    if (cancelled.load() || !answer) return std::nullopt;
    // The answer function runs outside the lock and may itself return none to play a failure.
    return (*answer)(text);
}

std::vector<std::pair<std::string, std::string>> SimTranslator::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace corvane
