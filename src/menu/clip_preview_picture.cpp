/*
 * Keeps the decode state of one clip's preview picture and does the decode itself. begin lets only
 * the first caller since a release start a decode, finish stores the result and wakes the
 * callbacks that whenFinished queued, and release resets everything so a later card decodes again.
 * decodePreviewPicture reads the stated size, fits it inside the box without enlarging it, and
 * decodes at that size.
 */
#include "menu/clip_preview_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

#include "clips/image_limits.h"
#include "clips/png_rows.h"

namespace corvane {

bool ClipPreviewPicture::begin() {
    if (started_) return false;
    started_ = true;
    ++decodesBegun_;
    return true;
}

void ClipPreviewPicture::finish(QImage picture) {
    // After release, started_ is false, so the result of a decode begun before the release is
    // dropped.
    if (!started_) return;
    picture_ = std::move(picture);
    finished_ = true;
    // The list is moved out before it runs, so a callback that calls release or whenFinished does
    // not disturb the loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done();
}

void ClipPreviewPicture::whenFinished(std::function<void()> done) {
    if (finished_) {
        done();
        return;
    }
    waiting_.push_back(std::move(done));
}

void ClipPreviewPicture::release() {
    picture_ = QImage();
    started_ = false;
    finished_ = false;
    waiting_.clear();
}

QImage decodePreviewPicture(ByteView png, QSize box) {
    if (png.empty() || box.isEmpty()) return {};
    ImageLimits::allowImageReading();
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                             static_cast<qsizetype>(png.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || !ImageLimits::fits(size.width(), size.height())) return {};
    // Example: a 4000x3000 picture in a 400x400 box gives 400x300. A 200x100 picture in an 800x800
    // box gives 800x400, which the clamp brings back to 200x100. A 5000x10 picture in a 100x100
    // box gives a height of 0, which the clamp raises to 1.
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
    const QSize scaled(std::clamp(fitted.width(), 1, size.width()),
                       std::clamp(fitted.height(), 1, size.height()));
    // A PNG a row at a time, at 8 bits a channel, as the menu's thumbnails are.
    if (PngRows::statedSize(png).isValid()) return PngRows::decodeFitting(png, scaled);
    if (scaled != size) reader.setScaledSize(scaled);
    QImage picture;
    if (!reader.read(&picture)) return {};
    return picture;
}

}  // namespace corvane
