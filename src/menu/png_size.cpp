#include "menu/png_size.h"

#include <array>
#include <cstdint>

namespace corvane {

namespace {

std::uint32_t bigEndian32(ByteView data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

}  // namespace

std::optional<PixelSize> pngPixelSize(ByteView png) {
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the first chunk: length 13, type "IHDR", width, height.
    if (png.size() < 33) return std::nullopt;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (static_cast<std::uint8_t>(png[i]) != kSignature[i]) return std::nullopt;
    if (bigEndian32(png, 8) != 13) return std::nullopt;
    if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
    const auto width = bigEndian32(png, 16);
    const auto height = bigEndian32(png, 20);
    // The format allows up to 2^31 - 1; zero is not a valid size.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace corvane
