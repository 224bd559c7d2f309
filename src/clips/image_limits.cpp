#include "clips/image_limits.h"

#include <zlib.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace corvane::ImageLimits {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length, type, 13 bytes of data, checksum.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;
// The longest side a validating decode scales a picture to.
constexpr int kProbeSide = 64;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The checksum of PNG chunks (CRC-32 of ISO 3309), a table lookup a byte: every chunk of a captured
// picture is checked, so this runs over all of its bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// 67108864 as "67,108,864".
std::string withThousands(std::int64_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The rows of the image data as the PNG library reads them: `rows` rows of `bytes` bytes each, a filter
// byte included, for each pass (seven with Adam7 interlacing, one without).
struct Pass {
    std::uint64_t rows = 0;
    std::uint64_t bytes = 0;
};

// The passes of the image the header states; none for a header the PNG library refuses (a bit depth the
// colour type does not have, an unknown method), which it would report as an error of its own.
std::optional<std::vector<Pass>> passesOf(const std::uint8_t* header) {
    const std::uint32_t width = bigEndian32(header);
    const std::uint32_t height = bigEndian32(header + 4);
    const int depth = header[8];
    const int colour = header[9];
    if (header[10] != 0 || header[11] != 0 || header[12] > 1) return std::nullopt;
    int channels = 0;
    bool depthFits = false;
    switch (colour) {
        case 0:
            channels = 1, depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 3:
            channels = 1, depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 2:
            channels = 3, depthFits = depth == 8 || depth == 16;
            break;
        case 4:
            channels = 2, depthFits = depth == 8 || depth == 16;
            break;
        case 6:
            channels = 4, depthFits = depth == 8 || depth == 16;
            break;
        default:
            return std::nullopt;
    }
    if (!depthFits) return std::nullopt;
    const auto rowBytes = [&](std::uint64_t pixels) { return 1 + (pixels * channels * depth + 7) / 8; };
    if (header[12] == 0) return std::vector<Pass>{{height, rowBytes(width)}};
    // Adam7: where each pass starts, and its step, across and down.
    constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<Pass> passes;
    for (const auto& [x, y, stepX, stepY] : kAdam7) {
        const std::uint64_t across = width > std::uint32_t(x) ? (width - x + stepX - 1) / stepX : 0;
        const std::uint64_t down = height > std::uint32_t(y) ? (height - y + stepY - 1) / stepY : 0;
        if (across > 0 && down > 0) passes.push_back({down, rowBytes(across)});
    }
    return passes;
}

}  // namespace

bool holdsWholeImageData(ByteView data) {
    if (!hasWholePngChunks(data)) return false;
    const auto passes = passesOf(data.data() + 16);
    if (!passes) return false;
    const bool palette = data[25] == 3;
    bool paletteSeen = false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    std::array<std::uint8_t, 1 << 16> scratch;
    std::uint64_t total = 0;
    for (const Pass& each : *passes) total += each.rows * each.bytes;
    std::size_t pass = 0;
    std::uint64_t row = 0;
    std::uint64_t nextRowStart = 0;  // where the next filter byte is, counted from the data's first byte
    std::uint64_t inflated = 0;
    int status = Z_OK;
    bool filtersKnown = true;
    // Past the signature and header; the chunks are whole, as checked above.
    for (std::size_t at = 8 + 25; inflated < total && status == Z_OK && filtersKnown;) {
        const std::uint8_t* chunk = data.data() + at;
        const std::uint32_t length = bigEndian32(chunk);
        at += 12 + std::size_t{length};
        if (std::equal(chunk + 4, chunk + 8, "IEND")) break;
        if (std::equal(chunk + 4, chunk + 8, "PLTE")) paletteSeen = true;
        if (!std::equal(chunk + 4, chunk + 8, "IDAT")) continue;
        if (palette && !paletteSeen) break;
        stream.next_in = const_cast<std::uint8_t*>(chunk + 8);
        stream.avail_in = length;
        while (stream.avail_in > 0 && inflated < total && status == Z_OK && filtersKnown) {
            stream.next_out = scratch.data();
            stream.avail_out = static_cast<uInt>(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) break;
            const std::uint64_t end = inflated + (scratch.size() - stream.avail_out);
            // Each row starts with its filter type, 0 to 4; the library refuses any other.
            while (filtersKnown && pass < passes->size() && nextRowStart < end) {
                filtersKnown = scratch[nextRowStart - inflated] <= 4;
                nextRowStart += (*passes)[pass].bytes;
                if (++row == (*passes)[pass].rows) {
                    ++pass;
                    row = 0;
                }
            }
            inflated = end;
        }
    }
    inflateEnd(&stream);
    return filtersKnown && inflated >= total;
}

