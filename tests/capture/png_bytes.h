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

// A PNG file made here byte by byte, for the faults an encoder never makes: the header's fields as
// given, an optional palette, and `rows` (each row's filter byte included) as the image data, stored
// uncompressed in one zlib block.
struct RawPng {
    std::uint32_t width = 2, height = 2;
    std::uint8_t depth = 8, colourType = 2;
    bool palette = false;
    bool interlaced = false;  // Adam7
    Bytes rows;
};

inline void appendChunk(Bytes& out, const char* type, const Bytes& data) {
    const std::size_t at = out.size();
    out.resize(at + 8);
    putBigEndian(out, at, std::uint32_t(data.size()));
    for (int i = 0; i < 4; ++i) out[at + 4 + i] = std::uint8_t(type[i]);
    out.insert(out.end(), data.begin(), data.end());
    const std::uint32_t crc = pngChunkCrc(out.data() + at + 4, 4 + data.size());
    out.resize(out.size() + 4);
    putBigEndian(out, out.size() - 4, crc);
}

inline Bytes rawPng(const RawPng& png) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header(13, 0);
    putBigEndian(header, 0, png.width);
    putBigEndian(header, 4, png.height);
    header[8] = png.depth;
    header[9] = png.colourType;
    header[12] = png.interlaced ? 1 : 0;
    appendChunk(out, "IHDR", header);
    if (png.palette) appendChunk(out, "PLTE", Bytes{0, 0, 0, 255, 255, 255});
    // zlib: its header, one final stored block, and the Adler-32 of the rows.
    Bytes zlib{0x78, 0x01, 0x01};
    const auto size = std::uint16_t(png.rows.size());
    for (std::uint16_t half : {size, std::uint16_t(~size)}) {
        zlib.push_back(std::uint8_t(half & 0xff));
        zlib.push_back(std::uint8_t(half >> 8));
    }
    zlib.insert(zlib.end(), png.rows.begin(), png.rows.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : png.rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    zlib.resize(zlib.size() + 4);
    putBigEndian(zlib, zlib.size() - 4, (b << 16) | a);
    appendChunk(out, "IDAT", zlib);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace corvane::testing_png
