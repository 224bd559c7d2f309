// Image files for the screenshot tests: PNGs written into temporary folders, told apart by their width.
#pragma once

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "base/files.h"

namespace corvane::testing {

inline Bytes pngBytes(int width, int height = 4) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(out.begin(), out.end());
}

inline void writeImage(const std::filesystem::path& file, int width) {
    const Bytes png = pngBytes(width);
    writeFileAtomically(file, std::string(png.begin(), png.end()));
}

// The width of the image in PNG data; -1 when it is no image.
inline int imageWidth(const Bytes& png) {
    const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()));
    return image.isNull() ? -1 : image.width();
}

}  // namespace corvane::testing
