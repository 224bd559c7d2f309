// PNG files for the image-size tests: real ones encoded by Qt, and small files whose header states
// a size the rest of the file does not hold.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstdint>

#include "base/bytes.h"

namespace corvane::testing_png {

inline Bytes encodedPng(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(encoded.begin(), encoded.end());
}

// A picture of one colour with a darker band, quick to encode at any size.
inline Bytes plainPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    for (int y = 0; y < std::min(height, 16); ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(10, 10, 10));
    return encodedPng(image);
}

inline std::uint32_t pngChunkCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// A small PNG file (a 2 × 2 picture's data) whose valid header states `width` × `height`.
inline Bytes pngDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = plainPng(2, 2);
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, pngChunkCrc(bytes.data() + 12, 17));
    return bytes;
}

}  // namespace corvane::testing_png
