// Language recognition with libexttextcat and its packaged language fingerprints.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/language_recognizer.h"

namespace corvane {

// How far a text is from one language's fingerprint: the lower, the closer.
struct LanguageDistance {
    std::string language;  // "es", "zh-CN"
    int distance = 0;
    bool operator==(const LanguageDistance&) const = default;
};

// The language of a text from the classifier's ranking. `ranked`: the languages the classifier found
// closest, closest first; `preferred`: the distance of every language to prefer (those an installed pair
// translates from). A preferred language wins when it is nearly as close as the closest of all, since
// the fingerprints of close relatives (Spanish and Italian, Ukrainian and Rusyn) are often a hair apart
// on a short sentence; otherwise the closest wins. Letters a language's alphabet lacks rule it out (a
// text with "ї" is no Russian, one with "ы" no Ukrainian), and letters only a language has let it win
// from further away. None when the ranking is empty.
std::optional<std::string> chooseLanguage(const std::string& text,
                                          const std::vector<LanguageDistance>& ranked,
                                          const std::vector<LanguageDistance>& preferred);

// Which of the candidates (the target and the sources, with their distances from the text) the text is
// translated from into `target` (a language code), `ranked` being the whole classifier's ranking (empty
// when too many languages fit). The closest candidate, unless it is the target, the target is within the
// classifier's near-best margin of it, it is much further than the closest of all languages (the text is
// in another one), or the text shows no sign of it: none of its common words or own letters, and it is not
// the closest of all. A line of code words fits Spanish letter by letter and holds no Spanish word.
std::optional<std::string> chooseTranslationSource(const std::string& text, const std::string& target,
                                                   const std::vector<LanguageDistance>& ranked,
                                                   const std::vector<LanguageDistance>& candidates);
// Whether the text holds one of the language's most frequent short words (none known: false).
bool hasCommonWordOf(const std::string& text, const std::string& language);

// Whether a text is too short for its language to be told: under 12 letters, or under 3 words and 20
// letters. The fingerprints of such a text are a few dozen letter groups, which fit several languages
// by chance ("delta four" fits French better than English).
bool isTooShortToTell(const std::string& text);

// Whether a language at `distance` from the text is told apart from the closest of the ranking: it is
// further than the near-best candidates the classifier itself lists (within 3 % of the closest). False
// when the ranking is empty (too many languages fit); true when the language has no fingerprint to
// measure (none).
bool isToldApart(const std::vector<LanguageDistance>& ranked, std::optional<int> distance);

// One classifier handle over every fingerprint for the life of the object (loading them takes a moment),
// and one over each preferred language, made again when the preferred languages change. A text too short
// or that too many languages fit has no language, and is told apart from none.
class TextcatLanguageRecognizer : public LanguageRecognizer {
  public:
    // `dataFolder` holds "fpdb.conf" and the fingerprints it names. `preferredLanguages` names the
    // languages to prefer (language codes such as "es"); it is asked at every recognition, from the
    // recognizer's queue.
    explicit TextcatLanguageRecognizer(std::string dataFolder = "/usr/share/libexttextcat/",
                                       std::function<std::vector<std::string>()> preferredLanguages = {});
    ~TextcatLanguageRecognizer() override;
    TextcatLanguageRecognizer(const TextcatLanguageRecognizer&) = delete;
    TextcatLanguageRecognizer& operator=(const TextcatLanguageRecognizer&) = delete;

    std::optional<std::string> dominantLanguage(const std::string& text) override;
    bool isToldApartFrom(const std::string& text, const std::string& language) override;
    SourceLanguageChoice translationSource(const std::string& text, const std::string& target,
                                           const std::vector<std::string>& sources) override;
    bool isLoaded() const { return handle_ != nullptr; }

  private:
    struct Classifier;
    // The classifier over one fingerprint file of the data folder; none when it cannot be loaded.
    std::unique_ptr<Classifier> loadSingle(const std::string& language) const;
    void updatePreferred();
    // The text's distance from one language's fingerprint alone; none without that fingerprint. Under
    // mutex_.
    std::optional<int> distanceTo(const std::string& language, const std::string& text);

    std::mutex mutex_;
    std::string dataFolder_;
    std::function<std::vector<std::string>()> preferredLanguages_;
    void* handle_ = nullptr;
    void* output_ = nullptr;
    // The fingerprint names of the data folder by language ("es--utf8" for "es").
    std::map<std::string, std::string> fingerprintNames_;
    std::map<std::string, std::unique_ptr<Classifier>> preferred_;
    // The classifiers of the languages texts were told apart from, by language; none without a
    // fingerprint.
    std::map<std::string, std::unique_ptr<Classifier>> measured_;
};

// A fingerprint's name as a language identifier: "en--utf8" gives "en", "zh-CN-utf8" gives "zh-CN"; none
// for an empty or unreadable name.
std::optional<std::string> languageOfFingerprintName(const std::string& name);

}  // namespace corvane
