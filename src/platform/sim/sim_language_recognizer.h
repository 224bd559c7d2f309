// A language recognizer for tests: the language of each text is set by the test; every other text has
// none (the recognizer is unsure). Every text is told apart from every language unless the test says
// otherwise.
#pragma once

#include <map>
#include <mutex>

#include "platform/language_recognizer.h"

namespace corvane {

class SimLanguageRecognizer : public LanguageRecognizer {
  public:
    void setLanguage(const std::string& text, std::optional<std::string> language) {
        std::lock_guard lock(mutex_);
        languages_[text] = std::move(language);
    }
    std::optional<std::string> dominantLanguage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        ++calls_;
        auto found = languages_.find(text);
        return found == languages_.end() ? std::nullopt : found->second;
    }
    void setToldApart(const std::string& text, bool toldApart) {
        std::lock_guard lock(mutex_);
        toldApart_[text] = toldApart;
    }
    bool isToldApartFrom(const std::string& text, const std::string&) override {
        std::lock_guard lock(mutex_);
        auto found = toldApart_.find(text);
        return found == toldApart_.end() || found->second;
    }
    int callCount() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::optional<std::string>> languages_;
    std::map<std::string, bool> toldApart_;
    int calls_ = 0;
};

}  // namespace corvane
