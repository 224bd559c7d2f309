// PNG files for the image-size tests: real ones encoded by Qt or libpng, and small files whose header states
// a size the rest of the file does not hold.
#pragma once

#include <png.h>
#include <zlib.h>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"

namespace corvane::testing_png {

inline Bytes encodedPng(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(encoded.begin(), encoded.end());
}

// The picture as a PNG that libpng writes at 8 bits a channel, RGBA or (`alpha` false) RGB, plain or
// interlaced (Adam7), which Qt does not write.
inline Bytes libpngEncoded(const QImage& picture, bool alpha, bool interlaced) {
    const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t size) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows;
    for (int y = 0; y < pixels.height(); ++y) rows.push_back(const_cast<png_bytep>(pixels.constScanLine(y)));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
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

// A PNG of `width` × `height` RGBA pixels at 16 bits a channel, all zero, compressed as tightly as
// zlib can: a 7900 × 7900 picture (500 MB of pixels) in under 500 KB. Made in milliseconds: one MiB
// of zero rows is compressed once, ending at a full flush (a point that needs nothing before it), and
// repeated; only the rest is compressed apart.
// Interlaced (Adam7), its rows are those of its seven passes.
inline Bytes zeroRgba16Png(std::uint32_t width, std::uint32_t height, bool interlaced = false) {
    std::uint64_t total = std::uint64_t(height) * (1 + std::uint64_t(width) * 8);
    if (interlaced) {
        total = 0;
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint64_t columns = PNG_PASS_COLS(width, pass);
            if (columns > 0) total += std::uint64_t(PNG_PASS_ROWS(height, pass)) * (1 + columns * 8);
        }
    }
    const std::size_t piece = std::size_t(1) << 20;
    const Bytes zeros(piece, 0);
    const auto deflated = [&](std::size_t size, int flush) {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        Bytes out(size / 256 + 1024);
        stream.next_in = const_cast<Bytes::value_type*>(zeros.data());
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        deflateEnd(&stream);
        return out;
    };
    const Bytes block = deflated(piece, Z_FULL_FLUSH);
    Bytes idat{0x78, 0xda};
    std::uint64_t left = total;
    for (; left > piece; left -= piece) idat.insert(idat.end(), block.begin(), block.end());
    const Bytes last = deflated(static_cast<std::size_t>(left), Z_FINISH);
    idat.insert(idat.end(), last.begin(), last.end());
    // The Adler-32 of n zero bytes: its first sum stays 1, its second is n.
    const std::uint32_t adler = std::uint32_t(total % 65521) << 16 | 1u;
    for (int i = 0; i < 4; ++i) idat.push_back(std::uint8_t(adler >> (24 - 8 * i)));

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&](const char* type, const Bytes& data) {
        const std::size_t at = png.size();
        png.resize(at + 8);
        putBigEndian(png, at, static_cast<std::uint32_t>(data.size()));
        std::copy(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4));
        png.insert(png.end(), data.begin(), data.end());
        const auto crc = crc32(0, png.data() + at + 4, static_cast<uInt>(data.size() + 4));
        png.resize(png.size() + 4);
        putBigEndian(png, png.size() - 4, static_cast<std::uint32_t>(crc));
    };
    Bytes header(13, 0);
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    header[8] = 16;  // bits a channel
    header[9] = 6;   // RGBA
    header[12] = interlaced ? 1 : 0;
    chunk("IHDR", header);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return png;
}

