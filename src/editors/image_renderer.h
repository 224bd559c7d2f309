// Renders an edited image: crop, turn, mirror, effect and scale the source, then draw it on its canvas
// over the background, with rounded corners and a shadow. Either the image (8-bit RGBA) or why there
// is none: a failed render is never passed off as the unedited source.
#pragma once

#include <QImage>
#include <optional>

#include "editors/image_edit_geometry.h"

namespace corvane {

struct ImageRenderResult {
    QImage image;  // QImage::Format_RGBA8888; null exactly when `error` holds
    std::optional<ImageRenderError> error;
    // The size of the full render (what Paste and Copy make), also when `image` is a reduced preview.
    PixelSize fullSize;
    bool ok() const { return !error.has_value(); }
};

ImageRenderResult renderEditedImage(const QImage& source, const ImageEditOptions& options);

// The same picture at a reduced scale, its longer side at most `maxSide` pixels: every pixel-measured
// value (sizes, padding, radius, shadow blur and offset) shrinks by one factor, so the preview stays
// quick on large images. Limits and errors are those of the full render; `fullSize` is its size.
ImageRenderResult renderEditedImagePreview(const QImage& source, const ImageEditOptions& options,
                                           double maxSide);

// The longest side of the reduced copy that previews of a large picture are rendered from: a few times
// the preview's own size, so that a crop down to about a quarter of the picture still has the pixels
// the preview shows.
inline constexpr int kPreviewSourceSide = 2560;

// `source` reduced to kPreviewSourceSide on its longer side; a null image when it is not larger.
QImage reducedPreviewSource(const QImage& source);

// The same preview, taken from `reduced` (a reduced copy of `source`, or a null image) whenever it holds
// at least the pixels the preview shows of the crop, else from the crop of `source`, which is then small.
// A preview of a large picture thus never works on all of its pixels.
ImageRenderResult renderEditedImagePreview(const QImage& source, const QImage& reduced,
                                           const ImageEditOptions& options, double maxSide);

}  // namespace corvane
