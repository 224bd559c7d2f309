// The translation engine as it is, except that a request's time-out does not stop it: on a machine starved
// of CPU a translation can take longer than the time-out, and its late answer still shows, so a test
// waits on what is shown rather than on the machine's speed.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/apertium_translator.h"
#include "platform/translator.h"

namespace corvane::testing {

class PatientTranslator : public Translator {
  public:
    explicit PatientTranslator(ApertiumTranslator& engine) : engine_(engine) {}
    TranslationAvailability availability(const std::string& source, const std::string& target) override {
        return engine_.availability(source, target);
    }
    std::vector<std::string> sourceLanguages(const std::string& target) override {
        return engine_.sourceLanguages(target);
    }
    std::optional<std::string> translate(const std::string& source, const std::string& target,
                                         const std::string& text, const std::atomic<bool>&) override {
        const std::atomic<bool> never{false};
        return engine_.translate(source, target, text, never);
    }

  private:
    ApertiumTranslator& engine_;
};

}  // namespace corvane::testing