// A PNG of `width` × `height` pixels of noise: fine detail that, as in a photo, no compressor makes much
// smaller, so its data is stored uncompressed (a 7000 × 7000 RGBA picture is 196 MB, a 6400 × 6400 RGB one
// at 16 bits a channel 246 MB) in IDAT chunks of 1 MiB, as encoders cut them. Made in a moment, in the
// file's memory alone. `colourType` is PNG's: 2 for RGB, 6 for RGBA.
inline Bytes noisePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                      std::uint8_t colourType, std::uint64_t seed = 1) {
    const std::size_t channels = colourType == 6 ? 4 : 3;
    const std::size_t rowBytes = 1 + std::size_t(width) * channels * (bitDepth / 8);
    const std::size_t raw = rowBytes * height;
    constexpr std::size_t kStored = 65535;  // the most one stored deflate block holds
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    const std::size_t stream = 2 + raw + (raw + kStored - 1) / kStored * 5 + 4;
    Bytes out;
    out.reserve(8 + 25 + stream + (stream / kChunk + 1) * 12 + 12);
    out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunkHead = [&out](std::uint32_t length, const char* type) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (24 - 8 * i)));
        out.insert(out.end(), type, type + 4);
    };
    const auto chunkEnd = [&out](std::size_t typeAt) {
        const auto crc = std::uint32_t(crc32_z(0, out.data() + typeAt, out.size() - typeAt));
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(crc >> (24 - 8 * i)));
    };
    chunkHead(13, "IHDR");
    const Bytes header{std::uint8_t(width >> 24),
                       std::uint8_t(width >> 16),
                       std::uint8_t(width >> 8),
                       std::uint8_t(width),
                       std::uint8_t(height >> 24),
                       std::uint8_t(height >> 16),
                       std::uint8_t(height >> 8),
                       std::uint8_t(height),
                       bitDepth,
                       colourType,
                       0,
                       0,
                       0};
    out.insert(out.end(), header.begin(), header.end());
    chunkEnd(out.size() - 17);
    // The zlib stream, cut into chunks as it is written.
    std::size_t chunkLeft = 0, typeAt = 0;
    std::size_t streamLeft = stream;
    const auto put = [&](const std::uint8_t* bytes, std::size_t size) {
        while (size > 0) {
            if (chunkLeft == 0) {
                chunkLeft = std::min(kChunk, streamLeft);
                chunkHead(std::uint32_t(chunkLeft), "IDAT");
                typeAt = out.size() - 4;
            }
            const std::size_t n = std::min(size, chunkLeft);
            out.insert(out.end(), bytes, bytes + n);
            bytes += n;
            size -= n;
            chunkLeft -= n;
            streamLeft -= n;
            if (chunkLeft == 0) chunkEnd(typeAt);
        }
    };
    const std::uint8_t zlibHeader[2] = {0x78, 0x01};
    put(zlibHeader, 2);
    std::vector<std::uint8_t> block(kStored);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    uLong adler = adler32_z(0, nullptr, 0);
    for (std::size_t done = 0; done < raw;) {
        const std::size_t n = std::min(kStored, raw - done);
        for (std::size_t i = 0; i < n; ++i) {
            // Each row starts with its filter byte (none); the rest is noise.
            if ((done + i) % rowBytes == 0) {
                block[i] = 0;
                continue;
            }
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            block[i] = std::uint8_t(state);
        }
        adler = adler32_z(adler, block.data(), n);
        const std::uint8_t head[5] = {std::uint8_t(done + n == raw ? 1 : 0), std::uint8_t(n),
                                      std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)};
        put(head, 5);
        put(block.data(), n);
        done += n;
    }
    const std::uint8_t trailer[4] = {std::uint8_t(adler >> 24), std::uint8_t(adler >> 16),
                                     std::uint8_t(adler >> 8), std::uint8_t(adler)};
    put(trailer, 4);
    chunkHead(0, "IEND");
    chunkEnd(out.size() - 4);
    return out;
}

// RGBA noise at 8 bits a channel (see noisePng).
inline Bytes noiseRgbaPng(std::uint32_t width, std::uint32_t height, std::uint64_t seed = 1) {
    return noisePng(width, height, 8, 6, seed);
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

// A PNG of `width` × `height` RGBA pixels at 16 bits a channel, zero but for its first `noisyRows` rows of
// noise: megabytes to send (the noise does not compress), and a check of seconds (every row is decoded;
// the zero rows compress to almost nothing). Made at zlib's fastest level, in a second or so.
inline Bytes partlyNoisyRgba16Png(std::uint32_t width, std::uint32_t height, std::uint32_t noisyRows) {
    const std::size_t rowBytes = 1 + std::size_t(width) * 8;
    z_stream stream{};
    deflateInit(&stream, 1);
    Bytes idat;
    Bytes out(std::size_t(1) << 20);
    const auto pump = [&](const std::uint8_t* data, std::size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            idat.insert(idat.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    Bytes row(rowBytes, 0);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t y = 0; y < height; ++y) {
        if (y < noisyRows) {
            for (std::size_t i = 1; i < rowBytes; ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                row[i] = std::uint8_t(state);
            }
        } else if (y == noisyRows) {
            std::fill(row.begin(), row.end(), std::uint8_t(0));
        }
        pump(row.data(), row.size(), Z_NO_FLUSH);
    }
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    Bytes header(13, 0);
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    header[8] = 16;
    header[9] = 6;
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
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
