// The largest picture Corvane reads or makes: clips, their previews and the image editor share these
// caps. Pictures come from other applications, so a size is checked where the file states it, before
// any pixel is allocated, and Qt's image reader is allowed exactly what a picture within the caps needs.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace corvane::ImageLimits {

inline constexpr std::int64_t maxSide = 16384;
inline constexpr std::int64_t maxPixels = 64'000'000;
inline constexpr std::int64_t maxMegapixels = maxPixels / 1'000'000;

// Whether a picture of these whole-pixel sides may exist here.
inline constexpr bool fits(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

// How many pixels a picture of these sides has, in the unit the limit is stated in: "67.1 megapixels"
// (tenths, rounded down), or "64,008,000 pixels" where that would read as the limit itself, and "20,000
// pixels" under one megapixel.
std::string pixelCountInLimitUnit(std::int64_t width, std::int64_t height);

// Why a picture of these sides does not fit, each figure beside the limit it passes in the same unit:
// "it has 67.1 megapixels, more than the 64 megapixels allowed", "its height of 20000 pixels is more
// than the 16384 allowed", joined by "; " when both. Empty when it fits.
std::string whyItDoesNotFit(std::int64_t width, std::int64_t height);

// What a PNG file's signature and first chunk (IHDR) state.
struct PngHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Bits a sample: 16 makes Qt's reader decode at 8 bytes a pixel.
    int bitDepth = 0;
};

// The header of `data` when it starts as a PNG file does: the signature, then an IHDR chunk of the right
// length whose checksum matches. Nothing is decoded.
std::optional<PngHeader> readPngHeader(ByteView data);

// Whether `data` holds a PNG's chunks whole, each with a matching checksum, from the signature and
// header to the IEND chunk. A stream cut short or damaged is found out here without decoding, before
// the PNG library (which prints errors of its own on standard error) is handed it. Once `stop` is set
// (from another thread) it gives up within a few milliseconds, answering false.
bool hasWholePngChunks(ByteView data, const std::atomic<bool>* stop = nullptr);

// Raises Qt's image reader allocation limit (process-wide) to what decoding a picture within the caps
// takes at 16 bits per channel; the first call sets it, later ones cost a check. Call it before the first
// picture is read off the main thread.
void allowImageReading();

// Whether `data` is a PNG within the caps, with whole chunks, whose whole stream decodes. The pixels are
// decoded a row at a time, so a large picture costs its decompression time but no picture-sized buffer.
bool isReadablePng(ByteView data);

}  // namespace corvane::ImageLimits
