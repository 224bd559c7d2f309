/*
 * Recognizes the text of image clips on a serial queue and carries the answers back to the main
 * loop. lookupImageText tries memory first, then user defaults, then calls requestImageOCR. That
 * call marks the key pending and queues work that shrinks an oversized picture and runs the
 * recognizer. The answer reaches applyImageOCRResult through ResultOutbox. There it is stored and
 * announced, and once nothing is pending it restarts the idle timer that releases the engine.
 * Cancelling rests on one shared atomic flag, checked on the queue before and during recognition
 * and again before an answer is applied.
 */
#include "capture/image_ocr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clips/image_limits.h"
#include "clips/png_rows.h"

namespace corvane {

namespace {

// The picture as a grey page over white paper (binary PGM), as the recognizer would make it itself.
Bytes greyPageOverWhite(QImage picture) {
    // Premultiplied RGBA8888 gives four bytes a pixel in R, G, B, A order, which the loop below
    // steps through.
    picture.convertTo(QImage::Format_RGBA8888_Premultiplied);
    const std::string header =
        "P5\n" + std::to_string(picture.width()) + " " + std::to_string(picture.height()) + "\n255\n";
    Bytes page(header.begin(), header.end());
    page.reserve(header.size() + std::size_t(picture.width()) * std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* p = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += 4) {
            // Premultiplied: over white, each channel gains what the pixel's alpha leaves uncovered.
            const int white = 255 - p[3];
            page.push_back(std::uint8_t(qGray(p[0] + white, p[1] + white, p[2] + white)));
        }
    }
    return page;
}

}  // namespace

SharedBytes ImageOCR::recognitionPicture(const SharedBytes& png) {
    // A PNG whose header does not read is passed on as it is.
    const auto header = ImageLimits::readPngHeader(png.bytes());
    if (!header) return png;
    const std::int64_t pixels = header->width * header->height;
    // A bit depth above 8 takes the grey-page path even for a small picture.
    if (header->bitDepth <= 8 && pixels <= kRecognizedPixels) return png;
    // The square root keeps the aspect ratio while cutting the pixel count to the cap: 8192 x 8192
    // is four times kRecognizedPixels, so scale is 0.5 and the box is 4096 x 4096. A 16-bit
    // picture within the cap keeps scale 1.
    const double scale = std::min(1.0, std::sqrt(double(kRecognizedPixels) / double(pixels)));
    // A hair over the exact product, so that a side the cap divides evenly is not one pixel short.
    const QSize box(std::max(1, int(double(header->width) * scale + 1e-6)),
                    std::max(1, int(double(header->height) * scale + 1e-6)));
    const QImage picture = PngRows::decodeFitting(png.bytes(), box);
    // A picture that fails to decode yields empty bytes rather than the original PNG.
    if (picture.isNull()) return SharedBytes();
    return SharedBytes(greyPageOverWhite(picture));
}

ImageOCR::ImageOCR(MainLoop& loop, UserDefaults& defaults, TextRecognizer* recognizer, SerialQueue& queue)
    : loop_(loop), defaults_(defaults), recognizer_(recognizer), queue_(queue) {}

ImageOCR::~ImageOCR() {
    // Cancels the pending release, raises the shared flag so queued work stops, then closes the
    // outbox so a recognition still running posts nothing.
    if (engineRelease_) engineRelease_->cancel();
    *cancelled_ = true;
    outbox_->close();
}

void ImageOCR::ResultOutbox::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // After close() the loop pointer is null and the work is dropped; the lock keeps a post from
    // overlapping close.
    if (loop_) loop_->post(std::move(work));
}

void ImageOCR::ResultOutbox::close() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

