// The row-at-a-time PNG decoder that checks captured pictures and makes their smaller copies: the pixels
// it gives against Qt's reader, the mean it scales by, files that do not decode, and a large 16-bit
// picture read without a buffer of its size.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "clips/png_rows.h"
#include "png_bytes.h"

namespace corvane {
namespace {

using namespace testing_png;

// A picture with something different in every pixel, alpha included when the format has it.
QImage varied(QImage::Format format, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37) % 256, (y * 59) % 256, (x * y) % 256, (x * 13 + y * 7) % 256));
    return image.convertToFormat(format);
}

// The picture as an interlaced (Adam7) PNG at 8 bits a channel, which Qt does not write.
Bytes interlacedPng(const QImage& picture) {
    return libpngEncoded(picture, true, true);
}

// The peak resident size of this process, in MiB, since the last resetPeak().
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

TEST(PngRows, EachKindOfPngDecodesToThePixelsQtReadsAtEightBitsAChannel) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"RGB, 8 bits", varied(QImage::Format_RGB32, 37, 11)},
        {"RGBA, 8 bits", varied(QImage::Format_ARGB32, 37, 11)},
        {"RGBA, 16 bits", varied(QImage::Format_RGBA64, 37, 11)},
        {"grey", varied(QImage::Format_Grayscale8, 37, 11)},
        {"grey, 16 bits", varied(QImage::Format_Grayscale16, 37, 11)},
        {"palette", varied(QImage::Format_Indexed8, 37, 11)},
        {"one bit", varied(QImage::Format_Mono, 37, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = encodedPng(c.picture);
        QImage expected;
        ASSERT_TRUE(expected.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
        expected = expected.convertToFormat(QImage::Format_RGBA8888);
        EXPECT_TRUE(PngRows::decodes(png));
        const QImage decoded = PngRows::decodeFitting(png, QSize(100, 100));
        ASSERT_EQ(decoded.size(), expected.size());
        ASSERT_EQ(decoded.format(), QImage::Format_RGBA8888);
        int worst = 0;
        for (int y = 0; y < decoded.height(); ++y) {
            const uchar* a = decoded.constScanLine(y);
            const uchar* b = expected.constScanLine(y);
            for (int i = 0; i < decoded.width() * 4; ++i)
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        }
        // 16 bits become 8 by rounding, which may differ from Qt's by one.
        EXPECT_LE(worst, 1);
    }
}

// Its pixels come in seven passes, each spread over the picture: whatever the size (pictures smaller
// than the 8-pixel pattern leave some passes empty) and the box (its own size, a little smaller, much
// smaller, one pixel), it gives exactly what the same picture not interlaced gives.
TEST(PngRows, AnInterlacedPngGivesThePixelsOfThePlainOne) {
    const QSize sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 7},   {7, 5},
                           {1, 9}, {9, 1}, {8, 8}, {37, 11}, {300, 300}};
    for (const QSize size : sizes) {
        const QImage picture = varied(QImage::Format_ARGB32, size.width(), size.height());
        const Bytes interlaced = interlacedPng(picture);
        const Bytes plain = encodedPng(picture);
        EXPECT_TRUE(PngRows::decodes(interlaced));
        const QSize boxes[] = {size, {size.width() - 1, size.height()}, size / 2, {3, 3}, {1, 1}};
        for (const QSize box : boxes) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " into " << box.width()
                                            << "x" << box.height());
            const QImage expected = PngRows::decodeFitting(plain, box);
            const QImage decoded = PngRows::decodeFitting(interlaced, box);
            if (box.isEmpty()) {
                EXPECT_TRUE(decoded.isNull());
                continue;
            }
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(decoded.format(), expected.format());
            EXPECT_EQ(decoded, expected);
        }
    }
    Bytes cut = interlacedPng(varied(QImage::Format_ARGB32, 37, 11));
    cut.resize(cut.size() - 30);
    EXPECT_FALSE(PngRows::decodes(cut));
    EXPECT_TRUE(PngRows::decodeFitting(cut, QSize(10, 10)).isNull());
}

TEST(PngRows, AScaledPictureIsTheMeanOfThePixelsEachOfItsPixelsCovers) {
    // 4 × 2: an opaque red and a transparent column pair on the left, opaque white on the right.
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        image.setPixel(0, y, qRgba(255, 0, 0, 255));
        image.setPixel(1, y, qRgba(0, 0, 255, 0));
        image.setPixel(2, y, qRgba(255, 255, 255, 255));
        image.setPixel(3, y, qRgba(255, 255, 255, 255));
    }
    const QImage scaled = PngRows::decodeFitting(encodedPng(image), QSize(2, 2));
    ASSERT_EQ(scaled.size(), QSize(2, 1)) << "the aspect is kept";
    EXPECT_EQ(scaled.format(), QImage::Format_RGBA8888_Premultiplied);
    const uchar* p = scaled.constScanLine(0);
    // Premultiplied: the transparent pixel's blue counts for nothing.
    EXPECT_EQ(std::vector<int>(p, p + 8), (std::vector<int>{128, 0, 0, 128, 255, 255, 255, 255}));
}

TEST(PngRows, FilesThatDoNotDecodeWholeGiveNothingAndPrintNothing) {
    Bytes corrupt = plainPng(300, 200);
    for (std::size_t i = 60; i < corrupt.size() - 20; i += 7) corrupt[i] ^= 0x5a;
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        // Whole chunks with matching checksums, and too little image data for the size it states.
        {"stated larger than its data", pngDeclaring(3000, 3000)},
        {"past the caps", pngDeclaring(20000, 20000)},
        {"damaged", corrupt},
        {"text", bytesFromString("NEXT COPY 1")},
        {"empty", Bytes{}},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        EXPECT_FALSE(PngRows::decodes(c.data)) << c.name;
        EXPECT_TRUE(PngRows::decodeFitting(c.data, QSize(64, 64)).isNull()) << c.name;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(PngRows::decodeFitting(plainPng(3, 2), QSize()).isNull()) << "an empty box";
}

// 7900 × 7900 at 16 bits a channel: 500 MB as Qt decodes it, under 500 KB as a file.
TEST(PngRows, ALargeSixteenBitPictureIsScaledWithoutABufferOfItsSize) {
    const Bytes png = zeroRgba16Png(7900, 7900);
    ASSERT_LT(png.size(), 600'000u);
    resetPeak();
    const double before = peakResidentMiB();
    const QImage thumbnail = PngRows::decodeFitting(png, QSize(64, 64));
    const double grown = peakResidentMiB() - before;
    ASSERT_EQ(thumbnail.size(), QSize(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(thumbnail.pixel(x, y), 0u);
    // A row is 63 KB; the picture at 8 bits a channel would be 238 MiB.
    EXPECT_LT(grown, 48) << "MiB more at the peak";
}

// 6000 × 6000 interlaced: its passes are placed straight into the thumbnail's sums, never into a picture of
// its size (137 MiB at 8 bits a channel).
TEST(PngRows, ALargeInterlacedPictureIsScaledWithoutABufferOfItsSize) {
    const Bytes png = zeroRgba16Png(6000, 6000, true);
    ASSERT_TRUE(PngRows::decodes(png));
    resetPeak();
    const double before = peakResidentMiB();
    const QImage thumbnail = PngRows::decodeFitting(png, QSize(256, 256));
    const double grown = peakResidentMiB() - before;
    ASSERT_EQ(thumbnail.size(), QSize(256, 256));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(thumbnail.pixel(x, y), 0u);
    EXPECT_LT(grown, 48) << "MiB more at the peak";
}

}  // namespace
}  // namespace corvane
