/*
 * Holds the image editor's choices and source picture for one run. The state starts either from a
 * decoded image or from only the size the header announced, in which case setSource brings the
 * pixels later. The four presets start from the values remembered in the user defaults, and
 * savePreferences writes back only those four. Every setter goes through assign, which tells the
 * observers before the field changes. The size and render queries hand the stored size and options
 * to free functions.
 */
#include "editors/image_edit_before_paste_state.h"

#include <algorithm>
#include <cmath>

#include "editors/image_edit_limits.h"
#include "preferences/preferences.h"

namespace corvane {

namespace {

// Reads the integer stored under the key; a value that names no option falls back to the first
// entry of `all`.
template <typename Option, std::size_t N>
Option remembered(const UserDefaults& defaults, const DefaultsKey& key, const std::array<Option, N>& all) {
    return optionFromRawValue(all, defaults.integerForKey(key.key())).value_or(all.front());
}

// The custom size fields start from the source side rounded. A side that cannot be rounded, or
// that rounds below 1, gives 1, so a zero size opens as 1 by 1.
std::int64_t openingSide(double side) {
    return std::max<std::int64_t>(1, ImageEditLimits::checkedRound(side).value_or(1));
}

}  // namespace

// An image without pixels in either direction reports the zero size, never a partial one.
PixelSize sourcePixelSize(const QImage& image) {
    if (image.width() >= 1 && image.height() >= 1)
        return {static_cast<double>(image.width()), static_cast<double>(image.height())};
    return {};
}

// Delegates to the announced-size constructor for the remembered options, then takes the decoded
// image itself and marks loading as finished.
ImageEditBeforePasteState::ImageEditBeforePasteState(QImage sourceImage, UserDefaults& defaults)
    : ImageEditBeforePasteState(sourceImage.size(), defaults) {
    sourceImage_ = std::move(sourceImage);
    loading_ = false;
    sourceSize_ = sourcePixelSize(sourceImage_);
    options_.customWidth = openingSide(sourceSize_.width);
    options_.customHeight = openingSide(sourceSize_.height);
}

ImageEditBeforePasteState::ImageEditBeforePasteState(QSize announcedSize, UserDefaults& defaults)
    : defaults_(defaults) {
    options_.sizePreset = remembered(defaults, prefs::imageEditorSizePreset, kAllImageEditSizePresets);
    options_.effect = remembered(defaults, prefs::imageEditorEffect, kAllImageEditEffects);
    options_.background = remembered(defaults, prefs::imageEditorBackground, kAllImageEditBackgrounds);
    options_.cropPreset = remembered(defaults, prefs::imageEditorCrop, kAllImageEditCropPresets);
    // A remembered gradient shows as selected, so it is drawn and output as if chosen now.
    if (options_.background != ImageEditBackground::none) {
        options_.padding = kFramingPadding;
        options_.cornerRadius = kFramingCornerRadius;
        options_.shadow = kFramingShadow;
    }
    // A size the header left invalid keeps sourceSize_ at its default until setSource brings the
    // real one.
    if (announcedSize.width() >= 1 && announcedSize.height() >= 1)
        sourceSize_ = {double(announcedSize.width()), double(announcedSize.height())};
    options_.customWidth = openingSide(sourceSize_.width);
    options_.customHeight = openingSide(sourceSize_.height);
}

void ImageEditBeforePasteState::setSource(QImage sourceImage, QImage previewSource) {
    for (const auto& observer : observers_) observer();
    sourceImage_ = std::move(sourceImage);
    previewSource_ = std::move(previewSource);
    loading_ = false;
    const PixelSize size = sourcePixelSize(sourceImage_);
    // When the decoded size matches the announced one, the custom sizes stay as they are, so edits
    // made while loading are kept; otherwise they restart from the decoded size.
    if (size == sourceSize_) return;
    sourceSize_ = size;
    options_.customWidth = openingSide(size.width);
    options_.customHeight = openingSide(size.height);
}

template <typename T>
void ImageEditBeforePasteState::assign(T& field, T value) {
    // There is no equality check: every call notifies, even when the value is unchanged.
    for (const auto& observer : observers_) observer();
    field = value;
}

void ImageEditBeforePasteState::setWorking(bool working) {
    assign(working_, working);
}

void ImageEditBeforePasteState::setSizePreset(ImageEditSizePreset value) {
    assign(options_.sizePreset, value);
}
void ImageEditBeforePasteState::setEffect(ImageEditEffect value) {
    assign(options_.effect, value);
}
void ImageEditBeforePasteState::setBackground(ImageEditBackground value) {
    assign(options_.background, value);
}
void ImageEditBeforePasteState::setCropPreset(ImageEditCropPreset value) {
    assign(options_.cropPreset, value);
}
void ImageEditBeforePasteState::setFreeCropInset(double value) {
    assign(options_.freeCropInset, value);
}
void ImageEditBeforePasteState::setRotation(ImageEditRotation value) {
    assign(options_.rotation, value);
}
void ImageEditBeforePasteState::setFlipHorizontal(bool value) {
    assign(options_.flipHorizontal, value);
}
void ImageEditBeforePasteState::setFlipVertical(bool value) {
    assign(options_.flipVertical, value);
}
void ImageEditBeforePasteState::setPadding(double value) {
    assign(options_.padding, value);
}
void ImageEditBeforePasteState::setCornerRadius(double value) {
    assign(options_.cornerRadius, value);
}
void ImageEditBeforePasteState::setShadow(double value) {
    assign(options_.shadow, value);
}
void ImageEditBeforePasteState::setCustomWidth(std::int64_t value) {
    // Clamped by the image limits, so the stored custom side stays within them whatever the field
    // sends.
    assign(options_.customWidth, ImageEditLimits::clampSide(value));
}
void ImageEditBeforePasteState::setCustomHeight(std::int64_t value) {
    assign(options_.customHeight, ImageEditLimits::clampSide(value));
}
void ImageEditBeforePasteState::setLockAspect(bool value) {
    assign(options_.lockAspect, value);
}

// Applies the framing values only when a background is chosen and padding is still zero, so a
// padding the user set is not overwritten. Each of the three setters notifies on its own.
void ImageEditBeforePasteState::frameForBackground() {
    if (options_.background == ImageEditBackground::none || options_.padding != 0) return;
    setPadding(kFramingPadding);
    setCornerRadius(kFramingCornerRadius);
    setShadow(kFramingShadow);
}

// Returns the options to their neutral values; the custom width, height and aspect lock keep their
// values.
void ImageEditBeforePasteState::reset() {
    setSizePreset(ImageEditSizePreset::original);
    setEffect(ImageEditEffect::original);
    setBackground(ImageEditBackground::none);
    setCropPreset(ImageEditCropPreset::none);
    setFreeCropInset(0);
    setRotation(ImageEditRotation::zero);
    setFlipHorizontal(false);
    setFlipVertical(false);
    setPadding(0);
    setCornerRadius(0);
    setShadow(0);
}

// Writes only the four options that the constructor reads back.
void ImageEditBeforePasteState::savePreferences() {
    defaults_.set(prefs::imageEditorSizePreset.key(), rawValue(options_.sizePreset));
    defaults_.set(prefs::imageEditorEffect.key(), rawValue(options_.effect));
    defaults_.set(prefs::imageEditorBackground.key(), rawValue(options_.background));
    defaults_.set(prefs::imageEditorCrop.key(), rawValue(options_.cropPreset));
}

PixelSize ImageEditBeforePasteState::croppedPixelSize() const {
    return corvane::croppedPixelSize(sourceSize_, options_);
}

PixelSize ImageEditBeforePasteState::outputPixelSize(ImageEditSizePreset preset) const {
    return corvane::outputPixelSize(sourceSize_, options_, preset);
}

std::string ImageEditBeforePasteState::sizeLabel(ImageEditSizePreset preset) const {
    return corvane::sizeLabel(sourceSize_, options_, preset);
}

ImageRenderResult ImageEditBeforePasteState::renderedImage() const {
    return renderEditedImage(sourceImage_, options_);
}

ImageRenderResult ImageEditBeforePasteState::renderedPreview(double maxSide) const {
    return renderEditedImagePreview(sourceImage_, previewSource_, options_, maxSide);
}

}  // namespace corvane
