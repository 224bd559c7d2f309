// Tells which language a text is written in.
#pragma once

#include <optional>
#include <string>

namespace corvane {

class LanguageRecognizer {
  public:
    virtual ~LanguageRecognizer() = default;
    // The one language the text is written in, as a language identifier ("en", "zh-CN"); none when the
    // recognizer is unsure (a text too short, or several languages fit about equally well). Called from
    // one background queue at a time.
    virtual std::optional<std::string> dominantLanguage(const std::string& text) = 0;
};

}  // namespace corvane
