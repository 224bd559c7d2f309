// Which PNG files a clip may hold: read by their header and a decode a row at a time, within the caps of
// 16,384 pixels a side and 64 megapixels, also past the size Qt's reader allows by default.
#include <gtest/gtest.h>

#include <string>

#include "base/log.h"
#include "capture/pasteboard_io.h"
#include "clips/image_limits.h"
#include "png_bytes.h"

namespace corvane {
namespace {

using namespace testing_png;

TEST(ImageLimits, APngIsReadableWithinTheCapsAndWhenItsWholeStreamDecodes) {
    const Bytes small = plainPng(3, 2);
    Bytes truncated = plainPng(300, 200);
    truncated.resize(truncated.size() / 2);
    Bytes badChecksum = small;
    badChecksum[29] ^= 0xff;
    Bytes corruptData = plainPng(300, 200);
    for (std::size_t i = 60; i < corruptData.size() - 20; i += 7) corruptData[i] ^= 0x5a;
    Bytes withoutEnd = plainPng(300, 200);
    withoutEnd.resize(withoutEnd.size() - 12);
    Bytes oneByteChanged = plainPng(300, 200);
    oneByteChanged[oneByteChanged.size() - 20] ^= 0x01;
    const struct {
        std::string name;
        Bytes data;
        bool readable;
    } cases[] = {
        {"3 x 2", small, true},
        // 40 megapixels: past Qt's default reader limit, inside the caps.
        {"8000 x 5000", plainPng(8000, 5000), true},
        {"20000 x 20000 stated", pngDeclaring(20000, 20000), false},
        {"16385 wide", pngDeclaring(16385, 10), false},
        {"16384 x 4000, 65.5 megapixels", pngDeclaring(16384, 4000), false},
        {"stated larger than its data", pngDeclaring(3000, 3000), false},
        {"cut in half", truncated, false},
        {"without its end chunk", withoutEnd, false},
        {"one byte of its data changed", oneByteChanged, false},
        {"header checksum wrong", badChecksum, false},
        {"data corrupted", corruptData, false},
        {"text", bytesFromString("NEXT COPY 1"), false},
        {"empty", Bytes{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(decodesAsPNG(c.data), c.readable) << c.name;
    // A stream cut short or damaged is refused before the PNG library, which would print a bare error
    // line of its own, reads it.
    ::testing::internal::CaptureStderr();
    for (const Bytes& cut : {truncated, withoutEnd, oneByteChanged, corruptData})
        EXPECT_FALSE(decodesAsPNG(cut));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
}

TEST(ImageLimits, TheHeaderGivesTheStatedSizeWithoutDecoding) {
    const auto header = ImageLimits::readPngHeader(pngDeclaring(20000, 12345));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 20000);
    EXPECT_EQ(header->height, 12345);
    EXPECT_FALSE(ImageLimits::readPngHeader(bytesFromString("\x89PNG\r\n\x1a\n")));
}

TEST(ImageLimits, OtherFormatsAreReencodedOnlyWithinTheCaps) {
    QImage wide(16385, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "BMP"));
    EXPECT_FALSE(reencodeAsPNG(Bytes(bmp.begin(), bmp.end())));
    QImage fitting = wide.copy(0, 0, 16384, 1);
    bmp.clear();
    buffer.seek(0);
    ASSERT_TRUE(fitting.save(&buffer, "BMP"));
    const auto png = reencodeAsPNG(Bytes(bmp.begin(), bmp.end()));
    ASSERT_TRUE(png);
    EXPECT_TRUE(decodesAsPNG(*png));
}

// A copied picture past the caps makes no image clip; one log line says so with its size and the caps,
// unless another representation of the copy is kept as the image.
TEST(ImageLimits, ACapturedImagePastTheCapsIsDroppedWithOneLogLineNamingTheCaps) {
    QImage tall(10, 16385, QImage::Format_RGB32);
    tall.fill(Qt::white);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(tall.save(&buffer, "BMP"));
    const SharedBytes huge(pngDeclaring(20000, 20000));
    const SharedBytes tallBmp(Bytes(bmp.begin(), bmp.end()));
    const SharedBytes small(plainPng(3, 2));
    const std::string caps = "images can be at most 16384 pixels a side and 64 megapixels";
    const struct {
        std::string name;
        std::vector<std::pair<std::string, SharedBytes>> offered;
        bool kept;
        std::string logged;  // empty: nothing
    } cases[] = {
        {"20000 x 20000 PNG",
         {{PasteboardType::Png, huge}},
         false,
         "[Corvane Pasteboard] notice: the copied image of 20000 × 20000 pixels is not kept: " + caps + "\n"},
        {"16385 high BMP",
         {{"image/bmp", tallBmp}},
         false,
         "[Corvane Pasteboard] notice: the copied image of 10 × 16385 pixels is not kept: " + caps + "\n"},
        {"past the caps, with a smaller form kept",
         {{PasteboardType::Png, huge}, {"image/bmp", small}},
         true,
         ""},
        {"a PNG cut short",
         {{PasteboardType::Png, SharedBytes(Bytes(small.bytes().begin(), small.bytes().end() - 12))}},
         false,
         "[Corvane Pasteboard] notice: the copied PNG image is not kept: its data is cut short, damaged or "
         "does not decode\n"},
        {"within the caps", {{PasteboardType::Png, small}}, true, ""},
        {"text only", {{PasteboardType::String, SharedBytes(bytesFromString("words"))}}, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        const auto png = capturePasteboardPNGData({ClipboardSnapshotItem{c.offered}});
        setLogSink(nullptr);
        EXPECT_EQ(png.has_value(), c.kept) << c.name;
        EXPECT_EQ(lines, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged})
            << c.name;
    }
}

}  // namespace
}  // namespace corvane
