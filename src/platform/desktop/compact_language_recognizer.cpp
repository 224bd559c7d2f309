#include "platform/desktop/compact_language_recognizer.h"

// The detector's public header uses FILE without including its header.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#include "platform/language_tags.h"

namespace corvane {
namespace {

constexpr int kFewestLetters = 12;
constexpr int kFewestWords = 3;
constexpr int kLettersOfAFewWords = 20;
// A candidate this much further from the text than the closest fingerprint of all is not the text's
// language. Close relatives (Ukrainian and Rusyn) come within a few hundredths on short sentences.
constexpr double kCandidateMargin = 1.05;

// Calls `each` with every code point of the text; bytes that are no UTF-8 give a negative value.
template <typename Each>
void forEachCodePoint(const std::string& text, Each each) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (!each(c)) return;
    }
}

// The text as well-formed UTF-8, which the detector requires: a byte that is none becomes U+FFFD.
std::string wellFormed(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](UChar32 c) {
        if (c < 0) c = 0xFFFD;
        char encoded[U8_MAX_LENGTH];
        int32_t size = 0;
        UBool error = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(encoded), size, U8_MAX_LENGTH, c, error);
        if (!error) out.append(encoded, static_cast<std::size_t>(size));
        return true;
    });
    return out;
}

struct Letters {
    const char* language;
    std::vector<std::string> letters;
};

// Letters that a language's alphabet lacks.
const std::vector<Letters>& lackedLetters() {
    static const std::vector<Letters> table = {
        {"ru", {"і", "І", "ї", "Ї", "є", "Є", "ґ", "Ґ"}},
        {"uk", {"ы", "Ы", "э", "Э", "ъ", "Ъ", "ё", "Ё"}},
    };
    return table;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Characters that prose seldom writes and code often does.
bool isCodeCharacter(char c) {
    return c != '\0' && std::strchr("{}[]<>=_\\|&$#@*^~`", c) != nullptr;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The signs of code one word (a run of characters between blanks) holds.
int codeSignsOf(const std::string& word) {
    int signs = 0;
    bool letters = false, digits = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (isCodeCharacter(c)) ++signs;
        letters = letters || isAsciiLetter(c);
        digits = digits || isAsciiDigit(c);
        const bool afterLetter = i > 0 && isAsciiLetter(word[i - 1]);
        const bool beforeLetter = i + 1 < word.size() && isAsciiLetter(word[i + 1]);
        if (c == '(' && afterLetter) ++signs;
        if (c == '.' && afterLetter && beforeLetter) ++signs;
        if (c == ':' && i + 1 < word.size() && word[i + 1] == ':') ++signs;
        if (c == '/' && (afterLetter || beforeLetter)) ++signs;
    }
    if (letters && digits) ++signs;
    if (word.size() > 1 && word[0] == '-' && isAsciiLetter(word[1])) ++signs;
    // An e-mail address in a sentence is no sign of a line of code; an identifier is one word of it.
    if (word.find('@') != std::string::npos) return std::min(signs, 1);
    return std::min(signs, 2);
}

std::string languageCode(const std::string& language) {
    return languageCodeOf(language).value_or(language);
}

struct OldCode {
    const char* detected;
    std::vector<std::string> codes;
};

// The detector's codes that the language tags have replaced, with the codes pairs may name them by.
const std::vector<OldCode>& oldCodes() {
    static const std::vector<OldCode> table = {
        // Norwegian: mostly written in Bokmål; a pair names the written standard, or Norwegian as a whole.
        {"no", {"nb", "nn", "no"}},
        {"nb", {"nb", "no"}},
        {"nn", {"nn", "no"}},
        {"iw", {"he"}},
        {"jw", {"jv"}},
        {"in", {"id"}},
        {"ji", {"yi"}},
        {"mo", {"ro"}},
        // Tagalog, and Filipino, its standard form.
        {"tl", {"tl", "fil"}},
        {"fil", {"fil", "tl"}},
        // Serbian, Croatian and Bosnian: pairs may translate them as one, Serbo-Croatian.
        {"sh", {"hbs", "sr", "hr", "bs"}},
        {"sr", {"sr", "hbs"}},
        {"hr", {"hr", "hbs"}},
        {"bs", {"bs", "hbs"}},
    };
    return table;
}

// Languages whose short sentences are taken for one another, written in the Latin alphabet.
const std::vector<std::vector<std::string>>& relativeGroups() {
    static const std::vector<std::vector<std::string>> groups = {
        {"es", "gl", "pt", "ast", "an"}, {"es", "ca", "oc"}, {"es", "it"}, {"fr", "oc", "ca"}, {"en", "sco"},
        {"da", "nb", "nn", "no", "sv"},  {"nl", "af"},       {"de", "lb"}, {"cs", "sk"},       {"id", "ms"},
        {"hbs", "sr", "hr", "bs"},
    };
    return groups;
}

// A short sentence's words the analyser does not know, at most: one in this many.
constexpr int kWordsForOneUnknown = 10;

}  // namespace

