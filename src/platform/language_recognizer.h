// Tells which language a text is written in.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What a text is to be translated from.
struct SourceLanguageChoice {
    // The language to translate the text from (a code such as "es"); none: the text is shown as written.
    std::optional<std::string> language;
    // False when the recognizer has nothing to tell by (its data is missing): the caller goes by its other
    // clues.
    bool recognised = true;
    bool operator==(const SourceLanguageChoice&) const = default;
};

class LanguageRecognizer {
  public:
    virtual ~LanguageRecognizer() = default;
    // The language the text is written in, as a language identifier ("en", "zh-CN"): of the languages
    // that fit it about equally well, the one a translation can start from, else the closest; none when
    // the recognizer cannot tell (a text too short, or too many languages fit it). Called from one
    // background queue at a time.
    virtual std::optional<std::string> dominantLanguage(const std::string& text) = 0;
    // Whether the text's language is told apart from `language` ("en-US", "fr") with confidence: the
    // text is long enough to tell, and `language` is not among the languages that fit it about as well
    // as the closest one. Only such a text is worth translating into `language`.
    virtual bool isToldApartFrom(const std::string& text, const std::string& language) = 0;
    // Which of `sources` (codes such as "es": the languages an installed pair translates from into the
    // target) the text is to be translated from into `target` ("en-US"). The recognizer tells the text's
    // language only among the target and the sources where it needs a second opinion, so a text in a
    // language no pair translates from is not taken for one of them, unless that source's pair knows
    // nearly every word of it (a short sentence the detector took for a close relative). None (shown as
    // written) when the text is in the target's language, is too short to tell, is in a language no
    // installed pair translates from into the target, or its language cannot be told (a line of code).
    // Gives up within moments once `cancelled` is set (the translation it is for was), with a choice
    // nobody is to use.
    virtual SourceLanguageChoice translationSource(const std::string& text, const std::string& target,
                                                   const std::vector<std::string>& sources,
                                                   const std::atomic<bool>& cancelled) = 0;
};

}  // namespace corvane
