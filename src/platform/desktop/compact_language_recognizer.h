// Language recognition on the Compact Language Detector 2 (CLD2), made for short texts, with
// libexttextcat's fingerprints as its second opinion where it cannot tell.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/apertium_modes.h"
#include "platform/desktop/textcat_fingerprints.h"
#include "platform/language_recognizer.h"

namespace corvane {

// The language the compact detector finds the text written in, as it names it ("en", "zh-Hant"); none
// when it is not sure (a text too short or too mixed, or in no language it knows). Bytes that are no
// UTF-8 are read as U+FFFD.
// With `likely` languages ("uk", "ru"), it leans towards them and gives its best guess even when unsure.
std::optional<std::string> detectedLanguage(const std::string& text,
                                            const std::vector<std::string>& likely = {});

// Whether a text is too short for its language to be told: under 12 letters, or under 3 words and 20
// letters. Such a text fits several languages by chance ("delta four").
bool isTooShortToTell(const std::string& text);

// Whether a text reads as code, a command, an identifier or an address rather than as prose: at least
// two signs of code, and one for every four words or fewer, a word counting two at most (an e-mail
// address one). A sign is a character prose seldom writes
// ("{", "=", "_", "&", ...), a letter joined to "(" ("main("), letters joined by "." or "::"
// ("self.cache"), a word of letters and digits ("libcld2") or a command-line option ("-y"). The
// detector reads such a line by its English keywords.
bool looksLikeCode(const std::string& text);

// Whether most of the text's letters are Cyrillic.
bool isMostlyCyrillic(const std::string& text);

// Whether the text has a letter the language's alphabet lacks (a text with "ї" is no Russian, one with
// "ы" no Ukrainian): the detector does not check this.
bool lettersRuleOut(const std::string& text, const std::string& language);

// Whether the fingerprints are asked instead of trusting the detector, which found `detected` among
// the `candidates`: it could not tell; or it named a language the text's letters rule out; or, on a
// Cyrillic text, it named one outside the candidates (it takes many short Ukrainian and Russian
// sentences for Serbian).
bool needsFingerprints(const std::string& text, const std::optional<std::string>& detected,
                       const std::vector<std::string>& candidates);

// The closest of the candidates by their fingerprints (`candidates`: their distances from the text),
// leaving out those the text's letters rule out; none when none is left, or when the closest is much
// further than the closest of all languages (`ranked`, empty when too many fit): the text is in
// another one.
std::optional<std::string> closestCandidate(const std::string& text,
                                            const std::vector<LanguageDistance>& ranked,
                                            const std::vector<LanguageDistance>& candidates);

// The codes translation pairs may use for a language the detector names ("no" gives "nb", "nn" and "no";
// "iw" gives "he"; "jw" gives "jv"; "tl" gives "tl" and "fil"), the most written first; for any other
// language, the detector's name as it is ("zh-Hant"). The detector keeps codes that the language tags have
// since replaced.
std::vector<std::string> pairLanguageCodes(const std::string& detected);

// The languages a short sentence in `language` is often taken for, or that are taken for it: Spanish
// and Galician, Portuguese, Catalan, Italian; Bokmål and Danish. Cyrillic languages are left out: the
// fingerprints and the letters tell them apart.
std::vector<std::string> closeRelatives(const std::string& language);

// Whether an analyser's count shows the text written in its language: at least three words known, and no
// more than one word in ten unknown (a rare word). A close relative's sentence has several words that
// are not that language's.
bool analyserKnowsText(const AnalysedWords& words);

// What an installed pair's analyser knows of the text's words, for a translation from `source` into
// `target`; none when no pair has an analyser for `source` that works, or `cancelled` was set before it
// answered.
using TextAnalyser =
    std::function<std::optional<AnalysedWords>(const std::string& source, const std::string& target,
                                               const std::string& text, const std::atomic<bool>& cancelled)>;

// One recognizer for the life of the application. The detector is asked first; the fingerprints are
// loaded when first needed.
class CompactLanguageRecognizer : public LanguageRecognizer {
  public:
    // `fingerprintFolder` holds libexttextcat's "fpdb.conf" and the fingerprints it names.
    // `preferredLanguages` names the languages dominantLanguage() prefers (codes such as "es": those an
    // installed pair translates from); it is asked at every recognition, from the recognizer's queue.
    // `analyser` is asked, from the same queue, for the evidence of the installed pairs where the
    // detector names a close relative of a source, and where several codes fit the detector's one.
    explicit CompactLanguageRecognizer(std::string fingerprintFolder = "/usr/share/libexttextcat/",
                                       std::function<std::vector<std::string>()> preferredLanguages = {},
                                       TextAnalyser analyser = {});

    std::optional<std::string> dominantLanguage(const std::string& text) override;
    bool isToldApartFrom(const std::string& text, const std::string& language) override;
    // The language of the text among the target and the sources, when it is one of the sources and not
    // the target's; none for a text too short to tell, a line of code, or a language no pair translates
    // from. Where the detector names a close relative of a source that no pair translates from, or the
    // fingerprints find one closer than the source they chose, the source is taken only when its pair's
    // analyser knows nearly every word of the text. Always recognised: the detector's data is built into
    // its library.
    SourceLanguageChoice translationSource(const std::string& text, const std::string& target,
                                           const std::vector<std::string>& sources,
                                           const std::atomic<bool>& cancelled) override;

  private:
    struct Recognition {
        std::optional<std::string> language;
        // A close relative of `language` that is none of the candidates fits the text better: the
        // language is the fingerprints' closest guess among the candidates.
        bool relativeFitsBetter = false;
    };
    // The text's language, told among `candidates` (language codes) where the detector needs a second
    // opinion; `orClosest`: when no candidate fits, the closest fingerprint of all. `target`: the
    // translation's, when one is asked for.
    Recognition languageAmong(const std::string& text, const std::vector<std::string>& candidates,
                              bool orClosest, const std::atomic<bool>& cancelled,
                              const std::string& target = {});
    // The code of the detector's language the candidates use: of several that fit, the one the pairs'
    // analysers know the most words of, else the closest by fingerprints, else the most written.
    std::string pairCodeAmong(const std::string& text, const std::string& detected,
                              const std::vector<std::string>& candidates, const std::string& target,
                              const std::atomic<bool>& cancelled);
    // Whether the pair from `source` into `target` knows nearly every word of the text; none without an
    // analyser for it.
    std::optional<bool> analyserKnows(const std::string& text, const std::string& source,
                                      const std::string& target, const std::atomic<bool>& cancelled);

    TextcatFingerprints& fingerprints();

    std::mutex mutex_;
    std::string fingerprintFolder_;
    std::unique_ptr<TextcatFingerprints> fingerprints_;
    std::function<std::vector<std::string>()> preferredLanguages_;
    TextAnalyser analyser_;
};

}  // namespace corvane
