/*
 * Turns the editor's choices into sizes without touching any pixels. croppedPixelSize and
 * outputPixelSize work in fractional pixels for the size menu, and sizeLabel writes their result
 * as text. planImageRender repeats the same crop, turn and scale steps in whole pixels. It checks
 * the source, then the padded canvas, against ImageEditLimits, and returns either a plan or an
 * ImageRenderError that renderErrorText turns into the preview pane's message. The functions share
 * no state. The menu and the plan can disagree by a pixel: widescreen on 1000×1000 shows 563 rows
 * in the menu but crops 564.
 */
#include "editors/image_edit_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editors/image_edit_limits.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

namespace Limits = ImageEditLimits;

// Ratio of the fixed-aspect crops; 0 for the others.
double cropRatio(ImageEditCropPreset preset) {
    // Ratio is width over height, so widescreen is about 1.778 and a wider image is cut at the
    // sides.
    switch (preset) {
        case ImageEditCropPreset::square:
            return 1.0;
        case ImageEditCropPreset::widescreen:
            return 16.0 / 9.0;
        case ImageEditCropPreset::classic:
            return 4.0 / 3.0;
        case ImageEditCropPreset::none:
        case ImageEditCropPreset::free:
            break;
    }
    return 0;
}

// Only the quarter turns swap width and height; upside down keeps them.
bool turnsSideways(ImageEditRotation rotation) {
    return rotation == ImageEditRotation::clockwise90 || rotation == ImageEditRotation::counterclockwise90;
}

// Made whole outwards; a hair of floating-point noise above a whole number does not add a pixel.
double integralUp(double value) {
    // For example, 100.00000001 stays 100 but 100.2 becomes 101.
    return std::ceil(value - 1e-7);
}

