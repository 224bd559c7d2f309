// The image editor's state for one editing run: the source image and every choice, with the four
// choices remembered from one run to the next. Observers are told before a field changes; the view
// renders its preview again from the new state.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/image_edit_geometry.h"
#include "editors/image_renderer.h"
#include "platform/user_defaults.h"

namespace corvane {

class ImageEditBeforePasteState {
  public:
    // The framing a gradient background brings to an unframed image: without a margin the gradient
    // would lie wholly under the picture and show nowhere.
    static constexpr double kFramingPadding = 64;
    static constexpr double kFramingCornerRadius = 24;
    static constexpr double kFramingShadow = 0.45;

    // Reads the remembered choices from `defaults` (absent or naming no choice: the first one); a
    // remembered gradient frames the image as choosing it would. The custom size starts at the source's
    // size.
    ImageEditBeforePasteState(QImage sourceImage, UserDefaults& defaults);
    // A picture whose pixels are still being read: only its size (as its file states it) is known, and
    // the state is loading until setSource.
    ImageEditBeforePasteState(QSize announcedSize, UserDefaults& defaults);
    ImageEditBeforePasteState(const ImageEditBeforePasteState&) = delete;
    ImageEditBeforePasteState& operator=(const ImageEditBeforePasteState&) = delete;

    const QImage& sourceImage() const { return sourceImage_; }
    // The source's pixel size, known before its pixels.
    PixelSize sourceSize() const { return sourceSize_; }
    const ImageEditOptions& options() const { return options_; }

    // Whether the source's pixels are still being read; the view shows it and takes no choice meanwhile.
    bool isLoading() const { return loading_; }
    // The read picture and its reduced copy for previews (reducedPreviewSource; null for a picture that
    // needs none). A size other than the announced one restarts the custom size from it. Observers are
    // told as for a field.
    void setSource(QImage sourceImage, QImage previewSource);

    void setSizePreset(ImageEditSizePreset value);
    void setEffect(ImageEditEffect value);
    void setBackground(ImageEditBackground value);
    void setCropPreset(ImageEditCropPreset value);
    void setFreeCropInset(double value);
    void setRotation(ImageEditRotation value);
    void setFlipHorizontal(bool value);
    void setFlipVertical(bool value);
    void setPadding(double value);
    void setCornerRadius(double value);
    void setShadow(double value);
    void setCustomWidth(std::int64_t value);
    void setCustomHeight(std::int64_t value);
    void setLockAspect(bool value);
    // Sets the framing when the background is a gradient and the image has none yet (padding exactly 0);
    // otherwise padding, corner radius and shadow stay as they are.
    void frameForBackground();

    // Back to the opening choices, keeping the custom size and its lock; nothing is stored.
    void reset();
    // Stores the size, effect, background and crop choices.
    void savePreferences();

    // Whether Paste or Copy is rendering and encoding the picture in the background; the view shows it
    // and takes no other choice meanwhile. Observers are told as for a field.
    bool isWorking() const { return working_; }
    void setWorking(bool working);

    // Runs before each change of a field, for as long as the state lives.
    void observeWillChange(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

    PixelSize croppedPixelSize() const;
    PixelSize outputPixelSize(ImageEditSizePreset preset) const;
    std::string sizeLabel(ImageEditSizePreset preset) const;
    ImageRenderResult renderedImage() const;
    // The same render reduced to at most `maxSide` pixels on its longer side (the editor's preview),
    // from the reduced copy of a large source.
    ImageRenderResult renderedPreview(double maxSide) const;

  private:
    template <typename T>
    void assign(T& field, T value);

    QImage sourceImage_;
    QImage previewSource_;
    PixelSize sourceSize_;
    bool loading_ = true;
    UserDefaults& defaults_;
    ImageEditOptions options_;
    bool working_ = false;
    std::vector<std::function<void()>> observers_;
};

// An image's pixel size; sides below 1 (an image without pixels) give 0.
PixelSize sourcePixelSize(const QImage& image);

}  // namespace corvane
