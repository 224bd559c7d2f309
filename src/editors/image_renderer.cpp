/*
 * Renders edited images from a plan. planAndRender gets the crop, sizes and decorations from
 * planImageRender, then picks a scale that fits the canvas's longer side within maxSide.
 * renderPlan crops, turns, mirrors and colours unpremultiplied pixels, and scales premultiplied
 * ones. It then paints the gradient, a blurred shadow with a white underlay, and the clipped image
 * onto a transparent canvas. Each allocation failure returns outOfMemory with the full canvas
 * size.
 */
#include "editors/image_renderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "editors/image_pixels.h"

namespace corvane {

namespace {

ImageRenderResult failure(ImageRenderError::Kind kind) {
    // An empty image, the given kind with both numbers 0, and a default full size.
    return {QImage(), ImageRenderError{kind, 0, 0}, {}};
}

// The gradient at −35°: its line runs right and down through the centre, from the top-left corner's
// projection (first colour) to the bottom-right corner's (last colour).
QLinearGradient backgroundGradient(const std::vector<GradientColor>& colors, double width, double height) {
    // In image coordinates y grows downward, so a positive angle points right and down.
    const double angle = 35.0 * M_PI / 180.0;
    const QPointF direction(std::cos(angle), std::sin(angle));
    // half projects the half-diagonal onto the direction, so the ends pass through the corners'
    // projections. For 100×100, half = 50×(cos 35° + sin 35°) ≈ 69.6.
    const double half = width / 2 * direction.x() + height / 2 * direction.y();
    const QPointF centre(width / 2, height / 2);
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Stops are spaced evenly from 0 to 1: three colours sit at 0, 0.5 and 1, and a single
        // colour at 0.
        const double at =
            colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        gradient.setColorAt(
            at, QColor::fromRgbF(float(colors[i].red), float(colors[i].green), float(colors[i].blue)));
    }
    return gradient;
}

// Black at `alpha` × mask over the canvas (source-over on premultiplied pixels).
void compositeShadow(QImage& canvas, const QImage& mask, double alpha) {
    // Alpha becomes a factor out of 256. With 0.5 the factor is 128, and a full mask byte gives a
    // = (255×128+128)>>8 = 128.
    const int strength = static_cast<int>(std::lround(alpha * 256));
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // Zero mask pixels are left as they are, skipping the work outside the shadow.
            if (m[x] == 0) continue;
            const int a = (m[x] * strength + 128) >> 8;  // 0..255
            const int keep = 255 - a;
            const QRgb px = line[x];
            // Premultiplied black over the pixel: colour channels shrink by 255−a, and alpha
            // becomes a plus the old alpha shrunk the same way, each rounded.
            line[x] = qRgba((qRed(px) * keep + 127) / 255, (qGreen(px) * keep + 127) / 255,
                            (qBlue(px) * keep + 127) / 255, a + (qAlpha(px) * keep + 127) / 255);
        }
    }
}

// Runs the plan at `scale` (1 for the full render): the pixel sizes after the crop shrink by it, and so
// do the padding, radius and shadow.
// The part of `reduced` that shows the crop, when it has at least the pixels the render at `scale` makes
// of it (after the turn); else a null rectangle.
QRect reducedCrop(const QImage& source, const QImage& reduced, const ImageEditOptions& options,
                  const ImageRenderPlan& plan, double scale) {
    if (reduced.isNull() || source.isNull()) return {};
    // fx and fy map source coordinates onto the reduced copy. The crop is scaled by them, widened
    // to whole pixels and cut to the copy's bounds.
    const double fx = double(reduced.width()) / source.width();
    const double fy = double(reduced.height()) / source.height();
    const QRect area = QRectF(double(plan.crop.x) * fx, double(plan.crop.y) * fy,
                              double(plan.crop.width) * fx, double(plan.crop.height) * fy)
                           .toAlignedRect() &
                       reduced.rect();
    const bool turned = options.rotation == ImageEditRotation::clockwise90 ||
                        options.rotation == ImageEditRotation::counterclockwise90;
    // Quarter turns swap the crop's sides before they are compared with the turned render's sides.
    const int width = turned ? area.height() : area.width();
    const int height = turned ? area.width() : area.height();
    // Too few pixels would mean enlarging the small copy, so the full source is used instead. A
    // copy with 400 crop pixels across cannot serve a render that needs 600.
    if (double(width) < double(plan.scaledWidth) * scale ||
        double(height) < double(plan.scaledHeight) * scale)
        return {};
    return area;
}

