#include "paste/translation_controller.h"

namespace corvane {

TranslationController::TranslationController(MainLoop& loop, UserDefaults& defaults,
                                             NotificationCenter& notifications)
    : loop_(loop), defaults_(defaults), notifications_(notifications) {}

void TranslationController::refreshTranslationAvailability(bool translationEnabled) {
    if (!translationEnabled) availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
}

void TranslationController::translateClipboardIfNeeded(const std::string&, bool) {}

void TranslationController::cancelTasks() {}

}  // namespace corvane
