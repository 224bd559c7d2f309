#include "platform/desktop/tesseract_text_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "base/text.h"

namespace corvane {

namespace {

// Language data files that are no written language: orientation and script detection.
bool isLanguage(const std::string& name) {
    return !name.empty() && name != "osd";
}

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer() = default;

TesseractTextRecognizer::~TesseractTextRecognizer() {
    if (api_) api_->End();
}

bool TesseractTextRecognizer::startLocked() {
    if (startTried_) return api_ != nullptr;
    startTried_ = true;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, "eng") != 0) return false;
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
            if (api->Init(nullptr, "eng") != 0) return false;
        }
    }
    // The engine's diagnostics (resolution estimates and the like) are not ours to print.
    api->SetVariable("debug_file", "/dev/null");
    api_ = std::move(api);
    languages_ = languages;
    return true;
}

std::string TesseractTextRecognizer::languages() {
    std::lock_guard lock(mutex_);
    startLocked();
    return languages_;
}

std::optional<std::string> TesseractTextRecognizer::recognizeText(const Bytes& imageData) {
    const QImage decoded = QImage::fromData(imageData.data(), static_cast<int>(imageData.size()));
    if (decoded.isNull()) return std::nullopt;
    // Transparent parts read as white paper, the way the image looks on a light background.
    QImage page(decoded.size(), QImage::Format_RGB888);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawImage(0, 0, decoded);
    }

    std::lock_guard lock(mutex_);
    if (!startLocked()) return std::nullopt;
    api_->SetImage(page.constBits(), page.width(), page.height(), 3, static_cast<int>(page.bytesPerLine()));
    const int dpi = qRound(decoded.dotsPerMeterX() * 0.0254);
    api_->SetSourceResolution(dpi >= 70 && dpi <= 2400 ? dpi : 96);
    if (api_->Recognize(nullptr) != 0) {
        api_->Clear();
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text) continue;
            std::string line = trimmed(text.get());
            if (!line.empty()) lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api_->Clear();
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return trimmed(joined);
}

}  // namespace corvane
