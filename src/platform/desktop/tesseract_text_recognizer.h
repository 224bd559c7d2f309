// The text recognizer on the tesseract engine: English, plus every other language whose data the engine
// finds installed.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/text_recognizer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace corvane {

// The engine is started on the first recognition (loading its language data takes a moment) and kept
// for the life of the recognizer; recognitions run one at a time. When the English data cannot be
// loaded, every recognition fails (none).
class TesseractTextRecognizer : public TextRecognizer {
  public:
    TesseractTextRecognizer();
    ~TesseractTextRecognizer() override;
    TesseractTextRecognizer(const TesseractTextRecognizer&) = delete;
    TesseractTextRecognizer& operator=(const TesseractTextRecognizer&) = delete;

    std::optional<std::string> recognizeText(const Bytes& imageData) override;

    // The languages the engine runs with, "+"-joined with English first ("eng+deu"); empty when it could
    // not start. Starts the engine when it has not started yet.
    std::string languages();

  private:
    bool startLocked();

    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool startTried_ = false;
    std::string languages_;
};

}  // namespace corvane
