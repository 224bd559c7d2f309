/*
 * Turns the image editor's control actions into updates of the shared before-paste state held in
 * state_. Each setter clamps or derives its value before writing it, and the menu and visibility
 * queries read the current options back. With the lock on, a width change also rewrites the height
 * in the source's proportion, while a height change never touches the width.
 */
#include "editors/image_edit_options_controller.h"

#include <algorithm>
#include <cmath>

#include "editors/image_edit_limits.h"
#include "texts/catalogue.h"

namespace corvane {

std::int64_t proportionalHeight(PixelSize source, std::int64_t width) {
    // Source widths of 1 or less divide by 1, so the division cannot blow up. For example, a
    // 4000×3000 source at width 800 gives round(3000×800÷4000) = 600.
    const double divisor = source.width > 1 ? source.width : 1;
    const double height = std::round(source.height * static_cast<double>(width) / divisor);
    // The test is negated because every comparison with NaN is false, so negative, zero and NaN
    // heights all fall to 1.
    if (!(height >= 1)) return 1;  // NaN too
    // Comparing as doubles before the cast keeps huge results from overflowing the integer
    // conversion.
    if (height >= static_cast<double>(ImageEditLimits::maxSide)) return ImageEditLimits::maxSide;
    return static_cast<std::int64_t>(height);
}

std::string sliderValueText(double value, double rangeMaximum) {
    // Ranges ending at or below 1 are fractions shown as percents, so 0.25 shows 25. When
    // checkedWhole yields nothing, 0 is shown.
    const double shown = rangeMaximum <= 1 ? value * 100 : value;
    return texts::integerFormat(ImageEditLimits::checkedWhole(shown).value_or(0));
}

void ImageEditOptionsController::setCustomWidth(std::int64_t width) {
    // Clamped first, so the derived height follows the stored width rather than the requested one.
    const std::int64_t held = ImageEditLimits::clampSide(width);
    state_->setCustomWidth(held);
    if (state_->options().lockAspect) state_->setCustomHeight(proportionalHeight(state_->sourceSize(), held));
}

void ImageEditOptionsController::setCustomHeight(std::int64_t height) {
    state_->setCustomHeight(ImageEditLimits::clampSide(height));
}

void ImageEditOptionsController::chooseBackground(ImageEditBackground background) {
    state_->setBackground(background);
    state_->frameForBackground();
}

void ImageEditOptionsController::rotate() {
    // The modulo keeps the raw value within 0..3, so the last quarter turn wraps back to zero.
    const auto next = (rawValue(state_->options().rotation) + 1) % 4;
    state_->setRotation(*optionFromRawValue(kAllImageEditRotations, next));
}

void ImageEditOptionsController::flipHorizontal() {
    state_->setFlipHorizontal(!state_->options().flipHorizontal);
}

void ImageEditOptionsController::flipVertical() {
    state_->setFlipVertical(!state_->options().flipVertical);
}

void ImageEditOptionsController::setFreeCropInset(double inset) {
    // NaN would pass through std::clamp unchanged, so non-finite insets become 0 first. The result
    // always lies in 0..kInsetMaximum.
    state_->setFreeCropInset(std::clamp(std::isfinite(inset) ? inset : 0.0, 0.0, kInsetMaximum));
}

std::vector<ImageEditOptionsController::SizeMenuItem> ImageEditOptionsController::sizeMenuItems() const {
    std::vector<SizeMenuItem> items;
    // The list is rebuilt on each call in the presets' own order.
    for (ImageEditSizePreset preset : kAllImageEditSizePresets)
        items.push_back({preset, state_->sizeLabel(preset), preset == state_->options().sizePreset});
    return items;
}

}  // namespace corvane
