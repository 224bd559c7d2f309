// The largest image the editor opens or makes, and the checked conversions from the size arithmetic's
// floating-point values to whole pixels. Images come from other applications: one typed width must
// never make the editor allocate gigabytes or overflow an integer.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "clips/image_limits.h"

namespace corvane::ImageEditLimits {

inline constexpr std::int64_t maxSide = ImageLimits::maxSide;
inline constexpr std::int64_t maxPixels = ImageLimits::maxPixels;
inline constexpr std::int64_t maxMegapixels = ImageLimits::maxMegapixels;
// The free crop's inset, as the renderer holds it: at most this much of each side is cut away.
inline constexpr double maxFreeCropInset = 0.45;

// Whether an image of these whole-pixel sides may exist here.
inline constexpr bool fits(std::int64_t width, std::int64_t height) {
    return ImageLimits::fits(width, height);
}

// A custom side as the fields and the renderer hold it.
inline constexpr std::int64_t clampSide(std::int64_t side) {
    return side < 1 ? 1 : (side > maxSide ? maxSide : side);
}

// `value` as a whole number when it is finite and far inside the 64-bit range (|value| < 2^62);
// nothing otherwise.
inline std::optional<std::int64_t> checkedWhole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 4.6e18) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Rounded, halves away from zero, with the same check.
inline std::optional<std::int64_t> checkedRound(double value) {
    return checkedWhole(std::round(value));
}

}  // namespace corvane::ImageEditLimits
