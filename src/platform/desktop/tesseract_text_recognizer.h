// The text recognizer on the tesseract engine: English, plus every other language whose data the engine
// finds installed, or the languages its owner names.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/text_recognizer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace corvane {

// The engine is started on the first recognition after construction or a release (loading its language
// data takes a moment); recognitions run one at a time. Each runs on the calling thread alone: the
// engine's OpenMP threads are not used unless the user set OMP_THREAD_LIMIT, because they multiplied
// the CPU time several times over on a busy machine. When the English data cannot be loaded, every
// recognition fails (none).
//
// With further languages the engine takes a word for the language that scores it best, and small Latin
// print ("badge.png") can score better as Cyrillic. So when a recognition with every language gives a
// word in a language other than English, the page is read again with English alone, and that reading is
// kept unless the engine is clearly less sure of it than of the first: English text stays English, while
// a page of another language, which English alone reads with far less confidence, keeps its own reading.
class TesseractTextRecognizer : public TextRecognizer {
  public:
    TesseractTextRecognizer();
    // Exactly these languages, "+"-joined ("eng"): what a test that reads the screen pins, so that it
    // reads the same whatever language data the machine has.
    explicit TesseractTextRecognizer(std::string languages);
    ~TesseractTextRecognizer() override;
    TesseractTextRecognizer(const TesseractTextRecognizer&) = delete;
    TesseractTextRecognizer& operator=(const TesseractTextRecognizer&) = delete;

    std::optional<std::string> recognizeText(ByteView imageData, const std::atomic<bool>& cancelled) override;
    void releaseEngine() override;

    // The languages the engine runs with, "+"-joined with English first ("eng+deu"); empty when it could
    // not start. Starts the engine when it is not running.
    std::string languages();
    bool isEngineLoaded();

  private:
    bool startLocked();
    bool startEnglishLocked();

    const bool limitThreads_;
    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    // English alone, for the second reading; started when first needed and released with api_.
    std::unique_ptr<tesseract::TessBaseAPI> english_;
    bool startFailed_ = false;
    // Found at the first start and kept, so a restart loads the same data once.
    std::optional<std::string> languages_;
};

}  // namespace corvane