// NaN gives 0. The bound sits just below the 64-bit limit (about 9.22e18), so every value that
// reaches the cast is in range.
std::int64_t saturated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMax = 9.2e18;
    if (value >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Values from checkedWhole are truncated, so callers pass values already rounded. The 400-byte
// buffer holds the 309 digits of the largest double.
std::string wholeNumberText(double value) {
    if (const auto whole = Limits::checkedWhole(value)) return std::to_string(*whole);
    if (std::isnan(value)) return "0";
    // Past the 64-bit range the arithmetic is still shown, as digits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// Rounded and saturated so the message can still name a size that no 64-bit integer holds.
ImageRenderError tooLarge(double width, double height) {
    return {ImageRenderError::Kind::tooLarge, saturated(std::round(width)), saturated(std::round(height))};
}

}  // namespace

// A free inset of 0.1 keeps 80% of each side: 1000×800 gives 800×640. The 0.1 floor equals the
// renderer's largest inset of 0.45 (1 − 2·0.45).
PixelSize croppedPixelSize(PixelSize source, const ImageEditOptions& options) {
    const double w = source.width;
    const double h = source.height;
    if (options.cropPreset == ImageEditCropPreset::none) return source;
    if (options.cropPreset == ImageEditCropPreset::free) {
        const double factor = std::max(1 - 2 * options.freeCropInset, 0.1);
        return {w * factor, h * factor};
    }
    // A height of 1 or less uses the width as the aspect, so a zero height divides nothing. For
    // 1920×1080 squared, the aspect 1.78 exceeds 1 and gives 1080×1080.
    const double r = cropRatio(options.cropPreset);
    const double aspect = h > 1 ? w / h : w;
    if (aspect > r) return {h * r, h};
    return {w, w / r};
}

// Custom returns its sides as typed, only raised to 1, with no turn applied. Every other preset
// sets a target width and scales the height with it. For example, 1920×1080 turned 90° is
// 1080×1920, and width512 makes 512×round(1920·512/1080) = 512×910.
PixelSize outputPixelSize(PixelSize source, const ImageEditOptions& options, ImageEditSizePreset preset) {
    const PixelSize cropped = croppedPixelSize(source, options);
    const bool sideways = turnsSideways(options.rotation);
    const double w = sideways ? cropped.height : cropped.width;
    const double h = sideways ? cropped.width : cropped.height;
    double target = w;
    switch (preset) {
        case ImageEditSizePreset::custom:
            return {static_cast<double>(std::max<std::int64_t>(options.customWidth, 1)),
                    static_cast<double>(std::max<std::int64_t>(options.customHeight, 1))};
        case ImageEditSizePreset::original:
            break;
        case ImageEditSizePreset::half:
            target = w * 0.5;
            break;
        case ImageEditSizePreset::quarter:
            target = w * 0.25;
            break;
        case ImageEditSizePreset::width1024:
            target = w > 1024 ? 1024 : w;
            break;
        case ImageEditSizePreset::width512:
            target = w > 512 ? 512 : w;
            break;
        case ImageEditSizePreset::retina2x:
            target = w + w;
            break;
    }
    const double divisor = w > 1 ? w : 1;
    return {std::round(target), std::round(h * target / divisor)};
}

// Half of an uncropped 1920×1080 writes "960 × 540 px" after the preset's title.
std::string sizeLabel(PixelSize source, const ImageEditOptions& options, ImageEditSizePreset preset) {
    const PixelSize size = outputPixelSize(source, options, preset);
    return title(preset) + " · " + wholeNumberText(size.width) + " × " + wholeNumberText(size.height) + " px";
}

// The steps run in this order: check the source, crop, turn, scale, then check the canvas. Nothing
// later runs once a check fails, so no size past the limits reaches the plan.
std::variant<ImageRenderPlan, ImageRenderError> planImageRender(std::int64_t sourceWidth,
                                                                std::int64_t sourceHeight,
                                                                const ImageEditOptions& options) {
    // A side below 1 returns the default error, whose kind is unreadable.
    if (sourceWidth < 1 || sourceHeight < 1) return ImageRenderError{};
    if (!Limits::fits(sourceWidth, sourceHeight))
        return tooLarge(static_cast<double>(sourceWidth), static_cast<double>(sourceHeight));
    ImageRenderPlan plan;
    const double W = static_cast<double>(sourceWidth);
    const double H = static_cast<double>(sourceHeight);

    // Crop, in top-left coordinates (every crop is centred, so the flip from a bottom-left origin is
    // the same rectangle), made whole outwards and kept inside the image.
    double x = 0, y = 0, cw = W, ch = H;
    // The inset is held between 0 and 0.45. On 1000×800 with inset 0.1, this gives x 100, y 80 and
    // a crop of 800×640.
    if (options.cropPreset == ImageEditCropPreset::free) {
        double inset = options.freeCropInset;
        if (!(inset >= 0)) inset = 0;  // NaN too
        inset = std::min(inset, Limits::maxFreeCropInset);
        x = inset * W;
        y = inset * H;
        cw = W - 2 * x;
        ch = H - 2 * y;
    } else if (const double r = cropRatio(options.cropPreset); r > 0) {
        const double aspect = H > 1 ? W / H : W;
        if (aspect > r) {
            cw = r * H;
            x = W / 2 - cw / 2;
        } else {
            ch = W / r;
            y = H / 2 - ch / 2;
        }
    }
    // Edges move outwards so that every partly covered pixel is kept, and the 1e-7 tolerance stops
    // noise from adding one. Widescreen on 1000×1000 has y 218.75 and bottom 781.25, giving rows
    // 218 to 782 and a height of 564. Each side stays at least 1.
    const double left = std::max(0.0, std::floor(x + 1e-7));
    const double top = std::max(0.0, std::floor(y + 1e-7));
    const double right = std::min(W, integralUp(x + cw));
    const double bottom = std::min(H, integralUp(y + ch));
    plan.crop = {static_cast<std::int64_t>(left), static_cast<std::int64_t>(top),
                 std::max<std::int64_t>(1, static_cast<std::int64_t>(right - left)),
                 std::max<std::int64_t>(1, static_cast<std::int64_t>(bottom - top))};

    const bool sideways = turnsSideways(options.rotation);
    plan.turnedWidth = sideways ? plan.crop.height : plan.crop.width;
    plan.turnedHeight = sideways ? plan.crop.width : plan.crop.height;

    // Target size and scale.
    const double w = static_cast<double>(plan.turnedWidth);
    const double h = static_cast<double>(plan.turnedHeight);
    double tw = w, th = h;
    // The width presets keep the aspect through th; custom clamps each side into 1…maxSide.
    switch (options.sizePreset) {
        case ImageEditSizePreset::original:
            break;
        case ImageEditSizePreset::half:
            tw = w * 0.5, th = h * 0.5;
            break;
        case ImageEditSizePreset::quarter:
            tw = w * 0.25, th = h * 0.25;
            break;
        case ImageEditSizePreset::retina2x:
            tw = w + w, th = h + h;
            break;
        case ImageEditSizePreset::width1024:
        case ImageEditSizePreset::width512: {
            const double most = options.sizePreset == ImageEditSizePreset::width1024 ? 1024 : 512;
            tw = w > most ? most : w;
            th = tw * h / w;
            break;
        }
        case ImageEditSizePreset::custom:
            tw = static_cast<double>(Limits::clampSide(options.customWidth));
            th = static_cast<double>(Limits::clampSide(options.customHeight));
            break;
    }
    // The 0.01 floor stops any side from shrinking below one-hundredth. Equal factors use Lanczos
    // and take both sides from sx: half of 1080×1080 gives 540×540. Unequal factors scale each
    // axis bilinearly: custom 800×600 from 1000×1000. Factors of exactly 1 leave the scaling as
    // none.
    const double sx = std::max(tw / w, 0.01);
    const double sy = std::max(th / h, 0.01);
    double scaledW = w, scaledH = h;
    if (std::fabs(sx - sy) < 0.0001 && sx != 1) {
        plan.scaling = ImageScaling::lanczos;
        scaledW = integralUp(w * sx);
        scaledH = integralUp(h * sx);
    } else if (sx != 1 || sy != 1) {
        plan.scaling = ImageScaling::bilinear;
        scaledW = integralUp(w * sx);
        scaledH = integralUp(h * sy);
    }
    // Rounding up already gives at least 1 for a positive product; the floor of 1 makes that hold
    // in every case.
    scaledW = std::max(scaledW, 1.0);
    scaledH = std::max(scaledH, 1.0);

    // Canvas.
    plan.pad = options.padding >= 0 ? options.padding : 0;  // NaN too
    const double canvasW = std::round(scaledW + 2 * plan.pad);
    const double canvasH = std::round(scaledH + 2 * plan.pad);
    const auto canvasWidth = Limits::checkedWhole(canvasW);
    const auto canvasHeight = Limits::checkedWhole(canvasH);
    if (!canvasWidth || !canvasHeight || !Limits::fits(*canvasWidth, *canvasHeight))
        return tooLarge(canvasW, canvasH);
    // Sizes are stored only after the canvas has passed the checks.
    plan.scaledWidth = static_cast<std::int64_t>(scaledW);
    plan.scaledHeight = static_cast<std::int64_t>(scaledH);
    plan.canvasWidth = *canvasWidth;
    plan.canvasHeight = *canvasHeight;

    // A non-positive or NaN radius becomes 0, and the radius is at most half the shorter scaled
    // side: 200 on 540×300 becomes 150.
    const double radius = options.cornerRadius > 0 ? options.cornerRadius : 0;
    plan.cornerRadius = std::min(radius, std::min(scaledW, scaledH) * 0.5);
    // At the framing's 0.45, this gives alpha 0.189, sigma max(12.6, 4)/2 = 6.3 and offset 4.05. A
    // NaN shadow fails the test and casts none.
    if (options.shadow > 0) {
        // A strength past 4 would only blur longer; it is held there.
        const double strength = std::min(options.shadow, 4.0);
        plan.hasShadow = true;
        plan.shadowAlpha = std::min(strength * 0.42, 1.0);
        plan.shadowSigma = std::max(strength * 28, 4.0) / 2;
        plan.shadowOffset = std::max(strength * 9, 2.0);
    }
    return plan;
}

// Only tooLarge carries sizes. The message also gets the pixel count in the limit's unit and both
// limits.
std::string renderErrorText(const ImageRenderError& error) {
    switch (error.kind) {
        case ImageRenderError::Kind::tooLarge:
            return texts::imageEditorErrorTooLargeFormat(
                error.width, error.height, ImageLimits::pixelCountInLimitUnit(error.width, error.height),
                Limits::maxSide, Limits::maxMegapixels);
        case ImageRenderError::Kind::outOfMemory:
            return texts::imageEditorErrorOutOfMemory();
        // Unreadable, and any value outside the listed kinds, falls through to the unreadable
        // text.
        case ImageRenderError::Kind::unreadable:
            break;
    }
    return texts::imageEditorErrorUnreadable();
}

}  // namespace corvane
