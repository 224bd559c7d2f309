// The image editor's pixel operations, written from their parameters: exact quarter turns and
// mirrors, the colour effects, a separable Lanczos-3 resampler and a Gaussian blur of a mask. CPU only.
#pragma once

#include <QImage>

#include "editors/image_edit_options.h"

namespace corvane {

// `image` turned and then mirrored by moving whole pixels (no resampling); the same image when nothing
// changes. A null image when the result cannot be allocated.
QImage orientedImage(const QImage& image, ImageEditRotation rotation, bool flipHorizontal, bool flipVertical);

// Applies the effect in place to an image in QImage::Format_ARGB32 (unpremultiplied colour).
void applyEffect(QImage& image, ImageEditEffect effect);

// `image` (QImage::Format_ARGB32_Premultiplied) resampled to `width` × `height` with a separable
// Lanczos-3 filter on premultiplied pixels; rows are resampled as needed, so the only large buffer is
// the result. A null image when the result cannot be allocated.
QImage lanczosScaled(const QImage& image, int width, int height);

// Blurs an 8-bit mask (QImage::Format_Alpha8) with a Gaussian of standard deviation `sigma`, through
// three box blurs; what lies outside the mask counts as 0.
void gaussianBlurMask(QImage& mask, double sigma);

}  // namespace corvane