std::string whyItDoesNotFit(std::int64_t width, std::int64_t height) {
    std::vector<std::string> reasons;
    const auto side = [&](const char* name, std::int64_t pixels) {
        if (pixels > maxSide)
            reasons.push_back(std::string("its ") + name + " of " + std::to_string(pixels) +
                              " pixels is more than the " + std::to_string(maxSide) + " allowed");
    };
    side("width", width);
    side("height", height);
    if (width >= 1 && height >= 1 && width > maxPixels / height) {
        const std::int64_t pixels = width * height;
        // Tenths of a megapixel, rounded down: a figure that would read as the limit itself ("64.0")
        // is given in pixels instead.
        const std::int64_t tenths = pixels / 100'000;
        if (tenths > maxMegapixels * 10) {
            reasons.push_back("it has " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                              " megapixels, more than the " + std::to_string(maxMegapixels) +
                              " megapixels allowed");
        } else {
            reasons.push_back("it has " + withThousands(pixels) + " pixels, more than the " +
                              withThousands(maxPixels) + " allowed");
        }
    }
    if (width < 1 || height < 1) reasons.push_back("it has no pixels");
    std::string joined;
    for (const auto& reason : reasons) joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

std::optional<PngHeader> readPngHeader(ByteView data) {
    if (data.size() < kHeaderBytes || !std::equal(kSignature.begin(), kSignature.end(), data.begin()))
        return std::nullopt;
    const std::uint8_t* chunk = data.data() + 8;
    if (bigEndian32(chunk) != 13 || !std::equal(chunk + 4, chunk + 8, "IHDR")) return std::nullopt;
    if (crc32(chunk + 4, 4 + 13) != bigEndian32(chunk + 8 + 13)) return std::nullopt;
    return PngHeader{bigEndian32(chunk + 8), bigEndian32(chunk + 12)};
}

void allowImageReading() {
    static std::once_flag once;
    std::call_once(once, [] {
        // 16-bit pictures decode to 8 bytes a pixel; the reader's limit is in MiB.
        constexpr std::int64_t bytes = maxPixels * 8;
        QImageReader::setAllocationLimit(int((bytes + (1 << 20) - 1) >> 20));
    });
}

bool hasWholePngChunks(ByteView data) {
    if (!readPngHeader(data)) return false;
    std::size_t at = 8;
    while (data.size() - at >= 12) {
        const std::uint8_t* chunk = data.data() + at;
        const std::uint32_t length = bigEndian32(chunk);
        if (length > data.size() - at - 12) return false;
        if (crc32(chunk + 4, 4 + std::size_t{length}) != bigEndian32(chunk + 8 + length)) return false;
        if (std::equal(chunk + 4, chunk + 8, "IEND")) return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

bool isReadablePng(ByteView data) {
    const auto header = readPngHeader(data);
    if (!header || !fits(header->width, header->height)) return false;
    // The decoder would print its own bare error line for these; they are known to fail already.
    if (!holdsWholeImageData(data)) return false;
    allowImageReading();
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                             static_cast<qsizetype>(data.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const double scale = std::min(1.0, double(kProbeSide) / double(std::max(header->width, header->height)));
    reader.setScaledSize(
        QSize(std::max(1, int(header->width * scale)), std::max(1, int(header->height * scale))));
    QImage image;
    return reader.read(&image) && !image.isNull();
}

}  // namespace corvane::ImageLimits
