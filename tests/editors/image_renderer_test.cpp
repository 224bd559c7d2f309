// The render pipeline on images made here: checked on sizes and pixel properties (which pixels survive,
// where a marked corner lands, channel relations, colours at the corners), never on golden pixels.
#include "editors/image_renderer.h"

#include <gtest/gtest.h>

#include "editors/image_edit_limits.h"
#include "editors/image_pixels.h"

namespace corvane {
namespace {

// Each pixel's red and green hold its x and y (mod 256), blue 128, fully opaque.
QImage coordinateImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, 128, 255));
    return image;
}

QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Puts a rendered image's size in the double-valued PixelSize form that results report as
// fullSize.
PixelSize sourcePixelSizeOf(const QImage& image) {
    return {double(image.width()), double(image.height())};
}

QImage render(const QImage& source, const ImageEditOptions& options) {
    const ImageRenderResult result = renderEditedImage(source, options);
    // A failed render is recorded without stopping the test, and its null image is returned.
    EXPECT_TRUE(result.ok());
    return result.image;
}

TEST(ImageRendererTest, CropsKeepTheExpectedSourcePixels) {
    struct Case {
        const char* name;
        int width, height;
        ImageEditCropPreset crop;
        double inset;
        QSize size;
        QPoint firstSourcePixel;  // the source pixel at the result's top-left
    };
    using C = ImageEditCropPreset;
    // Square from the middle: (400 − 300) / 2 = 50. A 101 × 100 square would start at x 0.5; the
    // start widens outwards to 0, so all 101 columns are kept. A 100 × 1 strip gives a 1-pixel
    // square starting at 49.5, which widens to columns 49 and 50. The 0.25 inset removes 100 and
    // 50 pixels per side. An inset of 0.9 is held at 0.45, leaving 40 × 20. 16:9 keeps the width
    // of 160: 160 × 9 / 16 = 90 rows, starting at (120 − 90) / 2 = 15.
    const Case cases[] = {
        {"square from the middle", 400, 300, C::square, 0, {300, 300}, {50, 0}},
        {"a half-pixel start widens outwards", 101, 100, C::square, 0, {101, 100}, {0, 0}},
        {"a one-pixel-high strip", 100, 1, C::square, 0, {2, 1}, {49, 0}},
        {"free inset 0.25", 400, 200, C::free, 0.25, {200, 100}, {100, 50}},
        {"free inset held at 0.45", 400, 200, C::free, 0.9, {40, 20}, {180, 90}},
        {"16:9 keeps the width", 160, 120, C::widescreen, 0, {160, 90}, {0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditOptions options;
        options.cropPreset = c.crop;
        options.freeCropInset = c.inset;
        const QImage out = render(coordinateImage(c.width, c.height), options);
        EXPECT_EQ(out.size(), c.size);
        const QRgb first = out.pixel(0, 0);
        EXPECT_EQ(qRed(first), c.firstSourcePixel.x() % 256);
        EXPECT_EQ(qGreen(first), c.firstSourcePixel.y() % 256);
    }
}

TEST(ImageRendererTest, TurnsAndMirrorsMoveTheMarkedCornerExactly) {
    // A 6 × 4 image, black but for a red top-left pixel.
    QImage source = solid(6, 4, Qt::black);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    struct Case {
        const char* name;
        ImageEditRotation rotation;
        bool flipH, flipV;
        QSize size;
        QPoint red;
    };
    using R = ImageEditRotation;
    // The red corner traces the transform. A clockwise turn of 6 × 4 makes 4 × 6 with the corner
    // at the top right, (3, 0). Mirroring that result sends it back to (0, 0), so the turn is
    // applied before the mirror.
    const Case cases[] = {
        {"unchanged", R::zero, false, false, {6, 4}, {0, 0}},
        {"clockwise", R::clockwise90, false, false, {4, 6}, {3, 0}},
        {"upside down", R::upsideDown, false, false, {6, 4}, {5, 3}},
        {"counter-clockwise", R::counterclockwise90, false, false, {4, 6}, {0, 5}},
        {"mirrored left to right", R::zero, true, false, {6, 4}, {5, 0}},
        {"mirrored top to bottom", R::zero, false, true, {6, 4}, {0, 3}},
        {"both mirrors", R::zero, true, true, {6, 4}, {5, 3}},
        {"clockwise then mirrored", R::clockwise90, true, false, {4, 6}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditOptions options;
        options.rotation = c.rotation;
        options.flipHorizontal = c.flipH;
        options.flipVertical = c.flipV;
        const QImage out = render(source, options);
        ASSERT_EQ(out.size(), c.size);
        int reds = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (qRed(out.pixel(x, y)) == 255) {
                    ++reds;
                    EXPECT_EQ(QPoint(x, y), c.red);
                }
        EXPECT_EQ(reds, 1);
    }
    ImageEditOptions flips, halfTurn;
    flips.flipHorizontal = flips.flipVertical = true;
    halfTurn.rotation = R::upsideDown;
    const QImage pattern = coordinateImage(7, 5);
    // Both mirrors equal a half turn pixel for pixel. The odd 7 × 5 size checks that no row or
    // column shifts by one.
    EXPECT_EQ(render(pattern, flips), render(pattern, halfTurn));
}

TEST(ImageRendererTest, EffectsFollowTheirParameters) {
    QImage source(3, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(200, 60, 30, 255));
    source.setPixel(1, 0, qRgba(20, 90, 220, 128));
    source.setPixel(2, 0, qRgba(128, 128, 128, 255));
    ImageEditOptions options;
    options.effect = ImageEditEffect::mono;
    // The result is converted before its pixels are read, because the render's output format can
    // differ from ARGB32.
    QImage mono = render(source, options).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 3; ++x) {
        const QColor c = mono.pixelColor(x, 0);
        EXPECT_EQ(c.red(), c.green()) << x;
        EXPECT_EQ(c.green(), c.blue()) << x;
    }
    // The second pixel is half transparent. Mono must keep its alpha of 128.
    EXPECT_EQ(qAlpha(mono.pixel(1, 0)), 128) << "alpha is left alone";
    EXPECT_NEAR(qRed(mono.pixel(2, 0)), 128, 1) << "the curve keeps the middle grey";

    options.effect = ImageEditEffect::vivid;
    const QImage vivid = render(source, options).convertToFormat(QImage::Format_ARGB32);
    const QColor before = source.pixelColor(0, 0), after = vivid.pixelColor(0, 0);
    EXPECT_GT(after.red() - after.blue(), before.red() - before.blue()) << "more saturated";
    // A grey pixel has no saturation to gain, so vivid only brightens it, by about 4.
    EXPECT_NEAR(qRed(vivid.pixel(2, 0)), 128 + 4, 2) << "grey gains only the brightness";

    options.effect = ImageEditEffect::warm;
    const QImage warm = render(source, options).convertToFormat(QImage::Format_ARGB32);
    const QColor grey = warm.pixelColor(2, 0);
    EXPECT_GT(grey.red(), grey.blue()) << "grey turns warm";
}

TEST(ImageRendererTest, ScalingSizesAndResamplers) {
    struct Case {
        const char* name;
        int width, height;
        ImageEditSizePreset preset;
        std::int64_t customWidth, customHeight;
        QSize size;
    };
    using P = ImageEditSizePreset;
    // 3000 × 2000 at width 1024 gives 2000 × 1024 / 3000 ≈ 682.7, which becomes 683. An 800-wide
    // image is not enlarged. Custom scales each side on its own, so 600 × 400 becomes 300 × 300.
    // Custom 1 × 1 is held at a hundredth of the source, 10 × 10. Custom 100000 is held at the
    // 16384-pixel side limit. Half of 31 × 21 rounds up to 16 × 11.
    const Case cases[] = {
        {"width1024 rounds the extent up", 3000, 2000, P::width1024, 0, 0, {1024, 683}},
        {"width1024 leaves a small image", 800, 600, P::width1024, 0, 0, {800, 600}},
        {"custom scales each side", 600, 400, P::custom, 300, 300, {300, 300}},
        {"custom 1 × 1 stops at a hundredth", 1000, 1000, P::custom, 1, 1, {10, 10}},
        {"custom held at the side limit", 100, 100, P::custom, 100000, 1, {16384, 1}},
        {"retina doubles", 30, 20, P::retina2x, 0, 0, {60, 40}},
        {"half", 31, 21, P::half, 0, 0, {16, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditOptions options;
        options.sizePreset = c.preset;
        options.customWidth = c.customWidth;
        options.customHeight = c.customHeight;
        EXPECT_EQ(render(solid(c.width, c.height, QColor(10, 200, 90)), options).size(), c.size);
    }
    // A flat colour stays that colour through the Lanczos filter (no ringing, edges included).
    ImageEditOptions half;
    half.sizePreset = P::quarter;
    const QImage flat = render(solid(64, 48, QColor(10, 200, 90, 255)), half);
    // A quarter of 64 × 48 is 16 × 12. The first pixel, the last pixel and one inside are all
    // checked, so edge handling is covered too.
    for (QPoint p : {QPoint(0, 0), QPoint(15, 11), QPoint(7, 5)})
        EXPECT_EQ(flat.pixelColor(p), QColor(10, 200, 90));
    // The input is premultiplied and fully transparent. The centre of the enlarged result must
    // keep zero alpha.
    const QImage up = lanczosScaled(
        solid(3, 3, QColor(0, 0, 0, 0)).convertToFormat(QImage::Format_ARGB32_Premultiplied), 9, 9);
    EXPECT_EQ(qAlpha(up.pixel(4, 4)), 0) << "transparent stays transparent";
}

TEST(ImageRendererTest, CanvasPaddingAndCorners) {
    struct Case {
        const char* name;
        double padding;
        double radius;
        QSize size;
        QColor corner;  // the canvas's top-left pixel
        QPoint inside;  // a pixel of the image
    };
    const QColor clear(0, 0, 0, 0);
    // Negative padding counts as zero. A padding of 10.25 makes 100 + 20.5 = 120.5, rounded to
    // 121. With no background the padded border is transparent and the image starts at 20. A
    // radius of 500 is held at 50, half of 100, which clears the corner but not the centre.
    const Case cases[] = {
        {"negative padding is none", -20, 0, {100, 100}, QColor(255, 0, 0), {0, 0}},
        {"a fractional padding rounds the canvas", 10.25, 0, {121, 121}, clear, {60, 60}},
        {"none with padding leaves a transparent border", 20, 0, {140, 140}, clear, {20, 20}},
        {"the radius is held at half the shorter side", 0, 500, {100, 100}, clear, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditOptions options;
        options.padding = c.padding;
        options.cornerRadius = c.radius;
        const QImage out = render(solid(100, 100, QColor(255, 0, 0)), options);
        EXPECT_EQ(out.size(), c.size);
        EXPECT_EQ(out.pixelColor(0, 0), c.corner);
        EXPECT_EQ(out.pixelColor(c.inside), QColor(255, 0, 0));
    }
    ImageEditOptions round;
    round.cornerRadius = 500;
    // A 100 × 60 image holds the radius at 30. The top edge's middle stays red while (2, 2),
    // inside the rounded corner, is clear.
    const QImage wide = render(solid(100, 60, Qt::red), round);
    EXPECT_EQ(wide.pixelColor(50, 0), QColor(255, 0, 0)) << "a 30-pixel radius leaves the top edge's middle";
    EXPECT_EQ(qAlpha(wide.pixel(2, 2)), 0);
    EXPECT_EQ(wide.format(), QImage::Format_RGBA8888);
}

TEST(ImageRendererTest, GradientShadowAndBacking) {
    ImageEditOptions options;
    options.background = ImageEditBackground::ocean;
    options.padding = 64;
    options.cornerRadius = 24;
    options.shadow = 0.45;
    QImage clearSource(200, 100, QImage::Format_ARGB32);
    clearSource.fill(Qt::transparent);
    const QImage out = render(clearSource, options);
    // A 200 × 100 source with padding 64 on each side: 200 + 128 by 100 + 128.
    ASSERT_EQ(out.size(), QSize(328, 228));
    // Each channel may differ by 3, which allows for the gradient's rounding and interpolation.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(out.pixelColor(0, 0), QColor::fromRgbF(0.08f, 0.72f, 0.88f))) << "first colour top-left";
    EXPECT_TRUE(near(out.pixelColor(327, 227), QColor::fromRgbF(0.12f, 0.34f, 0.92f)))
        << "last colour bottom-right";
    EXPECT_EQ(out.pixelColor(164, 114), QColor(Qt::white)) << "a transparent source shows the white backing";

    // The shadow: against a white background the darkest row under the image lies below its bottom edge.
    ImageEditOptions shadowed;
    shadowed.padding = 60;
    shadowed.shadow = 1;
    // A padding of 60 puts the 100 × 100 image at 60 to 159 on both axes. Column 30 and row 55 lie
    // outside it; row 165 lies below it.
    const QImage lone = render(solid(100, 100, Qt::black), shadowed);
    int darkestRow = -1, strongest = 0;
    for (int y = 0; y < lone.height(); ++y) {
        const int alpha = qAlpha(lone.pixel(30, y));  // left of the image: only the shadow reaches here
        if (alpha > strongest) strongest = alpha, darkestRow = y;
    }
    EXPECT_GT(strongest, 0);
    // Alpha 0.42 of 255 is about 107, so 108 allows for rounding.
    EXPECT_LE(strongest, 108) << "black at alpha 0.42 at most";
    const int below = qAlpha(lone.pixel(110, 165)), above = qAlpha(lone.pixel(110, 55));
    EXPECT_GT(below, above) << "the shadow falls downwards";
    // The darkest row is never above the image's top edge.
    EXPECT_GE(darkestRow, 60);
}

TEST(ImageRendererTest, LimitsAndFailuresAreErrorsNotTheSource) {
    struct Case {
        const char* name;
        QImage source;
        ImageEditOptions options;
        ImageRenderError error;
    };
    ImageEditOptions huge;
    huge.sizePreset = ImageEditSizePreset::custom;
    huge.customWidth = 16384;
    huge.customHeight = 16384;
    ImageEditOptions tooWide;
    tooWide.sizePreset = ImageEditSizePreset::custom;
    tooWide.customWidth = 16384;
    tooWide.customHeight = 10;
    tooWide.padding = 1;
    ImageEditOptions endlessPadding;
    endlessPadding.padding = 1e300;
    // Each failure returns an error and a null image, never the source. 16384 × 16384 is about 268
    // megapixels, past the 64-megapixel limit. 16384 × 10 plus a padding of 1 on each side gives
    // 16386 × 12, past the side limit. A padding of 1e300 gives sizes held at the largest 64-bit
    // value.
    const Case cases[] = {
        {"no pixels", QImage(), {}, {ImageRenderError::Kind::unreadable, 0, 0}},
        {"past the megapixels",
         solid(10, 10, Qt::red),
         huge,
         {ImageRenderError::Kind::tooLarge, 16384, 16384}},
        {"past a side", solid(10, 10, Qt::red), tooWide, {ImageRenderError::Kind::tooLarge, 16386, 12}},
        {"a padding past any integer",
         solid(10, 10, Qt::red),
         endlessPadding,
         {ImageRenderError::Kind::tooLarge, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::max()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRenderResult result = renderEditedImage(c.source, c.options);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(*result.error, c.error);
    }
    // 20000 × 15000 is 300,000,000 pixels, reported as 300.0 decimal megapixels.
    EXPECT_EQ(renderErrorText({ImageRenderError::Kind::tooLarge, 20000, 15000}),
              "The edited image would be 20000 × 15000 pixels (300.0 megapixels). Images can be at most "
              "16384 pixels "
              "a side and 64 megapixels.");
}

TEST(ImageRendererTest, APreviewIsSmallerButReportsTheFullRendersSize) {
    struct Case {
        const char* name;
        ImageEditOptions options;
    };
    ImageEditOptions framed;
    framed.background = ImageEditBackground::sunset;
    framed.padding = 64;
    framed.cornerRadius = 24;
    framed.shadow = 0.45;
    framed.cropPreset = ImageEditCropPreset::square;
    ImageEditOptions doubled;
    doubled.sizePreset = ImageEditSizePreset::retina2x;
    doubled.rotation = ImageEditRotation::clockwise90;
    ImageEditOptions custom;
    custom.sizePreset = ImageEditSizePreset::custom;
    custom.customWidth = 300;
    custom.customHeight = 900;
    const Case cases[] = {
        {"unchanged", {}}, {"framed square", framed}, {"doubled and turned", doubled}, {"custom", custom}};
    const QImage source = coordinateImage(1200, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRenderResult full = renderEditedImage(source, c.options);
        const ImageRenderResult preview = renderEditedImagePreview(source, c.options, 300);
        ASSERT_TRUE(full.ok() && preview.ok());
        // Whatever its own size, the preview reports the full render's size, so the badge can show
        // the final size.
        EXPECT_EQ(preview.fullSize, sourcePixelSizeOf(full.image));
        EXPECT_EQ(full.fullSize, sourcePixelSizeOf(full.image));
        // The preview's longer side is scaled to exactly the requested 300, keeping the full
        // render's aspect within 0.02.
        EXPECT_EQ(std::max(preview.image.width(), preview.image.height()), 300);
        const double fullAspect = double(full.image.width()) / full.image.height();
        EXPECT_NEAR(double(preview.image.width()) / preview.image.height(), fullAspect, 0.02);
    }
    ImageEditOptions tooLarge;
    tooLarge.sizePreset = ImageEditSizePreset::custom;
    tooLarge.customWidth = tooLarge.customHeight = 16384;
    // The preview applies the full render's limits, so it fails where the paste would.
    EXPECT_FALSE(renderEditedImagePreview(source, tooLarge, 300).ok()) << "the limits are the full render's";
}

// A large picture's previews come from its reduced copy whenever that copy holds the pixels the preview
// shows; a small crop comes from the picture itself. The copy here is painted another colour, so the
// preview's centre tells which one was used; either way the preview is the size the full source gives.
TEST(ImageRendererTest, APreviewTakesTheReducedCopyWhenItHoldsThePixelsTheCropNeeds) {
    struct Case {
        const char* name;
        ImageEditOptions options;
        double maxSide;
        bool fromReduced;
    };
    ImageEditOptions framed;
    framed.cropPreset = ImageEditCropPreset::square;
    framed.background = ImageEditBackground::ocean;
    framed.padding = 64;
    framed.shadow = 0.45;
    ImageEditOptions narrow;
    narrow.sizePreset = ImageEditSizePreset::width512;
    ImageEditOptions turnedDouble;
    turnedDouble.sizePreset = ImageEditSizePreset::retina2x;
    turnedDouble.rotation = ImageEditRotation::counterclockwise90;
    ImageEditOptions smallCrop;
    smallCrop.cropPreset = ImageEditCropPreset::free;
    smallCrop.freeCropInset = 0.45;
    const Case cases[] = {
        {"unchanged", {}, 300, true},
        {"framed square", framed, 300, true},
        {"a size within the pane", narrow, 600, true},
        {"doubled and turned", turnedDouble, 600, true},
        {"a tenth of each side", smallCrop, 600, false},
    };
    // The full source is red and the reduced copy blue. The preview's centre tells which one was
    // drawn.
    const QImage source = solid(3000, 2000, QColor(200, 30, 30));
    const QImage reduced = solid(1200, 800, QColor(30, 30, 200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRenderResult fromFull = renderEditedImagePreview(source, c.options, c.maxSide);
        const ImageRenderResult preview = renderEditedImagePreview(source, reduced, c.options, c.maxSide);
        ASSERT_TRUE(fromFull.ok() && preview.ok());
        EXPECT_EQ(preview.image.size(), fromFull.image.size());
        EXPECT_EQ(preview.fullSize, fromFull.fullSize);
        const QColor centre = preview.image.pixelColor(preview.image.width() / 2, preview.image.height() / 2);
        EXPECT_EQ(centre.blue() > centre.red(), c.fromReduced);
    }
}

TEST(ImageRendererTest, OnlyAPictureLargerThanThePreviewSourceIsReduced) {
    // A picture whose longer side equals kPreviewSourceSide is not reduced: the call gives a null
    // image.
    EXPECT_TRUE(reducedPreviewSource(solid(kPreviewSourceSide, 900, Qt::red)).isNull());
    // The longer side is brought down to kPreviewSourceSide and the shorter side follows in
    // proportion, for either orientation.
    EXPECT_EQ(reducedPreviewSource(solid(7000, 4500, Qt::red)).size(), QSize(kPreviewSourceSide, 1645));
    EXPECT_EQ(reducedPreviewSource(solid(300, 6000, Qt::red)).size(), QSize(128, kPreviewSourceSide));
}

}  // namespace
}  // namespace corvane