ImageRenderResult renderPlan(const QImage& source, const QImage& reducedSource,
                             const ImageEditOptions& options, const ImageRenderPlan& plan, double scale) {
    // The canvas at scale 1, reported with success and with every later failure.
    const PixelSize fullSize{double(plan.canvasWidth), double(plan.canvasHeight)};
    const auto scaledSide = [scale](std::int64_t side) {
        // Every scaled side is at least one pixel, so a tiny scale never gives an empty image.
        return std::max(1, int(std::lround(double(side) * scale)));
    };
    const auto fail = [&fullSize](ImageRenderError::Kind kind) {
        ImageRenderResult result = failure(kind);
        result.fullSize = fullSize;
        return result;
    };
    const QRect fromReduced = reducedCrop(source, reducedSource, options, plan, scale);
    // True for previews below full scale and whenever the reduced copy supplies the crop.
    const bool reduced = scale < 1 || !fromReduced.isNull();

    // Crop, turn, mirror and colour on unpremultiplied pixels.
    const QRect crop(int(plan.crop.x), int(plan.crop.y), int(plan.crop.width), int(plan.crop.height));
    // A crop covering the whole source takes the source itself, which QImage shares rather than
    // copies.
    QImage work = !fromReduced.isNull()   ? reducedSource.copy(fromReduced)
                  : crop == source.rect() ? source
                                          : source.copy(crop);
    if (work.isNull()) return fail(ImageRenderError::Kind::outOfMemory);
    const QSize cropAtScale(scaledSide(plan.crop.width), scaledSide(plan.crop.height));
    // Brought to the render's scale before the colours, unless the copy is already no larger.
    if (reduced && work.size() != cropAtScale && work.width() >= cropAtScale.width() &&
        work.height() >= cropAtScale.height())
        work = work.scaled(cropAtScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Converted before orientedImage because its no-change path returns the image as given, and
    // applyEffect needs Format_ARGB32.
    if (work.format() != QImage::Format_ARGB32) work.convertTo(QImage::Format_ARGB32);
    work = orientedImage(work, options.rotation, options.flipHorizontal, options.flipVertical);
    if (work.isNull()) return fail(ImageRenderError::Kind::outOfMemory);
    applyEffect(work, options.effect);

    // Scale on premultiplied pixels.
    work.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int scaledWidth = scaledSide(plan.scaledWidth);
    const int scaledHeight = scaledSide(plan.scaledHeight);
    if (reduced) {
        if (work.size() != QSize(scaledWidth, scaledHeight))
            work = work.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (plan.scaling == ImageScaling::lanczos) {
        work = lanczosScaled(work, scaledWidth, scaledHeight);
    } else if (plan.scaling == ImageScaling::bilinear) {
        work = work.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (work.isNull()) return fail(ImageRenderError::Kind::outOfMemory);

    QImage canvas(scaledSide(plan.canvasWidth), scaledSide(plan.canvasHeight),
                  QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return fail(ImageRenderError::Kind::outOfMemory);
    // Areas with no background or shadow stay transparent in the result.
    canvas.fill(Qt::transparent);

    // Padding and radius shrink with the scale, so a preview keeps the full render's proportions.
    const double pad = plan.pad * scale;
    const QRectF imageRect(pad, pad, scaledWidth, scaledHeight);
    const double radius = plan.cornerRadius * scale;
    QPainterPath rounded;
    rounded.addRoundedRect(imageRect, radius, radius);

    // A background with no gradient colours leaves the canvas transparent beneath the image.
    if (const auto colors = gradientColors(options.background); !colors.empty()) {
        QPainter painter(&canvas);
        painter.fillRect(QRectF(0, 0, canvas.width(), canvas.height()),
                         backgroundGradient(colors, canvas.width(), canvas.height()));
    }
    if (plan.hasShadow) {
        QImage mask(canvas.size(), QImage::Format_Alpha8);
        if (mask.isNull()) return fail(ImageRenderError::Kind::outOfMemory);
        mask.fill(0);
        {
            QPainter painter(&mask);
            painter.setRenderHint(QPainter::Antialiasing);
            // The shadow is the image's rounded shape moved down by the scaled offset, painted
            // opaque into the mask before the blur.
            painter.fillPath(rounded.translated(0, plan.shadowOffset * scale), QColor(0, 0, 0, 255));
        }
        // Sigma scales too, so a preview's shadow is as soft, relative to its size, as the full
        // render's.
        gaussianBlurMask(mask, plan.shadowSigma * scale);
        compositeShadow(canvas, mask, plan.shadowAlpha);
        // The shape that casts the shadow lies under the image: a transparent source shows white.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded, Qt::white);
    }
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A zero radius draws the plain rectangle without a clip.
        if (radius > 0) painter.setClipPath(rounded);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(imageRect, work);
    }
    // Drops the work image before the canvas is converted, so the two are not held at once.
    work = QImage();
    // The result is handed out as RGBA8888 bytes.
    canvas.convertTo(QImage::Format_RGBA8888);
    if (canvas.isNull()) return fail(ImageRenderError::Kind::outOfMemory);
    return {std::move(canvas), std::nullopt, fullSize};
}

ImageRenderResult planAndRender(const QImage& source, const QImage& reduced, const ImageEditOptions& options,
                                double maxSide) {
    if (source.isNull()) return failure(ImageRenderError::Kind::unreadable);
    const auto planned = planImageRender(source.width(), source.height(), options);
    // Planning errors pass through as they are, without a full size.
    if (const auto* error = std::get_if<ImageRenderError>(&planned)) return {QImage(), *error, {}};
    const auto& plan = std::get<ImageRenderPlan>(planned);
    const double longer = double(std::max(plan.canvasWidth, plan.canvasHeight));
    // The scale only ever shrinks. A 4000×2000 canvas with maxSide 1000 renders at 0.25, while
    // maxSide 0 or a canvas already within it keeps 1.
    const double scale = maxSide > 0 && longer > maxSide ? maxSide / longer : 1;
    return renderPlan(source, reduced, options, plan, scale);
}

}  // namespace

ImageRenderResult renderEditedImage(const QImage& source, const ImageEditOptions& options) {
    // No reduced copy is passed, so crops come from the full source.
    return planAndRender(source, QImage(), options, 0);
}

ImageRenderResult renderEditedImagePreview(const QImage& source, const ImageEditOptions& options,
                                           double maxSide) {
    return planAndRender(source, QImage(), options, maxSide);
}

ImageRenderResult renderEditedImagePreview(const QImage& source, const QImage& reduced,
                                           const ImageEditOptions& options, double maxSide) {
    return planAndRender(source, reduced, options, maxSide);
}

QImage reducedPreviewSource(const QImage& source) {
    // Sources within kPreviewSourceSide get a null image, which reducedCrop rejects, so the full
    // source is used for them.
    if (std::max(source.width(), source.height()) <= kPreviewSourceSide) return {};
    // KeepAspectRatio fits the longer side to kPreviewSourceSide and scales the other in
    // proportion.
    return source.scaled(kPreviewSourceSide, kPreviewSourceSide, Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
}

}  // namespace corvane
