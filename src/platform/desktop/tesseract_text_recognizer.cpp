#include "platform/desktop/tesseract_text_recognizer.h"

#include <malloc.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "base/text.h"

namespace corvane {

namespace {

// Language data files that are no written language: orientation and script detection.
bool isLanguage(const std::string& name) {
    return !name.empty() && name != "osd";
}

// The page the engine reads: 8-bit grey, transparent parts as white paper (the way the image looks on a
// light background), and dark text on a light ground. The engine would convert colour to grey itself at
// a higher cost, and it reads light text on a dark ground (a dark theme) only by recognising each line a
// second time inverted, which doubled the work for such screenshots.
QImage recognitionPage(const QImage& decoded) {
    QImage page;
    if (decoded.hasAlphaChannel()) {
        // Each pixel's grey over white, written straight into the page: an opaque copy in colour first
        // would be a second copy of the whole picture at 4 bytes a pixel.
        // Qt reads PNG and most formats with alpha as ARGB32: only other formats are converted.
        const bool straight = decoded.format() == QImage::Format_ARGB32;
        const QImage argb = straight || decoded.format() == QImage::Format_ARGB32_Premultiplied
                                ? decoded
                                : decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        page = QImage(argb.size(), QImage::Format_Grayscale8);
        if (argb.isNull() || page.isNull()) return {};
        for (int y = 0; y < argb.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* to = page.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = straight ? qPremultiply(from[x]) : from[x];
                const int white = 255 - qAlpha(p);
                to[x] = uchar(qGray(qRed(p) + white, qGreen(p) + white, qBlue(p) + white));
            }
        }
    } else {
        page = decoded.convertToFormat(QImage::Format_Grayscale8);
    }
    // A sample of every fourth pixel of every fourth row tells a dark page well enough.
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (int y = 0; y < page.height(); y += 4) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); x += 4) {
            sum += row[x];
            ++count;
        }
    }
    if (count > 0 && sum / count < 128) page.invertPixels();
    return page;
}

bool isCancelled(void* cancelled, int /*words*/) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load();
}

// The engine's defaults for every start: its diagnostics (resolution estimates and the like) are not ours
// to print; and the library's default reads the page as one block of text, which joins the lines of
// windows and columns side by side, where the automatic layout keeps them apart at about the same cost.
void configure(tesseract::TessBaseAPI& api) {
    api.SetVariable("debug_file", "/dev/null");
    api.SetPageSegMode(tesseract::PSM_AUTO);
}

// How much surer of the reading with every language the engine must be to keep it over English alone.
// Latin print taken in part for Cyrillic scored 5 points above its English reading in an alert window,
// while Russian text read with English alone scores 35 to 55 points below its own reading.
constexpr int kEnglishMargin = 15;

struct Reading {
    std::string text;
    int confidence = 0;  // the engine's mean word confidence, 0 to 100
    bool otherThanEnglish = false;
};

// One recognition of `page`; none when it failed or was cancelled.
std::optional<Reading> read(tesseract::TessBaseAPI& api, const QImage& page, int dpi,
                            const std::atomic<bool>& cancelled) {
    api.SetImage(page.constBits(), page.width(), page.height(), 1, static_cast<int>(page.bytesPerLine()));
    api.SetSourceResolution(dpi);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &isCancelled;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancelled);
    if (api.Recognize(&monitor) != 0 || cancelled) {
        api.Clear();
        return std::nullopt;
    }
    Reading reading;
    std::vector<std::string> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text) continue;
            std::string line = trimmed(text.get());
            if (!line.empty()) lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    it.reset(api.GetIterator());
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        do {
            const char* language = it->WordRecognitionLanguage();
            if (language != nullptr && std::string_view(language) != "eng") reading.otherThanEnglish = true;
        } while (!reading.otherThanEnglish && it->Next(tesseract::RIL_WORD));
    }
    reading.confidence = api.MeanTextConf();
    api.Clear();
    for (const auto& line : lines) {
        if (!reading.text.empty()) reading.text += '\n';
        reading.text += line;
    }
    reading.text = trimmed(reading.text);
    return reading;
}

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer()
    : limitThreads_(std::getenv("OMP_THREAD_LIMIT") == nullptr) {}

