// Reads the text shown in an image (optical character recognition).
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"

namespace corvane {

class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;
    // The text of the image: its lines in reading order joined by "\n", trimmed of white space and line
    // breaks at both ends. The empty text when the image holds no legible text; none when the
    // recognition could not run (no engine, data that is no image). Safe from any thread; it may take a
    // while, so callers run it off the main loop.
    virtual std::optional<std::string> recognizeText(const Bytes& imageData) = 0;
};

}  // namespace corvane
