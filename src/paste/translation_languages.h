// The target languages of translation and the language-identifier rules that choose what a text is
// translated from: normalisation, base-language comparison and the list of source candidates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/language_recognizer.h"
#include "platform/locale_preferences.h"

namespace corvane {

enum class TranslationTargetLanguage { english, spanish, german, french, japanese, russian };

// The six cases in their order.
const std::vector<TranslationTargetLanguage>& allTranslationTargetLanguages();
std::string translationTargetLanguageCode(TranslationTargetLanguage language);
// The case of a code, compared exactly; none for any other string.
std::optional<TranslationTargetLanguage> translationTargetLanguageFromCode(const std::string& code);
// The catalogue key of the case's localized name.
std::string translationTargetLanguageNameKey(TranslationTargetLanguage language);

// "en", "es", "de", "fr", "ja", "ru" in this order.
std::vector<std::string> allTranslationTargetLanguageCodes();

// Trimmed, "_" made "-"; a bare language code takes the region of the first preferred language of that
// language ("de" with "de-AT" preferred gives "de-AT"); blank gives "en-US".
std::string normalizeLanguageIdentifier(const std::string& identifier, const LocalePreferences& preferences);

// The recognizer's one language for the text, normalized; none when it is unsure.
std::optional<std::string> detectDominantLanguage(LanguageRecognizer& recognizer, const std::string& text,
                                                  const LocalePreferences& preferences);

// Whether both identifiers name the same language, regions and scripts aside (en-US and en-GB).
bool hasSameBaseLanguage(const std::optional<std::string>& a, const std::optional<std::string>& b);

// The identifiers to translate the text from, in order: the detected language, the current locale's
// language, "en-US" and "en", each normalized, without duplicates, the target's language or identifiers
// that are no well-formed language tag.
std::vector<std::string> sourceLanguageCandidates(LanguageRecognizer& recognizer, const std::string& text,
                                                  const std::string& target,
                                                  const LocalePreferences& preferences);

// Appends the normalized code to `list` unless it is none, empty, of the target's language, not of the
// form "ll(-xxxx){0,2}", or already listed.
void appendSourceLanguageCandidate(const std::optional<std::string>& code, const std::string& target,
                                   std::vector<std::string>& list, const LocalePreferences& preferences);

}  // namespace corvane
