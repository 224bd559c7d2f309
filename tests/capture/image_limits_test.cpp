// Which PNG files a clip may hold: read by their header and a decode a row at a time, within the caps of
// 16,384 pixels a side and 64 megapixels, also past the size Qt's reader allows by default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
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

// The chunks' checksums, summed by zlib, against the plain sum a byte at a time (pngChunkCrc): every
// chunk of a file, a checksum changed in each place it can be, and a check given up once told to stop.
TEST(ImageLimits, WholeChunksAreToldByTheirChecksumsAndAStopEndsTheCheck) {
    const Bytes whole = plainPng(1200, 900);
    // A chunk of more than the slice summed between two looks at the stop flag, before the end chunk.
    Bytes noisy(std::size_t{9} << 20);
    std::uint32_t seed = 12345;
    for (auto& byte : noisy) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    Bytes bigChunk(whole.begin(), whole.end() - 12);
    appendChunk(bigChunk, "noIs", noisy);
    appendChunk(bigChunk, "IEND", {});
    std::size_t chunks = 0;
    for (std::size_t at = 8; at + 12 <= whole.size(); ++chunks) {
        const std::uint32_t length = (std::uint32_t(whole[at]) << 24) | (std::uint32_t(whole[at + 1]) << 16) |
                                     (std::uint32_t(whole[at + 2]) << 8) | whole[at + 3];
        Bytes changed = whole;
        const std::size_t crcAt = at + 8 + length;
        EXPECT_EQ(pngChunkCrc(whole.data() + at + 4, 4 + length),
                  (std::uint32_t(whole[crcAt]) << 24) | (std::uint32_t(whole[crcAt + 1]) << 16) |
                      (std::uint32_t(whole[crcAt + 2]) << 8) | whole[crcAt + 3]);
        changed[crcAt + 3] ^= 0x01;
        EXPECT_FALSE(ImageLimits::hasWholePngChunks(changed)) << "checksum of chunk " << chunks << " changed";
        at = crcAt + 4;
    }
    EXPECT_GE(chunks, 3u);
    std::atomic<bool> stop = false;
    const std::atomic<bool> stopped = true;
    const struct {
        const char* name;
        const Bytes& data;
        const std::atomic<bool>* stop;
        bool whole;
    } cases[] = {
        {"a file as Qt writes it", whole, nullptr, true},
        {"the same, a stop flag not set", whole, &stop, true},
        {"the same, told to stop", whole, &stopped, false},
        {"a chunk of 9 MiB", bigChunk, &stop, true},
        {"a chunk of 9 MiB, told to stop", bigChunk, &stopped, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageLimits::hasWholePngChunks(c.data, c.stop), c.whole) << c.name;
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

// What this process writes on standard error (its file descriptor, where libraries write) while `run`
// runs.
template <typename Run>
std::string standardErrorOf(Run run) {
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(file), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string written;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) written += char(c);
    std::fclose(file);
    return written;
}

// A PNG whose chunks are whole but whose image data the PNG library cannot read is refused before the
// library sees it, so that no bare line of the library's reaches standard error; the capture says why in
// its own log line.
TEST(ImageLimits, APngWithWholeChunksButUnreadableImageDataIsRefusedWithoutALibraryLine) {
    // 2 × 2 RGB at 8 bits: two rows of a filter byte and 6 bytes.
    const Bytes rows{0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
    Bytes badFilter = rows;
    badFilter[7] = 9;
    const struct {
        std::string name;
        Bytes png;
        bool readable;
    } cases[] = {
        {"made here, whole", rawPng({.rows = rows}), true},
        {"stated larger than its data", pngDeclaring(3000, 3000), false},
        {"a row short", rawPng({.height = 3, .rows = rows}), false},
        {"a filter type the library does not know", rawPng({.rows = badFilter}), false},
        {"a palette picture without its palette", rawPng({.colourType = 3, .rows = {0, 0, 0, 0, 1, 1}}),
         false},
        {"with its palette", rawPng({.colourType = 3, .palette = true, .rows = {0, 0, 1, 0, 1, 0}}), true},
        {"a bit depth its colour type lacks", rawPng({.depth = 4, .rows = rows}), false},
        // 2 × 2 grey, interlaced: the first, sixth and seventh passes hold its pixels (1, 1 and 2).
        {"interlaced, whole",
         rawPng({.colourType = 0, .interlaced = true, .rows = {0, 10, 0, 20, 0, 30, 40}}), true},
        {"interlaced, the last pass short",
         rawPng({.colourType = 0, .interlaced = true, .rows = {0, 10, 0, 20, 0, 30}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        const std::string written = standardErrorOf([&] {
            EXPECT_EQ(ImageLimits::isReadablePng(c.png), c.readable);
            setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
            const auto kept = capturePasteboardPNGData(
                {ClipboardSnapshotItem{{{PasteboardType::Png, SharedBytes(Bytes(c.png))}}}});
            setLogSink(nullptr);
            EXPECT_EQ(kept.has_value(), c.readable);
        });
        EXPECT_EQ(written, "");
        if (!c.readable) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("is not kept"), std::string::npos) << lines[0];
        }
    }
}

// Why a picture does not fit: each figure beside its limit in the same unit, so that it reads as past it.
TEST(ImageLimits, APictureThatDoesNotFitIsToldWithItsOwnFigureBesideTheLimit) {
    const struct {
        std::int64_t width, height;
        std::string why;
    } cases[] = {
        {16384, 4096, "it has 67.1 megapixels, more than the 64 megapixels allowed"},
        // 64,008,000 pixels would read as "64.0 megapixels", which is no more than the limit.
        {8000, 8001, "it has 64,008,000 pixels, more than the 64,000,000 allowed"},
        {16385, 2, "its width of 16385 pixels is more than the 16384 allowed"},
        {2, 40000, "its height of 40000 pixels is more than the 16384 allowed"},
        {16384, 3906, ""},  // 63,995,904 pixels
        {8000, 8000, ""},   // the limit itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLimits::whyItDoesNotFit(c.width, c.height), c.why) << c.width << " × " << c.height;
}

// A picture's own count in the unit its limit is stated in, never a figure that reads as the limit itself.
TEST(ImageLimits, APicturesPixelCountIsGivenInTheLimitsUnit) {
    const struct {
        std::int64_t width, height;
        const char* count;
    } cases[] = {
        {16384, 4096, "67.1 megapixels"}, {8000, 8001, "64,008,000 pixels"}, {8000, 8000, "64.0 megapixels"},
        {1000, 1000, "1.0 megapixels"},   {200, 100, "20,000 pixels"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLimits::pixelCountInLimitUnit(c.width, c.height), c.count)
            << c.width << " × " << c.height;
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
    const struct {
        std::string name;
        std::vector<std::pair<std::string, SharedBytes>> offered;
        bool kept;
        std::string logged;  // empty: nothing
    } cases[] = {
        {"20000 x 20000 PNG",
         {{PasteboardType::Png, huge}},
         false,
         "[Corvane Pasteboard] notice: the copied image of 20000 × 20000 pixels is not kept: its width of "
         "20000 "
         "pixels is more than the 16384 allowed; its height of 20000 pixels is more than the 16384 allowed; "
         "it "
         "has 400.0 megapixels, more than the 64 megapixels allowed\n"},
        {"16385 high BMP",
         {{"image/bmp", tallBmp}},
         false,
         "[Corvane Pasteboard] notice: the copied image of 10 × 16385 pixels is not kept: its height of "
         "16385 "
         "pixels is more than the 16384 allowed\n"},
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