void ImageOCR::requestImageOCR(const std::string& storageKey, SharedBytes pngData) {
    if (!recognizer_ || *cancelled_ || imageOCRCache_.contains(storageKey) ||
        pendingImageOCRKeys_.contains(storageKey))
        return;
    // A pending key makes a repeated request do nothing until its answer comes.
    pendingImageOCRKeys_.insert(storageKey);
    // A new request stops the idle countdown, so the engine is not released while this one waits.
    if (engineRelease_) engineRelease_->cancel();
    // The flag is captured as const, so the queue can read it but never set it; `this` is only
    // handed on to the main loop, where `alive` guards it.
    queue_.async([recognizer = recognizer_, outbox = outbox_, alive = liveness_.weak(), this,
                  cancelled = std::shared_ptr<const std::atomic<bool>>(cancelled_), storageKey,
                  pngData = std::move(pngData)] {
        if (*cancelled) return;
        // Decoded and scaled here, on the recognition's queue, when the picture is too large to read as
        // it is.
        const SharedBytes picture = recognitionPicture(pngData);
        performImageOCR(*recognizer, outbox, alive, this, cancelled, picture.bytes(), storageKey);
    });
}

void ImageOCR::performImageOCR(TextRecognizer& recognizer, const std::shared_ptr<ResultOutbox>& outbox,
                               Liveness::Weak alive, ImageOCR* owner,
                               const std::shared_ptr<const std::atomic<bool>>& cancelled, ByteView pngData,
                               const std::string& storageKey) {
    if (*cancelled) return;
    // The flag is passed on so the recognizer can give up mid-run once cancelImageOCR or the
    // destructor sets it.
    auto text = recognizer.recognizeText(pngData, *cancelled);
    outbox->post([alive, owner, cancelled, storageKey, text = std::move(text)] {
        // An answer that arrives after the quit began is not this run's to keep.
        if (!alive.expired() && !*cancelled) owner->applyImageOCRResult(storageKey, text);
    });
}

void ImageOCR::cancelImageOCR() {
    *cancelled_ = true;
    pendingImageOCRKeys_.clear();
    if (engineRelease_) engineRelease_->cancel();
}

void ImageOCR::scheduleEngineRelease() {
    if (engineRelease_) engineRelease_->cancel();
    engineRelease_ = loop_.postAfter(kEngineIdleSeconds, [this, alive = liveness_.weak()] {
        // The release is skipped if a request came or cancelling happened during the countdown.
        if (alive.expired() || !pendingImageOCRKeys_.empty() || *cancelled_) return;
        // On the queue, so the release never overlaps a recognition.
        queue_.async([recognizer = recognizer_] { recognizer->releaseEngine(); });
    });
}

void ImageOCR::applyImageOCRResult(const std::string& storageKey, const std::optional<std::string>& text) {
    pendingImageOCRKeys_.erase(storageKey);
    // The countdown starts only when this was the last pending key.
    if (recognizer_ && pendingImageOCRKeys_.empty()) scheduleEngineRelease();
    imageOCRCache_[storageKey] = text.value_or(std::string());
    if (text) defaults_.set(kDefaultsKeyPrefix + storageKey, *text);
    // Announced after the cache is updated, so an observer that looks the key up gets the new
    // answer.
    recognitionFinished.set(storageKey);
}

ImageTextLookup ImageOCR::lookupImageText(const std::string& storageKey, const SharedBytes& pngData) {
    const auto asLookup = [](const std::string& text) {
        // An empty cached text reads as no text and not pending, so an image that failed or had no
        // text is not requested again in this run.
        return ImageTextLookup{text.empty() ? std::nullopt : std::optional<std::string>(text), false};
    };
    if (auto it = imageOCRCache_.find(storageKey); it != imageOCRCache_.end()) return asLookup(it->second);
    // A stored text is copied into memory so later lookups skip user defaults.
    if (auto stored = defaults_.optionalString(kDefaultsKeyPrefix + storageKey)) {
        imageOCRCache_[storageKey] = *stored;
        return asLookup(*stored);
    }
    requestImageOCR(storageKey, pngData);
    return ImageTextLookup{std::nullopt, true};
}

}  // namespace corvane
