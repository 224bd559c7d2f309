// Translation of copied text. Until it is built, it keeps the six target languages available and
// translates nothing.
#pragma once

#include <set>
#include <string>

namespace corvane {

class TranslationController {
public:
    static std::set<std::string> allTargetLanguageCodes() { return {"en", "es", "de", "fr", "ja", "ru"}; }

    void refreshTranslationAvailability(bool translationEnabled) {
        if (!translationEnabled) availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
    }
    void translateClipboardIfNeeded(const std::string&, bool) {}
    // Stops the running translation and the availability check.
    void cancelTasks() {}
    const std::set<std::string>& availableTranslationTargetLanguageCodes() const {
        return availableTranslationTargetLanguageCodes_;
    }

private:
    std::set<std::string> availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
};

}  // namespace corvane
