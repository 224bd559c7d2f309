// A translator for tests: the test installs language pairs (by language code) with their answers, and
// every translation asked for is recorded with its pair.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/translator.h"

namespace corvane {

class SimTranslator : public Translator {
  public:
    // The answer of a pair for a text; none plays a failure.
    using Answer = std::function<std::optional<std::string>(const std::string& text)>;

    // Installs the pair from one language code to another ("fr", "de"), answering with `answer`.
    void installPair(const std::string& source, const std::string& target, Answer answer);
    // Runs in the middle of every translation, on the translating thread, before it answers.
    void setDuringTranslation(std::function<void()> hook);

    TranslationAvailability availability(const std::string& source, const std::string& target) override;
    // The sources of the installed pairs into the target's language.
    std::vector<std::string> sourceLanguages(const std::string& target) override;
    // A pair not installed fails; a translation cancelled before it answers gives none.
    std::optional<std::string> translate(const std::string& source, const std::string& target,
                                         const std::string& text,
                                         const std::atomic<bool>& cancelled) override;

    // The pairs of the translations asked for so far, as given ("en-US", "de-DE"), in order.
    std::vector<std::pair<std::string, std::string>> requests() const;

  private:
    std::optional<Answer> answerFor(const std::string& source, const std::string& target) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Answer> pairs_;
    std::function<void()> during_;
    std::vector<std::pair<std::string, std::string>> requests_;
};

}  // namespace corvane
