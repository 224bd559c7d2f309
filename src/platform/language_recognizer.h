// Tells which language a text is written in.
#pragma once

#include <optional>
#include <string>

namespace corvane {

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
};

}  // namespace corvane