std::vector<std::string> pairLanguageCodes(const std::string& detected) {
    const auto code = languageCode(detected);
    for (const auto& entry : oldCodes())
        if (code == entry.detected) return entry.codes;
    return {detected};
}

std::vector<std::string> closeRelatives(const std::string& language) {
    const auto code = languageCode(language);
    std::vector<std::string> relatives;
    for (const auto& group : relativeGroups()) {
        if (!contains(group, code)) continue;
        for (const auto& relative : group)
            if (relative != code && !contains(relatives, relative)) relatives.push_back(relative);
    }
    return relatives;
}

bool analyserKnowsText(const AnalysedWords& words) {
    return words.known >= kFewestWords && words.unknown * kWordsForOneUnknown <= words.known + words.unknown;
}

std::optional<std::string> detectedLanguage(const std::string& text, const std::vector<std::string>& likely) {
    const std::string input = wellFormed(text);
    std::string hint;
    for (const auto& language : likely) hint += (hint.empty() ? "" : ",") + language;
    const CLD2::CLDHints hints{hint.empty() ? nullptr : hint.c_str(), nullptr, CLD2::UNKNOWN_ENCODING,
                               CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language languages[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language language = CLD2::ExtDetectLanguageSummary(
        input.data(), static_cast<int>(std::min<std::size_t>(input.size(), INT32_MAX)), true, &hints,
        likely.empty() ? 0 : CLD2::kCLDFlagBestEffort, languages, percents, scores, nullptr, &textBytes,
        &reliable);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char* code = CLD2::LanguageCode(language);
    if (!code || !*code || std::strcmp(code, "un") == 0) return std::nullopt;
    return std::string(code);
}

bool isTooShortToTell(const std::string& text) {
    int letters = 0;
    int words = 0;
    bool inWord = false;
    forEachCodePoint(text, [&](UChar32 c) {
        const bool letter = c >= 0 && u_isUAlphabetic(c);
        const bool wordPart = letter || (c >= 0 && u_isdigit(c));
        if (letter) ++letters;
        if (wordPart && !inWord) ++words;
        inWord = wordPart;
        return letters < kLettersOfAFewWords || words < kFewestWords;
    });
    return letters < kFewestLetters || (words < kFewestWords && letters < kLettersOfAFewWords);
}

bool looksLikeCode(const std::string& text) {
    int signs = 0;
    int words = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of(" \t\r\n", start);
        const auto word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty()) {
            ++words;
            signs += codeSignsOf(word);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return signs >= 2 && signs * 4 >= words;
}

bool isMostlyCyrillic(const std::string& text) {
    int letters = 0;
    int cyrillic = 0;
    forEachCodePoint(text, [&](UChar32 c) {
        if (c >= 0 && u_isUAlphabetic(c)) {
            ++letters;
            UErrorCode status = U_ZERO_ERROR;
            if (uscript_getScript(c, &status) == USCRIPT_CYRILLIC && U_SUCCESS(status)) ++cyrillic;
        }
        return true;
    });
    return letters > 0 && cyrillic * 2 > letters;
}

bool lettersRuleOut(const std::string& text, const std::string& language) {
    for (const auto& entry : lackedLetters()) {
        if (language != entry.language) continue;
        for (const auto& letter : entry.letters)
            if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

bool needsFingerprints(const std::string& text, const std::optional<std::string>& detected,
                       const std::vector<std::string>& candidates) {
    if (!detected) return true;
    if (lettersRuleOut(text, *detected)) return true;
    return isMostlyCyrillic(text) && !contains(candidates, *detected);
}

std::optional<std::string> closestCandidate(const std::string& text,
                                            const std::vector<LanguageDistance>& ranked,
                                            const std::vector<LanguageDistance>& candidates) {
    const LanguageDistance* best = nullptr;
    for (const auto& candidate : candidates) {
        if (lettersRuleOut(text, candidate.language)) continue;
        if (!best || candidate.distance < best->distance) best = &candidate;
    }
    if (!best) return std::nullopt;
    if (ranked.empty() || best->distance > ranked.front().distance * kCandidateMargin) return std::nullopt;
    return best->language;
}

CompactLanguageRecognizer::CompactLanguageRecognizer(
    std::string fingerprintFolder, std::function<std::vector<std::string>()> preferredLanguages,
    TextAnalyser analyser)
    : fingerprintFolder_(std::move(fingerprintFolder)),
      preferredLanguages_(std::move(preferredLanguages)),
      analyser_(std::move(analyser)) {}

TextcatFingerprints& CompactLanguageRecognizer::fingerprints() {
    std::lock_guard lock(mutex_);
    if (!fingerprints_) fingerprints_ = std::make_unique<TextcatFingerprints>(fingerprintFolder_);
    return *fingerprints_;
}

std::optional<bool> CompactLanguageRecognizer::analyserKnows(const std::string& text,
                                                             const std::string& source,
                                                             const std::string& target,
                                                             const std::atomic<bool>& cancelled) {
    if (!analyser_) return std::nullopt;
    const auto words = analyser_(source, target, text, cancelled);
    if (!words) return std::nullopt;
    return analyserKnowsText(*words);
}

std::string CompactLanguageRecognizer::pairCodeAmong(const std::string& text, const std::string& detected,
                                                     const std::vector<std::string>& candidates,
                                                     const std::string& target,
                                                     const std::atomic<bool>& cancelled) {
    const auto codes = pairLanguageCodes(detected);
    std::vector<std::string> among;
    for (const auto& code : codes)
        if (contains(candidates, code)) among.push_back(code);
    if (among.empty()) return codes.front();
    if (among.size() == 1) return among.front();
    // Bokmål and Nynorsk alike: the analysers of the pairs tell the one whose words the text has.
    std::optional<std::string> best;
    double bestShare = -1;
    bool tie = false;
    if (analyser_) {
        for (const auto& code : among) {
            const auto words = analyser_(code, target, text, cancelled);
            if (!words || words->known + words->unknown == 0) continue;
            const double share = static_cast<double>(words->known) / (words->known + words->unknown);
            if (share > bestShare) {
                best = code;
                bestShare = share;
                tie = false;
            } else if (share == bestShare) {
                tie = true;
            }
        }
    }
    if (best && !tie) return *best;
    // Else their fingerprints, then the most written of them.
    const auto measured = fingerprints().distances(text, among);
    const auto closest = std::min_element(measured.begin(), measured.end(), [](const auto& a, const auto& b) {
        return a.distance < b.distance;
    });
    return closest != measured.end() ? closest->language : among.front();
}

CompactLanguageRecognizer::Recognition CompactLanguageRecognizer::languageAmong(
    const std::string& text, const std::vector<std::string>& candidates, bool orClosest,
    const std::atomic<bool>& cancelled, const std::string& target) {
    if (isTooShortToTell(text) || looksLikeCode(text)) return {};
    const auto inPairCodes = [&](std::optional<std::string> language) {
        if (language) language = pairCodeAmong(text, *language, candidates, target, cancelled);
        return language;
    };
    const auto detected = inPairCodes(detectedLanguage(text));
    if (!needsFingerprints(text, detected, candidates)) return {detected};
    const bool cyrillic = isMostlyCyrillic(text);
    // On a Cyrillic text, asked again with the candidates as likely, the detector gives its best guess.
    if (cyrillic) {
        const auto likely = inPairCodes(detectedLanguage(text, candidates));
        if (likely && contains(candidates, *likely) && !needsFingerprints(text, likely, candidates))
            return {likely};
    }
    auto& prints = fingerprints();
    const auto ranked = prints.ranking(text);
    if (auto closest = closestCandidate(text, ranked, prints.distances(text, candidates))) {
        const auto best = std::find_if(ranked.begin(), ranked.end(), [&](const LanguageDistance& language) {
            return !lettersRuleOut(text, language.language);
        });
        const auto bestCode = best != ranked.end() ? languageCode(best->language) : *closest;
        return {closest, bestCode != *closest && !contains(candidates, bestCode) &&
                             contains(closeRelatives(*closest), bestCode)};
    }
    if (!orClosest) return {};
    for (const auto& language : ranked)
        if (!lettersRuleOut(text, language.language)) return {language.language};
    return {};
}

std::optional<std::string> CompactLanguageRecognizer::dominantLanguage(const std::string& text) {
    std::vector<std::string> preferred;
    if (preferredLanguages_)
        for (const auto& language : preferredLanguages_())
            if (auto code = languageCodeOf(language); code && !contains(preferred, *code))
                preferred.push_back(*code);
    // Nobody cancels this one: an analyser asked here answers, or fails within its bound at its start.
    static const std::atomic<bool> never{false};
    return languageAmong(text, preferred, true, never).language;
}

bool CompactLanguageRecognizer::isToldApartFrom(const std::string& text, const std::string& language) {
    const auto found = dominantLanguage(text);
    return found && languageCode(*found) != languageCode(language);
}

SourceLanguageChoice CompactLanguageRecognizer::translationSource(const std::string& text,
                                                                  const std::string& target,
                                                                  const std::vector<std::string>& sources,
                                                                  const std::atomic<bool>& cancelled) {
    const auto targetCode = languageCode(target);
    std::vector<std::string> candidates{targetCode};
    std::vector<std::string> sourceCodes;
    for (const auto& source : sources) {
        const auto code = languageCode(source);
        if (!contains(candidates, code)) candidates.push_back(code);
        if (code != targetCode) sourceCodes.push_back(code);
    }
    const auto found = languageAmong(text, candidates, false, cancelled, target);
    if (!found.language) return {};
    const auto code = languageCode(*found.language);
    // The target's own language: shown as written.
    if (code == targetCode) return {};
    if (contains(sourceCodes, code)) {
        // The fingerprints' guess among the sources, where a relative no pair translates from fits better.
        if (found.relativeFitsBetter && analyserKnows(text, code, target, cancelled) == false) return {};
        return {code};
    }
    // A language no installed pair translates from. The detector takes short sentences of a language for
    // a close relative now and then ("¿Has terminado ya los deberes de matemáticas?" for Galician): the
    // text is in a source after all when that source's pair knows nearly all its words.
    for (const auto& relative : closeRelatives(code))
        if (contains(sourceCodes, relative) && analyserKnows(text, relative, target, cancelled) == true)
            return {relative};
    return {};
}

}  // namespace corvane
