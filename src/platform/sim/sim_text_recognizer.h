// A text recognizer for tests: the answer for each image is set by the test, and every recognition it
// is asked for is counted.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/text_recognizer.h"

namespace corvane {

class SimTextRecognizer : public TextRecognizer {
  public:
    // The answer for an image the test gave no answer for; initially the empty text (no legible text).
    void setDefaultAnswer(std::optional<std::string> text);
    // The answer for these image bytes; none plays a recognition that could not run.
    void setAnswer(const Bytes& image, std::optional<std::string> text);

    std::optional<std::string> recognizeText(const Bytes& imageData) override;

    // Recognitions run so far: in all, and of these image bytes.
    int recognitionCount() const;
    int recognitionCount(const Bytes& image) const;

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> defaultAnswer_ = std::string();
    std::map<Bytes, std::optional<std::string>> answers_;
    std::map<Bytes, int> counts_;
    int total_ = 0;
};

}  // namespace corvane
