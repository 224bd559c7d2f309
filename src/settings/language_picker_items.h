// The items of the translation-language picker: the languages that can be translated to now, those the
// user prefers first in the user's order, then the rest in their fixed order.
#pragma once

#include <string>
#include <vector>

#include "paste/translation_languages.h"

namespace corvane {

struct LanguagePickerItem {
    std::string title;  // the language's name in the user's language
    std::string code;   // what choosing the item stores
};

struct LanguagePickerItems {
    // The target languages, in their fixed order, whose code is exactly one of `availableCodes` or is
    // `storedCode` (a choice the user made stays visible after its pair went away); all six when no
    // available code is one.
    static std::vector<TranslationTargetLanguage> supportedLanguages(
        const std::vector<std::string>& availableCodes, const std::string& storedCode = {});
    // The supported languages the user prefers, in the order of `preferredLanguages` (identifiers such as
    // "en-GB"); a language met again later (a second English) is skipped.
    static std::vector<TranslationTargetLanguage> orderedCodes(
        const std::vector<std::string>& preferredLanguages,
        const std::vector<TranslationTargetLanguage>& supported);
    // The supported languages not in `ordered`, in their fixed order.
    static std::vector<TranslationTargetLanguage> remainingLanguages(
        const std::vector<TranslationTargetLanguage>& supported,
        const std::vector<TranslationTargetLanguage>& ordered);
    static LanguagePickerItem languageItem(TranslationTargetLanguage language);
};

}  // namespace corvane
