/*
 * Keeps the fixed table of translation targets and the rules for language identifiers. These rules
 * turn a code into the form used for requests, compare base languages, and build the ordered,
 * deduplicated list of source languages to try. Every lookup walks kTargets in its order, so each
 * list built from the table keeps that order.
 */
#include "paste/translation_languages.h"

#include <algorithm>
#include <cctype>

#include "base/regex.h"
#include "base/text.h"
#include "platform/language_tags.h"

namespace corvane {
namespace {

struct TargetCase {
    TranslationTargetLanguage language;
    const char* code;
    const char* nameKey;
};

// Row order is the order allTranslationTargetLanguages and allTranslationTargetLanguageCodes
// return; the first row, English, is what caseOf falls back to for a language not in the table.
constexpr TargetCase kTargets[] = {
    {TranslationTargetLanguage::english, "en", "settings.translationLanguage.english"},
    {TranslationTargetLanguage::spanish, "es", "settings.translationLanguage.spanish"},
    {TranslationTargetLanguage::german, "de", "settings.translationLanguage.german"},
    {TranslationTargetLanguage::french, "fr", "settings.translationLanguage.french"},
    {TranslationTargetLanguage::japanese, "ja", "settings.translationLanguage.japanese"},
    {TranslationTargetLanguage::russian, "ru", "settings.translationLanguage.russian"},
};

const TargetCase& caseOf(TranslationTargetLanguage language) {
    for (const auto& c : kTargets)
        if (c.language == language) return c;
    return kTargets[0];
}

// Accepts a two- or three-letter base code followed by at most two subtags of 2 to 8 letters or
// digits, so "en-US" and "zh-Hant-TW" pass while "x" or an identifier with a space does not.
constexpr const char* kCandidatePattern = "^[A-Za-z]{2,3}(?:-[A-Za-z0-9]{2,8}){0,2}$";

std::string lowered(std::string text) {
    // Each char goes through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

const std::vector<TranslationTargetLanguage>& allTranslationTargetLanguages() {
    // Built once on the first call and returned by reference afterwards.
    static const std::vector<TranslationTargetLanguage> all = [] {
        std::vector<TranslationTargetLanguage> list;
        for (const auto& c : kTargets) list.push_back(c.language);
        return list;
    }();
    return all;
}

std::string translationTargetLanguageCode(TranslationTargetLanguage language) {
    return caseOf(language).code;
}

std::optional<TranslationTargetLanguage> translationTargetLanguageFromCode(const std::string& code) {
    for (const auto& c : kTargets)
        if (code == c.code) return c.language;
    return std::nullopt;
}

std::string translationTargetLanguageNameKey(TranslationTargetLanguage language) {
    return caseOf(language).nameKey;
}

std::vector<std::string> allTranslationTargetLanguageCodes() {
    std::vector<std::string> codes;
    for (const auto& c : kTargets) codes.emplace_back(c.code);
    return codes;
}

std::string normalizeLanguageIdentifier(const std::string& identifier, const LocalePreferences& preferences) {
    std::string normalized = trimmed(identifier);
    // Blank input gives "en-US". "en_GB" becomes "en-GB" and is returned as it stands; a bare "de"
    // is replaced by the canonical form of the first preferred language whose base code is "de",
    // and stays "de" when none has one.
    if (normalized.empty()) return "en-US";
    std::replace(normalized.begin(), normalized.end(), '_', '-');
    if (normalized.find('-') != std::string::npos) return normalized;
    for (const auto& preferred : preferences.preferredLanguages) {
        if (languageCodeOf(preferred) != normalized) continue;
        if (auto canonical = canonicalLanguageIdentifier(preferred)) return *canonical;
    }
    return normalized;
}

std::optional<std::string> detectDominantLanguage(LanguageRecognizer& recognizer, const std::string& text,
                                                  const LocalePreferences& preferences) {
    auto language = recognizer.dominantLanguage(text);
    if (!language || language->empty()) return std::nullopt;
    return normalizeLanguageIdentifier(*language, preferences);
}

bool hasSameBaseLanguage(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // An absent, empty or unparsable side gives false, so an unknown language never counts as the
    // target's; "EN" and "en-US" match because the base codes are compared lowercased.
    if (!a || !b || a->empty() || b->empty()) return false;
    auto first = languageCodeOf(*a);
    auto second = languageCodeOf(*b);
    if (!first || !second) return false;
    return lowered(*first) == lowered(*second);
}

void appendSourceLanguageCandidate(const std::optional<std::string>& code, const std::string& target,
                                   std::vector<std::string>& list, const LocalePreferences& preferences) {
    if (!code) return;
    const std::string normalized = normalizeLanguageIdentifier(*code, preferences);
    // With target "de", neither "de" nor "de-AT" is added; a repeated identifier keeps only its
    // first place.
    if (normalized.empty() || hasSameBaseLanguage(normalized, target)) return;
    if (!regexFirstMatch(kCandidatePattern, normalized)) return;
    if (std::find(list.begin(), list.end(), normalized) != list.end()) return;
    list.push_back(normalized);
}

std::vector<std::string> sourceLanguageCandidates(LanguageRecognizer& recognizer, const std::string& text,
                                                  const std::string& target,
                                                  const LocalePreferences& preferences) {
    // The order is the detected language, the locale's language, then "en-US" and "en"; any step
    // may add nothing.
    std::vector<std::string> list;
    appendSourceLanguageCandidate(detectDominantLanguage(recognizer, text, preferences), target, list,
                                  preferences);
    appendSourceLanguageCandidate(languageCodeOf(preferences.currentLocale), target, list, preferences);
    appendSourceLanguageCandidate(std::string("en-US"), target, list, preferences);
    appendSourceLanguageCandidate(std::string("en"), target, list, preferences);
    return list;
}

}  // namespace corvane
