// The image editor's size arithmetic in plain numbers: what the crop leaves, what each size preset
// makes, the labels the size menu shows, and the plan a render follows (every pixel size it will
// allocate, checked against the limits before anything is allocated).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "editors/image_edit_options.h"

namespace corvane {

struct PixelSize {
    double width = 0;
    double height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Every choice of one editing run, as plain values.
struct ImageEditOptions {
    ImageEditSizePreset sizePreset = ImageEditSizePreset::original;
    ImageEditEffect effect = ImageEditEffect::original;
    ImageEditBackground background = ImageEditBackground::none;
    ImageEditCropPreset cropPreset = ImageEditCropPreset::none;
    double freeCropInset = 0;
    ImageEditRotation rotation = ImageEditRotation::zero;
    bool flipHorizontal = false;
    bool flipVertical = false;
    double padding = 0;
    double cornerRadius = 0;
    double shadow = 0;
    std::int64_t customWidth = 1;
    std::int64_t customHeight = 1;
    bool lockAspect = true;
    bool operator==(const ImageEditOptions&) const = default;
};

// What the crop leaves of an image of `source` pixels (before the crop is made whole pixels).
PixelSize croppedPixelSize(PixelSize source, const ImageEditOptions& options);
// What `preset` would make from the cropped and turned image (the menu's arithmetic).
PixelSize outputPixelSize(PixelSize source, const ImageEditOptions& options, ImageEditSizePreset preset);
// "<title> · <width> × <height> px", the sides written as whole numbers without grouping.
std::string sizeLabel(PixelSize source, const ImageEditOptions& options, ImageEditSizePreset preset);

struct PixelRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

enum class ImageScaling { none, lanczos, bilinear };

// The steps of one render, in whole pixels where pixels are allocated (top-left origin).
struct ImageRenderPlan {
    PixelRect crop;
    std::int64_t turnedWidth = 0;  // after the rotation
    std::int64_t turnedHeight = 0;
    ImageScaling scaling = ImageScaling::none;
    std::int64_t scaledWidth = 0;
    std::int64_t scaledHeight = 0;
    double pad = 0;  // where the image is drawn (not rounded)
    std::int64_t canvasWidth = 0;
    std::int64_t canvasHeight = 0;
    double cornerRadius = 0;
    bool hasShadow = false;
    double shadowAlpha = 0;
    double shadowSigma = 0;
    double shadowOffset = 0;  // downwards
};

struct ImageRenderError {
    enum class Kind {
        unreadable,  // the source has no pixels
        tooLarge,    // the canvas (or the source) would pass the limits
        outOfMemory  // an allocation within the limits failed
    };
    Kind kind = Kind::unreadable;
    // For tooLarge: the size the image would have, saturated at the 64-bit range.
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const ImageRenderError&) const = default;
};

// The plan for rendering a `sourceWidth` × `sourceHeight` image with `options`, or why there is none.
std::variant<ImageRenderPlan, ImageRenderError> planImageRender(std::int64_t sourceWidth,
                                                                std::int64_t sourceHeight,
                                                                const ImageEditOptions& options);

// The text that tells the user why a render failed (shown in the preview pane).
std::string renderErrorText(const ImageRenderError& error);

}  // namespace corvane
