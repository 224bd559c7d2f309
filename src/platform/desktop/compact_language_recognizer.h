// Language recognition on the Compact Language Detector 2 (CLD2), made for short texts, with
// libexttextcat's fingerprints as its second opinion where it cannot tell.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// One recognizer for the life of the application. The detector is asked first; the fingerprints are
// loaded when first needed.
class CompactLanguageRecognizer : public LanguageRecognizer {
  public:
    // `fingerprintFolder` holds libexttextcat's "fpdb.conf" and the fingerprints it names.
    // `preferredLanguages` names the languages dominantLanguage() prefers (codes such as "es": those an
    // installed pair translates from); it is asked at every recognition, from the recognizer's queue.
    explicit CompactLanguageRecognizer(std::string fingerprintFolder = "/usr/share/libexttextcat/",
                                       std::function<std::vector<std::string>()> preferredLanguages = {});

    std::optional<std::string> dominantLanguage(const std::string& text) override;
    bool isToldApartFrom(const std::string& text, const std::string& language) override;
    // The language of the text among the target and the sources, when it is one of the sources and not
    // the target's; none for a text too short to tell, a line of code, or a language no pair translates
    // from. Always recognised: the detector's data is built into its library.
    SourceLanguageChoice translationSource(const std::string& text, const std::string& target,
                                           const std::vector<std::string>& sources) override;

  private:
    // The text's language, told among `candidates` (language codes) where the detector needs a second
    // opinion; `orClosest`: when no candidate fits, the closest fingerprint of all.
    std::optional<std::string> languageAmong(const std::string& text,
                                             const std::vector<std::string>& candidates, bool orClosest);

    TextcatFingerprints& fingerprints();

    std::mutex mutex_;
    std::string fingerprintFolder_;
    std::unique_ptr<TextcatFingerprints> fingerprints_;
    std::function<std::vector<std::string>()> preferredLanguages_;
};

}  // namespace corvane
