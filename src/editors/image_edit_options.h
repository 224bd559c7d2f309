// The image editor's choices: output size, colour effect, crop, rotation and background. Each case's
// raw value is its position, which is what the remembered choices store.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class ImageEditSizePreset : std::int64_t {
    original,
    half,
    quarter,
    width1024,
    width512,
    retina2x,
    custom
};
enum class ImageEditEffect : std::int64_t { original, vivid, warm, mono };
enum class ImageEditCropPreset : std::int64_t { none, free, square, widescreen, classic };
enum class ImageEditRotation : std::int64_t { zero, clockwise90, upsideDown, counterclockwise90 };
enum class ImageEditBackground : std::int64_t {
    none,
    sunset,
    ocean,
    graphite,
    aurora,
    candy,
    lavender,
    midnight
};

inline constexpr std::array kAllImageEditSizePresets = {
    ImageEditSizePreset::original,  ImageEditSizePreset::half,     ImageEditSizePreset::quarter,
    ImageEditSizePreset::width1024, ImageEditSizePreset::width512, ImageEditSizePreset::retina2x,
    ImageEditSizePreset::custom};
inline constexpr std::array kAllImageEditEffects = {ImageEditEffect::original, ImageEditEffect::vivid,
                                                    ImageEditEffect::warm, ImageEditEffect::mono};
inline constexpr std::array kAllImageEditCropPresets = {
    ImageEditCropPreset::none, ImageEditCropPreset::free, ImageEditCropPreset::square,
    ImageEditCropPreset::widescreen, ImageEditCropPreset::classic};
inline constexpr std::array kAllImageEditRotations = {ImageEditRotation::zero, ImageEditRotation::clockwise90,
                                                      ImageEditRotation::upsideDown,
                                                      ImageEditRotation::counterclockwise90};
inline constexpr std::array kAllImageEditBackgrounds = {
    ImageEditBackground::none,     ImageEditBackground::sunset,  ImageEditBackground::ocean,
    ImageEditBackground::graphite, ImageEditBackground::aurora,  ImageEditBackground::candy,
    ImageEditBackground::lavender, ImageEditBackground::midnight};

template <typename Option>
constexpr std::int64_t rawValue(Option option) {
    return static_cast<std::int64_t>(option);
}

// The case at `raw` among `all`; nothing outside the range (negative values included).
template <typename Option, std::size_t N>
constexpr std::optional<Option> optionFromRawValue(const std::array<Option, N>& all, std::int64_t raw) {
    if (raw < 0 || raw >= static_cast<std::int64_t>(N)) return std::nullopt;
    return all[static_cast<std::size_t>(raw)];
}

// The title of a size preset in its size label: catalogue texts, except the two the editor shows as
// written in every language.
std::string title(ImageEditSizePreset preset);
const std::string& title(ImageEditEffect effect);
const std::string& title(ImageEditBackground background);

// A gradient colour: red, green and blue from 0 to 1 (alpha is always 1).
struct GradientColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const GradientColor&) const = default;
};

// The colours a background's gradient runs through, evenly spaced, from the top-left corner to the
// bottom-right; empty for `none`.
std::vector<GradientColor> gradientColors(ImageEditBackground background);

}  // namespace corvane
