// A text recognizer for tests: the answer for each image is set by the test, every recognition it is
// asked for is counted, and so are the loads and releases of its pretend engine.
#pragma once

#include <functional>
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
    // Runs in the middle of every recognition, on the recognizing thread (a quit while it works).
    void setDuringRecognition(std::function<void()> hook);

    // Loads the engine when it is not loaded. A recognition cancelled before it answers gives none.
    std::optional<std::string> recognizeText(ByteView imageData, const std::atomic<bool>& cancelled) override;
    void releaseEngine() override;

    // Recognitions run so far: in all, and of these image bytes.
    int recognitionCount() const;
    int recognitionCount(const Bytes& image) const;
    int engineLoadCount() const;
    int engineReleaseCount() const;
    bool isEngineLoaded() const;

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> defaultAnswer_ = std::string();
    std::map<Bytes, std::optional<std::string>> answers_;
    std::map<Bytes, int> counts_;
    std::function<void()> duringRecognition_;
    int total_ = 0;
    int loads_ = 0;
    int releases_ = 0;
    bool loaded_ = false;
};

}  // namespace corvane
