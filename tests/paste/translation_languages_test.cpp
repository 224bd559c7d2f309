/*
 * Checks the language helpers used for translation: the fixed list of target languages with their
 * code and name-key lookups, how a loosely written language identifier is normalized against the
 * preferred languages, how two identifiers are compared by base language, and which source
 * languages are offered for a text from its detected language, the target and the locale. Each
 * test walks a table of cases and prints the case's input or name on failure.
 */
#include "paste/translation_languages.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_language_recognizer.h"

namespace corvane {
namespace {

// Builds a case's locale preferences: the preferred identifiers in order, and a current locale
// that stays plain "en" unless the case gives another.
LocalePreferences preferring(std::vector<std::string> languages, std::string current = "en") {
    return LocalePreferences{std::move(languages), std::move(current)};
}

TEST(TranslationLanguages, TargetCasesKeepTheirOrderCodesAndNameKeys) {
    // The order matters, not only the set of codes.
    EXPECT_EQ(allTranslationTargetLanguageCodes(),
              (std::vector<std::string>{"en", "es", "de", "fr", "ja", "ru"}));
    EXPECT_EQ(translationTargetLanguageFromCode("ja"), TranslationTargetLanguage::japanese);
    EXPECT_EQ(translationTargetLanguageNameKey(TranslationTargetLanguage::japanese),
              "settings.translationLanguage.japanese");
    // Only the exact lowercase code is accepted, so another case, surrounding space, the empty
    // string or a region subtag all give no language.
    for (const char* other : {"pt", "EN", " en", "", "en-US"})
        EXPECT_EQ(translationTargetLanguageFromCode(other), std::nullopt) << other;
}

struct NormalizeCase {
    const char* identifier;
    std::vector<std::string> preferred;
    const char* expected;
};

TEST(TranslationLanguages, NormalizeLanguageIdentifier) {
    // The cases show the rules: a bare code takes the first preferred identifier of that language
    // ("de" with "de-AT" preferred gives "de-AT") or stays bare, an underscore becomes a hyphen, a
    // blank identifier gives "en-US", and surrounding space is trimmed before matching.
    const NormalizeCase cases[] = {
        {"de", {"en-GB", "de-AT"}, "de-AT"},
        {"de", {"en-GB", "fr-FR"}, "de"},
        {"pt_BR", {}, "pt-BR"},
        {"   \n", {}, "en-US"},
        {" en ", {"en-GB"}, "en-GB"},
        {"zh-Hans", {"zh-TW"}, "zh-Hans"},  // a hyphenated identifier is kept as it is
        {"DE", {"de-AT"}, "DE"},            // the language code must match exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLanguageIdentifier(c.identifier, preferring(c.preferred)), c.expected)
            << c.identifier;
}

TEST(TranslationLanguages, HasSameBaseLanguage) {
    struct Case {
        std::optional<std::string> a, b;
        bool same;
    };
    // Only the language part counts, compared without regard to case, and a three-letter code
    // matches its two-letter form ("spa" against "es-ES"); no value, an empty string or a
    // malformed tag never matches.
    const Case cases[] = {
        {"en-US", "en-GB", true},    {"zh-Hans", "zh-Hant", true},
        {"spa", "es-ES", true},      {"EN", "en", true},
        {"de", "de-AT", true},       {"en", "fr", false},
        {std::nullopt, "en", false}, {"", "en", false},
        {"en", "1x y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasSameBaseLanguage(c.a, c.b), c.same)
            << c.a.value_or("none") << " / " << c.b.value_or("none");
}

struct CandidateCase {
    const char* name;
    std::optional<std::string> detected;
    std::string target;
    LocalePreferences locale;
    std::vector<std::string> expected;
};

TEST(TranslationLanguages, SourceLanguageCandidates) {
    // A detected tag is used only if its language part is short enough and it has at most one
    // further subtag: "zh-Hans" passes, while "abcd" and "en-Latn-US-x1" are dropped, leaving the
    // current locale's language.
    const CandidateCase cases[] = {
        // A French text, a German locale, no French or English preferred: the German locale is the
        // target's language.
        {"french into German", "fr", "de-DE", preferring({"de-DE"}, "de-DE"), {"fr", "en-US", "en"}},
        {"English detected", "en", "es", preferring({"en-GB"}, "en-GB"), {"en-GB", "en-US"}},
        {"nothing detected", std::nullopt, "es", preferring({}, "fr-FR"), {"fr", "en-US", "en"}},
        {"English target", "en", "en-US", preferring({}, "en"), {}},
        {"script subtag passes", "zh-Hans", "en", preferring({}, "en"), {"zh-Hans"}},
        {"four-letter language fails", "abcd", "en", preferring({}, "en"), {}},
        {"three subtags fail", "en-Latn-US-x1", "fr", preferring({}, "en"), {"en", "en-US"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh recognizer told to report its detected language, or none, for the
        // text passed below, so no answer carries over from an earlier case.
        SimLanguageRecognizer recognizer;
        recognizer.setLanguage("text", c.detected);
        EXPECT_EQ(sourceLanguageCandidates(recognizer, "text", c.target, c.locale), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace corvane
