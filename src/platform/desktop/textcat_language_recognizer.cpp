#include "platform/desktop/textcat_language_recognizer.h"

#include <sys/mman.h>
#include <textcat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/language_tags.h"

namespace corvane {
namespace {

// A preferred language this much further than the closest of all still wins; one whose own letters the
// text has wins from further away. Close relatives come within a few hundredths on short sentences,
// while languages of different families (Portuguese and Spanish, Dutch and English) stay further apart.
constexpr double kPreferredMargin = 1.05;
constexpr double kPreferredMarginWithOwnLetters = 1.15;
// The classifier's own bound of the candidates it lists as fitting about as well as the closest.
constexpr double kNearBestMargin = 1.03;
constexpr int kFewestLetters = 12;
constexpr int kFewestWords = 3;
constexpr int kLettersOfAFewWords = 20;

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

// Letters that, among the languages most often installed for translation, only this one writes.
const std::vector<Letters>& ownLetters() {
    static const std::vector<Letters> table = {
        {"uk", {"ї", "Ї", "є", "Є", "ґ", "Ґ", "і", "І"}},
        {"ru", {"ы", "Ы", "э", "Э", "ъ", "Ъ", "ё", "Ё"}},
        {"es", {"ñ", "Ñ", "¿", "¡"}},
    };
    return table;
}

bool hasAnyOf(const std::string& text, const std::vector<Letters>& table, const std::string& language) {
    for (const auto& entry : table) {
        if (language != entry.language) continue;
        for (const auto& letter : entry.letters)
            if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

bool ruledOut(const std::string& text, const std::string& language) {
    return hasAnyOf(text, lackedLetters(), language);
}

// The most frequent short words of the languages pairs most often translate from. A sentence of one of
// them nearly always holds one; a line of names, code words or terms whose letters only look like it
// ("mike sierra quebec golf" looks Spanish letter by letter) does not.
const std::map<std::string, std::set<std::string>>& commonWords() {
    static const std::map<std::string, std::set<std::string>> table = {
        {"en", {"the", "a",    "an", "and",  "or",  "of", "to",  "in",   "on",   "at",
                "for", "with", "is", "are",  "was", "be", "it",  "this", "that", "not",
                "i",   "you",  "my", "your", "we",  "he", "she", "they", "me"}},
        {"es",
         {"el",   "la", "los", "las", "de", "del", "y",  "en",   "que",  "un",   "una", "es",  "por", "con",
          "para", "mi", "su",  "se",  "no", "al",  "lo", "este", "esta", "está", "más", "muy", "yo"}},
        {"fr", {"le",   "la",  "les", "de",   "des",  "du",   "et",  "en",  "un",  "une",
                "est",  "que", "qui", "pour", "avec", "dans", "sur", "au",  "aux", "nous",
                "vous", "je",  "il",  "elle", "ce",   "ne",   "pas", "nos", "mon", "ma"}},
        {"de", {"der", "die", "das", "und", "ist", "ein", "eine", "nicht", "mit", "von", "zu",
                "den", "dem", "ich", "wir", "sie", "es",  "auf",  "für",   "im",  "am"}},
        {"it",
         {"il", "lo", "la", "di", "che", "e", "è", "un", "una", "per", "non", "con", "del", "della", "sono",
          "mi", "le", "gli"}},
        {"pt",
         {"o", "a", "os", "as", "de", "do", "da", "em", "um", "uma", "que", "não", "com", "para", "é", "no",
          "na"}},
        {"ca",
         {"el", "la", "els", "les", "de", "i", "a", "que", "en", "un", "una", "per", "amb", "no", "és"}},
        {"ru", {"и", "в", "не", "на", "я", "что", "с", "он", "мы", "по", "это", "как", "у", "к", "из", "за"}},
        {"uk", {"і", "в", "не", "на", "я", "що", "з", "до", "у", "ми", "це", "як", "та", "й", "від"}},
    };
    return table;
}

// The text's words, lower-cased: its runs of letters (an apostrophe or a hyphen parts them).
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isUAlphabetic(c)) {
            char encoded[U8_MAX_LENGTH];
            int32_t size = 0;
            UBool error = false;
            U8_APPEND(reinterpret_cast<uint8_t*>(encoded), size, U8_MAX_LENGTH, u_tolower(c), error);
            if (!error) word.append(encoded, static_cast<std::size_t>(size));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

std::optional<std::string> chooseLanguage(const std::string& text,
                                          const std::vector<LanguageDistance>& ranked,
                                          const std::vector<LanguageDistance>& preferred) {
    if (ranked.empty()) return std::nullopt;
    const double closest = ranked.front().distance;
    const LanguageDistance* best = nullptr;
    for (const auto& candidate : preferred) {
        if (ruledOut(text, candidate.language)) continue;
        const double margin = hasAnyOf(text, ownLetters(), candidate.language)
                                  ? kPreferredMarginWithOwnLetters
                                  : kPreferredMargin;
        if (candidate.distance > closest * margin) continue;
        if (!best || candidate.distance < best->distance) best = &candidate;
    }
    if (best) return best->language;
    for (const auto& candidate : ranked)
        if (!ruledOut(text, candidate.language)) return candidate.language;
    return ranked.front().language;
}

bool hasCommonWordOf(const std::string& text, const std::string& language) {
    const auto found = commonWords().find(language);
    if (found == commonWords().end()) return false;
    for (const auto& word : wordsOf(text))
        if (found->second.count(word)) return true;
    return false;
}

std::optional<std::string> chooseTranslationSource(const std::string& text, const std::string& target,
                                                   const std::vector<LanguageDistance>& ranked,
                                                   const std::vector<LanguageDistance>& candidates) {
    // The closest of the target and the sources; on a tie the target, so the text stays as written.
    const LanguageDistance* best = nullptr;
    std::optional<int> targetDistance;
    for (const auto& candidate : candidates) {
        if (ruledOut(text, candidate.language)) continue;
        if (candidate.language == target) targetDistance = candidate.distance;
        if (!best || candidate.distance < best->distance ||
            (candidate.distance == best->distance && candidate.language == target))
            best = &candidate;
    }
    if (!best || best->language == target) return std::nullopt;
    // The near-best guard: a text that fits the target about as well is taken as written ("open source
    // license" fits French a hair better than English).
    if (targetDistance && *targetDistance <= best->distance * kNearBestMargin) return std::nullopt;
    const bool hasOwnLetters = hasAnyOf(text, ownLetters(), best->language);
    // Far from the closest of all languages: the text is in one that no installed pair translates from.
    if (!ranked.empty() &&
        best->distance >
            ranked.front().distance * (hasOwnLetters ? kPreferredMarginWithOwnLetters : kPreferredMargin))
        return std::nullopt;
    // A clear sign of the source: one of its common words or letters, or it is the closest of all.
    if (hasOwnLetters || hasCommonWordOf(text, best->language) ||
        (!ranked.empty() && ranked.front().language == best->language))
        return best->language;
    return std::nullopt;
}

bool isTooShortToTell(const std::string& text) {
    int letters = 0;
    int words = 0;
    bool inWord = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (int32_t i = 0; i < length && (letters < kLettersOfAFewWords || words < kFewestWords);) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const bool letter = c >= 0 && u_isUAlphabetic(c);
        const bool wordPart = letter || (c >= 0 && u_isdigit(c));
        if (letter) ++letters;
        if (wordPart && !inWord) ++words;
        inWord = wordPart;
    }
    return letters < kFewestLetters || (words < kFewestWords && letters < kLettersOfAFewWords);
}

bool isToldApart(const std::vector<LanguageDistance>& ranked, std::optional<int> distance) {
    if (ranked.empty()) return false;
    if (!distance) return true;
    return *distance > ranked.front().distance * kNearBestMargin;
}

std::optional<std::string> languageOfFingerprintName(const std::string& name) {
    // The names read "<language>-<country>-<encoding>", the country possibly empty.
    std::string language = name;
    if (language.find_first_of("[] \t") != std::string::npos) return std::nullopt;
    const std::string suffix = "-utf8";
    if (language.size() > suffix.size() &&
        language.compare(language.size() - suffix.size(), suffix.size(), suffix) == 0)
        language.resize(language.size() - suffix.size());
    while (!language.empty() && language.back() == '-') language.pop_back();
    if (language.empty()) return std::nullopt;
    return language;
}

struct TextcatLanguageRecognizer::Classifier {
    void* handle = nullptr;
    candidate_t* output = nullptr;
    ~Classifier() {
        if (output) textcat_ReleaseClassifyFullOutput(handle, output);
        if (handle) textcat_Done(handle);
    }
};

namespace {

// The ranking of one classification, closest first; empty when the text is too short or too many
// languages fit it about equally.
std::vector<LanguageDistance> classify(void* handle, candidate_t* output, const std::string& text) {
    std::vector<LanguageDistance> ranked;
    const int count = textcat_ClassifyFull(handle, text.data(), text.size(), output);
    for (int i = 0; i < count; ++i) {
        if (!output[i].name) continue;
        if (auto language = languageOfFingerprintName(output[i].name))
            ranked.push_back({*language, output[i].score});
    }
    return ranked;
}

}  // namespace

TextcatLanguageRecognizer::TextcatLanguageRecognizer(
    std::string dataFolder, std::function<std::vector<std::string>()> preferredLanguages)
    : dataFolder_(std::move(dataFolder)), preferredLanguages_(std::move(preferredLanguages)) {
    if (!dataFolder_.empty() && dataFolder_.back() != '/') dataFolder_ += '/';
    const std::string conf = dataFolder_ + "fpdb.conf";
    handle_ = special_textcat_Init(conf.c_str(), dataFolder_.c_str());
    if (handle_) output_ = textcat_GetClassifyFullOutput(handle_);
    // "<file> <name>" per line, "#" starting a comment.
    std::ifstream in(conf);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        std::string file, name;
        if (!(fields >> file >> name)) continue;
        if (auto language = languageOfFingerprintName(name)) fingerprintNames_.emplace(*language, line);
    }
}

TextcatLanguageRecognizer::~TextcatLanguageRecognizer() {
    preferred_.clear();
    measured_.clear();
    if (output_) textcat_ReleaseClassifyFullOutput(handle_, static_cast<candidate_t*>(output_));
    if (handle_) textcat_Done(handle_);
}

std::unique_ptr<TextcatLanguageRecognizer::Classifier> TextcatLanguageRecognizer::loadSingle(
    const std::string& language) const {
    auto entry = fingerprintNames_.find(language);
    if (entry == fingerprintNames_.end()) return nullptr;
    // The library reads its list of fingerprints from a file: a one-line list in memory serves.
    const int fd = memfd_create("corvane-textcat", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    const std::string list = entry->second + "\n";
    const bool written = ::write(fd, list.data(), list.size()) == static_cast<ssize_t>(list.size());
    auto classifier = std::make_unique<Classifier>();
    if (written) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        classifier->handle = special_textcat_Init(path.c_str(), dataFolder_.c_str());
    }
    ::close(fd);
    if (!classifier->handle) return nullptr;
    classifier->output = textcat_GetClassifyFullOutput(classifier->handle);
    if (!classifier->output) return nullptr;
    return classifier;
}

void TextcatLanguageRecognizer::updatePreferred() {
    if (!preferredLanguages_) return;
    const auto wanted = preferredLanguages_();
    const std::set<std::string> languages(wanted.begin(), wanted.end());
    std::erase_if(preferred_, [&](const auto& entry) { return !languages.count(entry.first); });
    for (const auto& language : languages) {
        if (preferred_.count(language)) continue;
        // A language without a fingerprint is kept as none, so that it is not looked for again.
        preferred_.emplace(language, loadSingle(language));
    }
}

std::optional<std::string> TextcatLanguageRecognizer::dominantLanguage(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!handle_ || !output_ || isTooShortToTell(text)) return std::nullopt;
    const auto ranked = classify(handle_, static_cast<candidate_t*>(output_), text);
    if (ranked.empty()) return std::nullopt;
    updatePreferred();
    std::vector<LanguageDistance> preferred;
    for (const auto& [language, classifier] : preferred_) {
        if (!classifier) continue;
        const auto own = classify(classifier->handle, classifier->output, text);
        if (!own.empty()) preferred.push_back({language, own.front().distance});
    }
    return chooseLanguage(text, ranked, preferred);
}

std::optional<int> TextcatLanguageRecognizer::distanceTo(const std::string& language,
                                                         const std::string& text) {
    auto found = measured_.find(language);
    if (found == measured_.end()) found = measured_.emplace(language, loadSingle(language)).first;
    if (const auto& classifier = found->second) {
        const auto own = classify(classifier->handle, classifier->output, text);
        if (!own.empty()) return own.front().distance;
    }
    return std::nullopt;
}

SourceLanguageChoice TextcatLanguageRecognizer::translationSource(const std::string& text,
                                                                  const std::string& target,
                                                                  const std::vector<std::string>& sources) {
    std::lock_guard lock(mutex_);
    if (!handle_ || !output_) return {std::nullopt, false};
    if (isTooShortToTell(text)) return {};
    const auto ranked = classify(handle_, static_cast<candidate_t*>(output_), text);
    const auto targetCode = languageCodeOf(target).value_or(target);
    std::vector<std::string> languages{targetCode};
    for (const auto& source : sources) {
        const auto code = languageCodeOf(source).value_or(source);
        if (std::find(languages.begin(), languages.end(), code) == languages.end()) languages.push_back(code);
    }
    std::vector<LanguageDistance> distances;
    for (const auto& language : languages)
        if (const auto distance = distanceTo(language, text)) distances.push_back({language, *distance});
    return {chooseTranslationSource(text, targetCode, ranked, distances)};
}

bool TextcatLanguageRecognizer::isToldApartFrom(const std::string& text, const std::string& language) {
    std::lock_guard lock(mutex_);
    // Without the fingerprints nothing is told: the caller goes by its other clues, as without a
    // recognizer.
    if (!handle_ || !output_) return true;
    if (isTooShortToTell(text)) return false;
    const auto ranked = classify(handle_, static_cast<candidate_t*>(output_), text);
    const auto code = languageCodeOf(language).value_or(language);
    std::optional<int> distance;
    for (const auto& candidate : ranked)
        if (candidate.language == code) distance = candidate.distance;
    if (!distance && !ranked.empty()) distance = distanceTo(code, text);
    return isToldApart(ranked, distance);
}

}  // namespace corvane
