// Translation of copied text. Today it translates nothing and keeps the six target languages
// available.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/main_loop.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"

namespace corvane {

class TranslationController {
  public:
    TranslationController(MainLoop& loop, UserDefaults& defaults, NotificationCenter& notifications);

    static std::set<std::string> allTargetLanguageCodes() { return {"en", "es", "de", "fr", "ja", "ru"}; }

    void refreshTranslationAvailability(bool translationEnabled);
    // Does nothing today.
    void translateClipboardIfNeeded(const std::string& text, bool force);
    // Stops the running translation and the availability check; there are none today.
    void cancelTasks();
    // The translation of the current clipboard text, when one is known, and whether one is running.
    const std::optional<std::string>& translatedClipboardText() const { return translatedClipboardText_; }
    bool isTranslatingClipboard() const { return isTranslatingClipboard_; }
    const std::set<std::string>& availableTranslationTargetLanguageCodes() const {
        return availableTranslationTargetLanguageCodes_;
    }

  private:
    [[maybe_unused]] MainLoop& loop_;
    [[maybe_unused]] UserDefaults& defaults_;
    [[maybe_unused]] NotificationCenter& notifications_;
    std::set<std::string> availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
    std::optional<std::string> translatedClipboardText_;
    bool isTranslatingClipboard_ = false;
};

}  // namespace corvane
