#include "clips/image_limits.h"

#include <zlib.h>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "clips/png_rows.h"

namespace corvane::ImageLimits {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length, type, 13 bytes of data, checksum.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The checksum of PNG chunks (CRC-32 of ISO 3309), zlib's: every chunk of a captured picture is checked,
// so this runs over all of its bytes, and zlib's reads them several at a time.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(::crc32_z(::crc32_z(0, nullptr, 0), data, size));
}

// How much of a chunk is summed between two looks at the stop flag: one chunk may hold a whole picture's
// data, and a quit does not wait for a quarter of a gigabyte to be summed.
constexpr std::size_t kStopLookBytes = std::size_t{8} << 20;

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

// The checksum of a chunk's type and data; nothing once `stop` is set.
std::optional<std::uint32_t> chunkCrc(const std::uint8_t* data, std::size_t size,
                                      const std::atomic<bool>* stop) {
    uLong crc = ::crc32_z(0, nullptr, 0);
    for (std::size_t at = 0; at < size;) {
        if (stopped(stop)) return std::nullopt;
        const std::size_t slice = std::min(kStopLookBytes, size - at);
        crc = ::crc32_z(crc, data + at, slice);
        at += slice;
    }
    return static_cast<std::uint32_t>(crc);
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

}  // namespace

std::string pixelCountInLimitUnit(std::int64_t width, std::int64_t height) {
    const std::int64_t pixels = std::max<std::int64_t>(width, 0) * std::max<std::int64_t>(height, 0);
    // Tenths of a megapixel, rounded down. A count under one megapixel, or one that would read as the
    // limit itself ("64.0") while it passes it, is given in pixels instead.
    const std::int64_t tenths = pixels / 100'000;
    const bool readsAsLimit = pixels > maxPixels && tenths <= maxMegapixels * 10;
    if (pixels < 1'000'000 || readsAsLimit) return withThousands(pixels) + " pixels";
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " megapixels";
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
        const std::string count = pixelCountInLimitUnit(width, height);
        reasons.push_back("it has " + count + ", more than the " +
                          (count.ends_with(" megapixels") ? std::to_string(maxMegapixels) + " megapixels"
                                                          : withThousands(maxPixels)) +
                          " allowed");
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
    if (crc32Of(chunk + 4, 4 + 13) != bigEndian32(chunk + 8 + 13)) return std::nullopt;
    return PngHeader{bigEndian32(chunk + 8), bigEndian32(chunk + 12), chunk[16]};
}

void allowImageReading() {
    static std::once_flag once;
    std::call_once(once, [] {
        // 16-bit pictures decode to 8 bytes a pixel; the reader's limit is in MiB.
        constexpr std::int64_t bytes = maxPixels * 8;
        QImageReader::setAllocationLimit(int((bytes + (1 << 20) - 1) >> 20));
    });
}

bool hasWholePngChunks(ByteView data, const std::atomic<bool>* stop) {
    if (!readPngHeader(data)) return false;
    std::size_t at = 8;
    while (data.size() - at >= 12) {
        const std::uint8_t* chunk = data.data() + at;
        const std::uint32_t length = bigEndian32(chunk);
        if (length > data.size() - at - 12) return false;
        const auto crc = chunkCrc(chunk + 4, 4 + std::size_t{length}, stop);
        if (!crc || *crc != bigEndian32(chunk + 8 + length)) return false;
        if (std::equal(chunk + 4, chunk + 8, "IEND")) return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

bool isReadablePng(ByteView data) {
    return PngRows::decodes(data);
}

}  // namespace corvane::ImageLimits
