/*
 * Builds the translation-language picker lists in stages. supportedLanguages filters the fixed
 * language list against what can be translated to now, orderedCodes picks the user's preferred
 * languages out of that result, and remainingLanguages takes the rest. languageItem turns one
 * language into a title and the code it stores.
 */
#include "settings/language_picker_items.h"

#include <algorithm>

#include "platform/language_tags.h"
#include "texts/case_texts.h"

namespace corvane {
namespace {

bool contains(const std::vector<TranslationTargetLanguage>& list, TranslationTargetLanguage language) {
    return std::find(list.begin(), list.end(), language) != list.end();
}

}  // namespace

std::vector<TranslationTargetLanguage> LanguagePickerItems::supportedLanguages(
    const std::vector<std::string>& availableCodes, const std::string& storedCode) {
    std::vector<TranslationTargetLanguage> supported;
    bool anyAvailable = false;
    // Scans in the fixed order, so the result keeps that order whatever order availableCodes has.
    // The stored code is kept even when it is unavailable: available {"de"} with stored "ja" gives
    // de and ja.
    for (TranslationTargetLanguage language : allTranslationTargetLanguages()) {
        const std::string code = translationTargetLanguageCode(language);
        const bool available =
            std::find(availableCodes.begin(), availableCodes.end(), code) != availableCodes.end();
        anyAvailable = anyAvailable || available;
        if (available || code == storedCode) supported.push_back(language);
    }
    // When not one code is available, the stored code no longer matters and the full list is
    // returned.
    if (!anyAvailable) return allTranslationTargetLanguages();
    return supported;
}

std::vector<TranslationTargetLanguage> LanguagePickerItems::orderedCodes(
    const std::vector<std::string>& preferredLanguages,
    const std::vector<TranslationTargetLanguage>& supported) {
    std::vector<TranslationTargetLanguage> ordered;
    for (const std::string& identifier : preferredLanguages) {
        // When languageCodeOf finds no code, the identifier's first two characters are tried
        // instead, or all of it when it is shorter. For "en-GB", "de-DE", "en-US" with English and
        // German supported, the result is en, de, and the second English is skipped.
        std::string code = languageCodeOf(identifier).value_or(identifier.substr(0, 2));
        auto language = translationTargetLanguageFromCode(code);
        if (!language || !contains(supported, *language) || contains(ordered, *language)) continue;
        ordered.push_back(*language);
    }
    return ordered;
}

std::vector<TranslationTargetLanguage> LanguagePickerItems::remainingLanguages(
    const std::vector<TranslationTargetLanguage>& supported,
    const std::vector<TranslationTargetLanguage>& ordered) {
    std::vector<TranslationTargetLanguage> remaining;
    for (TranslationTargetLanguage language : supported)
        if (!contains(ordered, language)) remaining.push_back(language);
    return remaining;
}

LanguagePickerItem LanguagePickerItems::languageItem(TranslationTargetLanguage language) {
    const std::string code = translationTargetLanguageCode(language);
    // Without a localized name, the title is the code itself.
    return {texts::translationLanguageName(code).value_or(code), code};
}

}  // namespace corvane
