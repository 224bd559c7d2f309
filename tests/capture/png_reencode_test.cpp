// Re-encoding a picture as PNG (screenshots, copied images of other formats): the same picture gives the
// same bytes whatever file it came from, and nothing of the file but its pixels is carried over.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <functional>
#include <set>
#include <string>

#include "capture/pasteboard_io.h"
#include "png_bytes.h"

namespace corvane {
namespace {

using testing_png::encodedPng;
using testing_png::pngChunkCrc;
using testing_png::putBigEndian;

Bytes encodedAs(const QImage& image, const char* format) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return Bytes(encoded.begin(), encoded.end());
}

// The chunk types of a PNG file, in order.
std::vector<std::string> chunkTypes(const Bytes& png) {
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) |
                                     (std::uint32_t(png[at + 2]) << 8) | std::uint32_t(png[at + 3]);
        types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        at += 12 + length;
    }
    return types;
}

// `png` with a chunk put in right after the header chunk.
Bytes withChunk(Bytes png, const std::string& type, const std::string& data) {
    Bytes chunk(12 + data.size());
    putBigEndian(chunk, 0, std::uint32_t(data.size()));
    std::copy(type.begin(), type.end(), chunk.begin() + 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    putBigEndian(chunk, 8 + data.size(), pngChunkCrc(chunk.data() + 4, 4 + data.size()));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// A 13 × 5 picture (rows that end inside a byte at one bit per pixel) in the given format: a diagonal
// and a border over a plain ground.
QImage picture(QImage::Format format) {
    QImage image(13, 5, format);
    if (format == QImage::Format_Indexed8) {
        image.setColorTable(
            {qRgb(255, 255, 255), qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(20, 20, 120), qRgb(0, 0, 0)});
    } else if (format == QImage::Format_Mono) {
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    }
    image.fill(0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool mark = x == y * 3 || y == 0 || x == image.width() - 1;
            if (format == QImage::Format_RGB32)
                image.setPixel(x, y, mark ? qRgb(200, 30, 30) : qRgb(250, 250, 250));
            else
                image.setPixel(x, y, mark ? uint(1 + (x + y) % (image.colorCount() - 1)) : 0u);
        }
    return image;
}

// The same picture with the bits past its last pixel set in every row, as a file's writer may leave them.
QImage withDirtyRowEnds(QImage image) {
    const int used = image.width() * image.depth();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        if (used % 8) row[used / 8] |= uchar(0xFF >> (used % 8));
        for (int byte = (used + 7) / 8; byte < image.bytesPerLine(); ++byte) row[byte] = 0xA5;
    }
    return image;
}

TEST(PngReencode, TheSamePictureGivesTheSameBytesWithNothingOfItsFile) {
    struct Case {
        const char* name;
        QImage::Format format;
        const char* fileFormat;
    };
    const std::vector<Case> cases = {
        {"a palette PNG", QImage::Format_Indexed8, "PNG"},  {"a one-bit PNG", QImage::Format_Mono, "PNG"},
        {"a true-colour PNG", QImage::Format_RGB32, "PNG"}, {"a palette BMP", QImage::Format_Indexed8, "BMP"},
        {"a one-bit BMP", QImage::Format_Mono, "BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage clean = picture(c.format);
        QImage stamped = withDirtyRowEnds(clean);
        // What screenshot tools and image programs put beside the pixels.
        stamped.setText("Creation Time", "Wed, 16 Dec 2026 10:00:00 +0000");
        stamped.setText("date:create", "2026-12-16T10:00:00+00:00");
        stamped.setDotsPerMeterX(5669);
        stamped.setDotsPerMeterY(5669);
        Bytes stampedFile = encodedAs(stamped, c.fileFormat);
        if (std::string(c.fileFormat) == "PNG")
            stampedFile = withChunk(stampedFile, "tIME", std::string("\x07\xea\x0c\x10\x0a\x00\x00", 7));
        const Bytes plainFile = encodedAs(clean, c.fileFormat);

        std::set<Bytes> outputs;
        for (int round = 0; round < 3; ++round)
            for (const Bytes* file : std::initializer_list<const Bytes*>{&stampedFile, &plainFile}) {
                const auto png = reencodeAsPNG(*file);
                ASSERT_TRUE(png);
                outputs.insert(*png);
            }
        ASSERT_EQ(outputs.size(), 1u);
        const Bytes& png = *outputs.begin();
        for (const std::string& type : chunkTypes(png))
            EXPECT_TRUE(type != "tEXt" && type != "zTXt" && type != "iTXt" && type != "tIME") << type;
        // The pixels are the picture's.
        const QImage decoded = QImage::fromData(png.data(), int(png.size()), "PNG");
        ASSERT_EQ(decoded.size(), clean.size());
        EXPECT_TRUE(decoded.textKeys().isEmpty());
        const QImage expected = clean.convertToFormat(QImage::Format_ARGB32);
        const QImage got = decoded.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) ASSERT_EQ(got.pixel(x, y), expected.pixel(x, y));
    }
}

}  // namespace
}  // namespace corvane