TesseractTextRecognizer::TesseractTextRecognizer(std::string languages)
    : limitThreads_(std::getenv("OMP_THREAD_LIMIT") == nullptr), languages_(std::move(languages)) {}

TesseractTextRecognizer::~TesseractTextRecognizer() {
    releaseEngine();
}

bool TesseractTextRecognizer::startLocked() {
    if (api_) return true;
    if (startFailed_) return false;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (languages_) {
        if (api->Init(nullptr, languages_->c_str()) != 0) {
            startFailed_ = true;
            return false;
        }
    } else {
        if (api->Init(nullptr, "eng") != 0) {
            startFailed_ = true;
            return false;
        }
        std::vector<std::string> installed;
        api->GetAvailableLanguagesAsVector(&installed);
        std::string languages = "eng";
        for (const auto& name : installed) {
            if (name != "eng" && isLanguage(name)) languages += "+" + name;
        }
        if (languages != "eng") {
            api->End();
            // Should a further language's data be damaged, English alone still works.
            if (api->Init(nullptr, languages.c_str()) != 0) {
                languages = "eng";
                if (api->Init(nullptr, "eng") != 0) {
                    startFailed_ = true;
                    return false;
                }
            }
        }
        languages_ = languages;
    }
    configure(*api);
    api_ = std::move(api);
    return true;
}

bool TesseractTextRecognizer::startEnglishLocked() {
    if (english_) return true;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, "eng") != 0) return false;
    configure(*api);
    english_ = std::move(api);
    return true;
}

std::string TesseractTextRecognizer::languages() {
    std::lock_guard lock(mutex_);
    return startLocked() ? *languages_ : std::string();
}

bool TesseractTextRecognizer::isEngineLoaded() {
    std::lock_guard lock(mutex_);
    return api_ != nullptr;
}

void TesseractTextRecognizer::releaseEngine() {
    std::lock_guard lock(mutex_);
    if (!api_) return;
    api_->End();
    api_.reset();
    if (english_) {
        english_->End();
        english_.reset();
    }
    // The word lists stay in a process-wide cache unless it is emptied too.
    tesseract::TessBaseAPI::ClearPersistentCache();
    // Hands the freed heap back to the system, so the memory really leaves the process.
    malloc_trim(0);
}

std::optional<std::string> TesseractTextRecognizer::recognizeText(ByteView imageData,
                                                                  const std::atomic<bool>& cancelled) {
    if (cancelled) return std::nullopt;
    const QImage decoded = QImage::fromData(imageData.data(), static_cast<int>(imageData.size()));
    if (decoded.isNull()) return std::nullopt;
    const QImage page = recognitionPage(decoded);

    // The OpenMP runtime read its environment when it was loaded, before main(), so the limit is set
    // through its interface, for this thread: nested at no level means every parallel region of the
    // engine runs on the calling thread alone.
    if (limitThreads_) omp_set_max_active_levels(0);

    std::lock_guard lock(mutex_);
    if (cancelled || !startLocked()) return std::nullopt;
    const int dpi = qRound(decoded.dotsPerMeterX() * 0.0254);
    const int resolution = dpi >= 70 && dpi <= 2400 ? dpi : 96;
    auto reading = read(*api_, page, resolution, cancelled);
    if (!reading) return std::nullopt;
    if (reading->otherThanEnglish && *languages_ != "eng" && startEnglishLocked()) {
        auto english = read(*english_, page, resolution, cancelled);
        if (!english) return std::nullopt;
        if (english->confidence + kEnglishMargin >= reading->confidence) return english->text;
    }
    return reading->text;
}

}  // namespace corvane
