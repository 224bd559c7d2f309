// A language recognizer for tests: the language of each text is set by the test; every other text has
// none (the recognizer is unsure, and the text is shown as written). Every text is told apart from every
// language unless the test says otherwise.
#pragma once

#include <map>
#include <mutex>

#include "platform/language_recognizer.h"
#include "platform/language_tags.h"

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
    // The text's set language when it is one of the sources, is not the target's and is told apart from
    // it; without language data (setRecognises(false)) nothing is recognised.
    SourceLanguageChoice translationSource(const std::string& text, const std::string& target,
                                           const std::vector<std::string>& sources,
                                           const std::atomic<bool>&) override {
        std::lock_guard lock(mutex_);
        ++calls_;
        if (!recognises_) return {std::nullopt, false};
        auto found = languages_.find(text);
        if (found == languages_.end() || !found->second) return {};
        const auto code = languageCodeOf(*found->second);
        if (!code || code == languageCodeOf(target)) return {};
        if (auto told = toldApart_.find(text); told != toldApart_.end() && !told->second) return {};
        for (const auto& source : sources)
            if (languageCodeOf(source) == code) return {found->second};
        return {};
    }
    void setRecognises(bool recognises) {
        std::lock_guard lock(mutex_);
        recognises_ = recognises;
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
    bool recognises_ = true;
};

}  // namespace corvane
