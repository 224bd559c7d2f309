// Reads the text shown in an image (optical character recognition).
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace corvane {

class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;
    // The text of the image: its lines in reading order joined by "\n", trimmed of white space and line
    // breaks at both ends. The empty text when the image holds no legible text; none when the
    // recognition could not run (no engine, data that is no image) or `cancelled` was set before it
    // answered. Safe from any thread; it may take a while, so callers run it off the main loop, and it
    // checks `cancelled` (set from any thread) often enough to give up within moments.
    virtual std::optional<std::string> recognizeText(ByteView imageData,
                                                     const std::atomic<bool>& cancelled) = 0;
    // Frees the engine and its data (tens of megabytes) until the next recognition loads it again.
    // Safe from any thread; it waits for a recognition in flight.
    virtual void releaseEngine() = 0;
};

}  // namespace corvane
