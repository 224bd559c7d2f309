// The rules behind the image editor's option controls, kept out of the widgets: the proportional
// custom height, the framing a first background brings, the turn and mirror buttons, the inset's
// value text, the size menu's items and which controls show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/image_edit_before_paste_state.h"

namespace corvane {

class ImageEditOptionsController {
  public:
    // The free crop's inset as the slider offers it.
    static constexpr double kInsetMaximum = 0.4;

    explicit ImageEditOptionsController(std::shared_ptr<ImageEditBeforePasteState> state)
        : state_(std::move(state)) {}

    ImageEditBeforePasteState& state() const { return *state_; }

    // A new custom width (held within the limits). With the lock on, the height follows in the
    // proportion of the uncropped, unturned source.
    void setCustomWidth(std::int64_t width);
    // A new custom height (held within the limits); the width stays.
    void setCustomHeight(std::int64_t height);
    // Sets the background; a gradient on an unframed image (padding exactly 0) also sets the framing
    // (ImageEditBeforePasteState::frameForBackground).
    void chooseBackground(ImageEditBackground background);
    // A quarter turn clockwise: zero → 90° → 180° → 270° → zero.
    void rotate();
    void flipHorizontal();
    void flipVertical();
    void setFreeCropInset(double inset);

    struct SizeMenuItem {
        ImageEditSizePreset preset;
        std::string title;
        bool checked;
    };
    // The seven presets in order, each titled with its size label; the current one checked.
    std::vector<SizeMenuItem> sizeMenuItems() const;

    bool showsCustomSize() const { return state_->options().sizePreset == ImageEditSizePreset::custom; }
    bool showsInset() const { return state_->options().cropPreset == ImageEditCropPreset::free; }

  private:
    std::shared_ptr<ImageEditBeforePasteState> state_;
};

// The proportional height for `width` on a source of `source` pixels: max(1, round(h × width ÷ d)) with
// d the source width (at least 1), held within the limits; no overflow for any input.
std::int64_t proportionalHeight(PixelSize source, std::int64_t width);

// The slider's value text: the value × 100 (ranges ending at most at 1), truncated, through the
// localizable "%lld".
std::string sliderValueText(double value, double rangeMaximum);

}  // namespace corvane
