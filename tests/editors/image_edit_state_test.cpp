// The image editor's choices and size arithmetic: remembered choices, reset, the sizes each crop and
// preset make, the labels, and the options controller's rules.
#include <gtest/gtest.h>

#include <limits>

#include "editors/image_edit_before_paste_state.h"
#include "editors/image_edit_limits.h"
#include "editors/image_edit_options_controller.h"
#include "editors/image_preview_layout.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// A solid gray ARGB32 picture of exactly width × height.
QImage imageOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return image;
}

TEST(ImageEditOptionsTest, RawValuesArePositionsAndNothingOutsideTheRange) {
    // Raw values are positions in each all-cases list. Custom sits at 6 and midnight at 7, and
    // classic is crop position 4.
    EXPECT_EQ(rawValue(ImageEditSizePreset::custom), 6);
    EXPECT_EQ(rawValue(ImageEditBackground::midnight), 7);
    EXPECT_EQ(optionFromRawValue(kAllImageEditCropPresets, 4), ImageEditCropPreset::classic);
    // 7 is one past custom's 6. Any value outside the list gives empty, including the most
    // negative int64.
    for (std::int64_t raw : {std::int64_t{-1}, std::int64_t{7}, std::numeric_limits<std::int64_t>::min()})
        EXPECT_FALSE(optionFromRawValue(kAllImageEditSizePresets, raw)) << raw;
    // None has no stops and sunset has three. Graphite's first stop is an even gray at 0.24.
    EXPECT_TRUE(gradientColors(ImageEditBackground::none).empty());
    EXPECT_EQ(gradientColors(ImageEditBackground::sunset).size(), 3u);
    EXPECT_EQ(gradientColors(ImageEditBackground::graphite).front(), (GradientColor{0.24, 0.24, 0.24}));
}

TEST(ImageEditStateTest, RememberedChoicesOutOfRangeStartAtTheFirstCase) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> size, effect, background, crop;
        ImageEditOptions expected;
    };
    // Default-built options, which hold the first case of each choice.
    ImageEditOptions firsts;
    ImageEditOptions stored;
    stored.sizePreset = ImageEditSizePreset::width512;
    stored.effect = ImageEditEffect::mono;
    stored.background = ImageEditBackground::ocean;
    stored.cropPreset = ImageEditCropPreset::square;
    // A remembered gradient brings its framing, as choosing it does.
    stored.padding = 64;
    stored.cornerRadius = 24;
    stored.shadow = 0.45;
    const Case cases[] = {
        {"empty defaults", {}, {}, {}, {}, firsts},
        {"past the end and negative", 7, -1, 8, 5, firsts},
        {"stored choices", 4, 3, 2, 2, stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimUserDefaults defaults;
        if (c.size) defaults.set("imageEditor.sizePreset", *c.size);
        if (c.effect) defaults.set("imageEditor.effect", *c.effect);
        if (c.background) defaults.set("imageEditor.background", *c.background);
        if (c.crop) defaults.set("imageEditor.crop", *c.crop);
        ImageEditBeforePasteState state(imageOf(30, 20), defaults);
        EXPECT_EQ(state.options().sizePreset, c.expected.sizePreset);
        EXPECT_EQ(state.options().effect, c.expected.effect);
        EXPECT_EQ(state.options().background, c.expected.background);
        EXPECT_EQ(state.options().cropPreset, c.expected.cropPreset);
        // The custom size starts at the 30 × 20 source whatever the defaults hold, and the aspect
        // lock starts on.
        EXPECT_EQ(state.options().customWidth, 30);
        EXPECT_EQ(state.options().customHeight, 20);
        EXPECT_TRUE(state.options().lockAspect);
        EXPECT_EQ(state.options().padding, c.expected.padding);
        EXPECT_EQ(state.options().cornerRadius, c.expected.cornerRadius);
        EXPECT_EQ(state.options().shadow, c.expected.shadow);
    }
}

// What the editor shows selected is what it renders, whether the user chose it now or it was restored
// from the choices stored by an earlier Paste or Copy.
TEST(ImageEditStateTest, RestoredChoicesRenderAsTheSameChoicesMadeNow) {
    SimUserDefaults chosenDefaults;
    auto chosen = std::make_shared<ImageEditBeforePasteState>(imageOf(400, 300), chosenDefaults);
    ImageEditOptionsController controller(chosen);
    chosen->setCropPreset(ImageEditCropPreset::square);
    controller.chooseBackground(ImageEditBackground::ocean);
    chosen->savePreferences();

    // A new state built from the same defaults restores equal options, framing included.
    ImageEditBeforePasteState restored(imageOf(400, 300), chosenDefaults);
    EXPECT_EQ(restored.options(), chosen->options());
    for (const ImageEditBeforePasteState* state : {chosen.get(), &restored}) {
        const ImageRenderResult render = state->renderedImage();
        ASSERT_TRUE(render.ok());
        // Worked: the square crop of 400 × 300 is 300, and 300 + 2 × 64 padding = 428.
        EXPECT_EQ(render.image.size(), QSize(428, 428));
        EXPECT_EQ(render.fullSize, (PixelSize{428, 428}));
        // The gradient shows in the margin: the corner is Ocean's first colour, not transparent.
        EXPECT_EQ(qAlpha(render.image.pixel(0, 0)), 255);
        EXPECT_GT(qBlue(render.image.pixel(0, 0)), qRed(render.image.pixel(0, 0)));
    }

    // A stored "none" frames nothing: the square alone.
    SimUserDefaults bare;
    bare.set("imageEditor.background", rawValue(ImageEditBackground::none));
    bare.set("imageEditor.crop", rawValue(ImageEditCropPreset::square));
    ImageEditBeforePasteState unframed(imageOf(400, 300), bare);
    // Without framing, the render is just the 300 × 300 square.
    EXPECT_EQ(unframed.renderedImage().image.size(), QSize(300, 300));
}

TEST(ImageEditStateTest, ObserversHearEachChangeBeforeItAndResetKeepsTheCustomSizeAndStoresNothing) {
    SimUserDefaults defaults;
    ImageEditBeforePasteState state(imageOf(40, 30), defaults);
    std::vector<ImageEditRotation> seen;
    // The observer reads the options inside its callback. Seeing zero after
    // setRotation(upsideDown) shows it runs before the change is applied.
    state.observeWillChange([&] { seen.push_back(state.options().rotation); });
    state.setRotation(ImageEditRotation::upsideDown);
    EXPECT_EQ(seen, std::vector<ImageEditRotation>{ImageEditRotation::zero});

    state.setSizePreset(ImageEditSizePreset::custom);
    state.setCustomWidth(123);
    state.setLockAspect(false);
    state.setBackground(ImageEditBackground::candy);
    state.setPadding(64);
    state.setFlipVertical(true);
    // Reset restores the default choices and framing but keeps the custom width and the lock as
    // set. It writes nothing to defaults.
    state.reset();
    const ImageEditOptions& o = state.options();
    EXPECT_EQ(o.sizePreset, ImageEditSizePreset::original);
    EXPECT_EQ(o.background, ImageEditBackground::none);
    EXPECT_EQ(o.rotation, ImageEditRotation::zero);
    EXPECT_FALSE(o.flipVertical);
    EXPECT_EQ(o.padding, 0);
    EXPECT_EQ(o.customWidth, 123);
    EXPECT_FALSE(o.lockAspect);
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.sizePreset"));

    state.setEffect(ImageEditEffect::warm);
    state.setCropPreset(ImageEditCropPreset::classic);
    // Saving writes four raw positions: original 0, warm 2, none 0 and classic 4.
    state.savePreferences();
    EXPECT_EQ(defaults.integerForKey("imageEditor.sizePreset"), 0);
    EXPECT_EQ(defaults.integerForKey("imageEditor.effect"), 2);
    EXPECT_EQ(defaults.integerForKey("imageEditor.background"), 0);
    EXPECT_EQ(defaults.integerForKey("imageEditor.crop"), 4);
}

TEST(ImageEditStateTest, AnImageWithoutPixelsGivesACustomSizeOfOne) {
    SimUserDefaults defaults;
    // A null QImage has a 0 × 0 source, but the custom size is held at 1 × 1.
    ImageEditBeforePasteState state(QImage(), defaults);
    EXPECT_EQ(state.options().customWidth, 1);
    EXPECT_EQ(state.options().customHeight, 1);
    EXPECT_EQ(sourcePixelSize(QImage()), (PixelSize{0, 0}));
}

TEST(ImageEditGeometryTest, CroppedAndOutputSizes) {
    struct Case {
        const char* name;
        PixelSize source;
        ImageEditCropPreset crop;
        double inset;
        ImageEditRotation rotation;
        ImageEditSizePreset preset;
        PixelSize cropped;
        PixelSize output;
    };
    using C = ImageEditCropPreset;
    using P = ImageEditSizePreset;
    using R = ImageEditRotation;
    // Worked sizes: 16:9 of 4000 wide is 4000 × 9 / 16 = 2250. width512 scales 2048 × 1000 to 512
    // × 1000 × 512 / 2048 = 250. A quarter turn makes 1000 × 600 into 600 × 1000 before halving.
    // Quarter of 10 × 6 gives 2.5 × 1.5, which rounds to 3 × 2. The cropped size is taken before
    // rotation.
    const Case cases[] = {
        {"square of 4000 × 3000",
         {4000, 3000},
         C::square,
         0,
         R::zero,
         P::original,
         {3000, 3000},
         {3000, 3000}},
        {"16:9 of 4000 × 3000",
         {4000, 3000},
         C::widescreen,
         0,
         R::zero,
         P::original,
         {4000, 2250},
         {4000, 2250}},
        {"4:3 of 4000 × 3000", {4000, 3000}, C::classic, 0, R::zero, P::original, {4000, 3000}, {4000, 3000}},
        {"free inset 0.5 keeps a tenth",
         {1000, 500},
         C::free,
         0.5,
         R::zero,
         P::original,
         {100, 50},
         {100, 50}},
        {"width1024 never enlarges", {800, 600}, C::none, 0, R::zero, P::width1024, {800, 600}, {800, 600}},
        {"width512 reduces", {2048, 1000}, C::none, 0, R::zero, P::width512, {2048, 1000}, {512, 250}},
        {"retina doubles", {800, 600}, C::none, 0, R::zero, P::retina2x, {800, 600}, {1600, 1200}},
        {"half of a turned image", {1000, 600}, C::none, 0, R::clockwise90, P::half, {1000, 600}, {300, 500}},
        {"quarter rounds halves away", {10, 6}, C::none, 0, R::zero, P::quarter, {10, 6}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditOptions options;
        options.cropPreset = c.crop;
        options.freeCropInset = c.inset;
        options.rotation = c.rotation;
        EXPECT_EQ(croppedPixelSize(c.source, options), c.cropped);
        EXPECT_EQ(outputPixelSize(c.source, options, c.preset), c.output);
    }
}

TEST(ImageEditGeometryTest, SizeLabelsShowTheArithmeticWithoutGrouping) {
    SimUserDefaults defaults;
    ImageEditBeforePasteState state(imageOf(3000, 2000), defaults);
    // Worked: 2000 × 1024 / 3000 ≈ 682.7, which rounds to 683. Labels print numbers without a
    // thousands separator, as in 6000.
    EXPECT_EQ(state.sizeLabel(ImageEditSizePreset::width1024), "1024 px wide · 1024 × 683 px");
    EXPECT_EQ(state.sizeLabel(ImageEditSizePreset::retina2x), "Double (2×) · 6000 × 4000 px");
    state.setCustomWidth(100000);  // held at the limit
    // A negative height is held at 1.
    state.setCustomHeight(-5);
    EXPECT_EQ(state.sizeLabel(ImageEditSizePreset::custom), "Custom · 16384 × 1 px");
}

TEST(ImageEditOptionsControllerTest, ProportionalHeightFollowsTheUncroppedSource) {
    struct Case {
        const char* name;
        PixelSize source;
        std::int64_t width;
        std::int64_t height;
    };
    // Height is width × source height / source width, rounded up to at least 1 and held at
    // maxSide. 3 × 2 at width 1 gives 0.67, which becomes 1. A source width below 1 counts as 1,
    // so 0.5 × 2 at width 3 gives 6.
    const Case cases[] = {
        {"1600 × 900 at 800", {1600, 900}, 800, 450},
        {"3 × 2 at 1 rounds up to 1", {3, 2}, 1, 1},
        {"a sub-pixel source divides by 1", {0.5, 2}, 3, 6},
        {"past the side limit", {10, 10000}, 16384, ImageEditLimits::maxSide},
        {"a width past 64 bits",
         {1, 1e300},
         std::numeric_limits<std::int64_t>::max(),
         ImageEditLimits::maxSide},
        {"no height at all", {100, 0}, 50, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(proportionalHeight(c.source, c.width), c.height) << c.name;

    SimUserDefaults defaults;
    auto state = std::make_shared<ImageEditBeforePasteState>(imageOf(1600, 900), defaults);
    ImageEditOptionsController controller(state);
    state->setCropPreset(ImageEditCropPreset::square);
    controller.setCustomWidth(800);
    // Computed from the uncropped 1600 × 900 source, 800 × 900 / 1600 = 450, not from the square
    // crop.
    EXPECT_EQ(state->options().customHeight, 450) << "the source's ratio, not the square's";
    controller.setCustomHeight(100);
    EXPECT_EQ(state->options().customWidth, 800) << "a new height leaves the width";
    state->setLockAspect(false);
    // With the lock off, a new width changes nothing else.
    controller.setCustomWidth(1000);
    state->setLockAspect(true);
    EXPECT_EQ(state->options().customWidth, 1000);
    EXPECT_EQ(state->options().customHeight, 100) << "turning the lock on recomputes nothing";
    controller.setCustomWidth(100000);
    EXPECT_EQ(state->options().customWidth, 16384);
    // 100000 is held at 16384, and 16384 × 900 / 1600 = 9216.
    EXPECT_EQ(state->options().customHeight, 9216);
}

TEST(ImageEditOptionsControllerTest, TheFirstGradientFramesTheImageUntilReset) {
    SimUserDefaults defaults;
    auto state = std::make_shared<ImageEditBeforePasteState>(imageOf(40, 30), defaults);
    ImageEditOptionsController controller(state);
    // Reads padding, radius and shadow together for comparison.
    const auto framing = [&] {
        return std::tuple{state->options().padding, state->options().cornerRadius, state->options().shadow};
    };
    const std::tuple<double, double, double> framed{64, 24, 0.45}, bare{0, 0, 0};
    controller.chooseBackground(ImageEditBackground::none);
    EXPECT_EQ(framing(), bare);
    controller.chooseBackground(ImageEditBackground::ocean);
    EXPECT_EQ(framing(), framed);
    state->setShadow(0.2);
    controller.chooseBackground(ImageEditBackground::candy);
    // Once framed, a new gradient keeps the values the user changed.
    EXPECT_EQ(state->options().shadow, 0.2) << "a framed image keeps its values";
    state->setShadow(0.45);
    controller.chooseBackground(ImageEditBackground::none);
    // Choosing none keeps the framing values while setting the background to none.
    EXPECT_EQ(framing(), framed);
    EXPECT_EQ(state->options().background, ImageEditBackground::none);
    state->reset();
    EXPECT_EQ(framing(), bare);
    // After reset clears framing, the next gradient frames the image again.
    controller.chooseBackground(ImageEditBackground::ocean);
    EXPECT_EQ(framing(), framed);
}

TEST(ImageEditOptionsControllerTest, TurnsFlipsInsetTextsAndTheSizeMenu) {
    SimUserDefaults defaults;
    auto state = std::make_shared<ImageEditBeforePasteState>(imageOf(800, 600), defaults);
    ImageEditOptionsController controller(state);
    std::vector<ImageEditRotation> turns;
    for (int i = 0; i < 4; ++i) {
        controller.rotate();
        turns.push_back(state->options().rotation);
    }
    // Each rotate turns 90° clockwise, so four turns come back to zero.
    EXPECT_EQ(turns, (std::vector{ImageEditRotation::clockwise90, ImageEditRotation::upsideDown,
                                  ImageEditRotation::counterclockwise90, ImageEditRotation::zero}));
    controller.flipHorizontal();
    EXPECT_TRUE(state->options().flipHorizontal);
    controller.flipHorizontal();
    controller.flipVertical();
    EXPECT_FALSE(state->options().flipHorizontal);
    EXPECT_TRUE(state->options().flipVertical);

    // Values are truncated, never rounded: 0.129 on a 0.4 scale shows 12, 0.4 shows 40, and 7.9 on
    // a 10 scale shows 7.
    EXPECT_EQ(sliderValueText(0.129, 0.4), "12");
    EXPECT_EQ(sliderValueText(0.4, 0.4), "40");
    EXPECT_EQ(sliderValueText(7.9, 10), "7");
    // The inset is held at 0.4.
    controller.setFreeCropInset(3);
    EXPECT_EQ(state->options().freeCropInset, 0.4);

    state->setSizePreset(ImageEditSizePreset::width512);
    state->setCustomWidth(300);
    state->setCustomHeight(200);
    std::vector<std::string> titles;
    std::vector<ImageEditSizePreset> checked;
    for (const auto& item : controller.sizeMenuItems()) {
        titles.push_back(item.title);
        if (item.checked) checked.push_back(item.preset);
    }
    // Every title shows its arithmetic on 800 × 600. 1024 wide does not enlarge, 512 wide gives
    // 600 × 512 / 800 = 384 high, and custom shows the stored 300 × 200.
    EXPECT_EQ(titles, (std::vector<std::string>{"Original · 800 × 600 px", "Half · 400 × 300 px",
                                                "Quarter · 200 × 150 px", "1024 px wide · 800 × 600 px",
                                                "512 px wide · 512 × 384 px", "Double (2×) · 1600 × 1200 px",
                                                "Custom · 300 × 200 px"}));
    // Only the selected preset is checked.
    EXPECT_EQ(checked, std::vector{ImageEditSizePreset::width512});
    EXPECT_FALSE(controller.showsCustomSize());
    state->setSizePreset(ImageEditSizePreset::custom);
    EXPECT_TRUE(controller.showsCustomSize());
    EXPECT_FALSE(controller.showsInset());
}

TEST(ImagePreviewLayoutTest, TheImageFitsTheMarginedPaneFromItsTopLeft) {
    struct Case {
        const char* name;
        PixelSize image;
        PreviewRect fitted;
        std::string badge;
    };
    // The image fits a 434-point pane at (18, 18) from its top-left corner. 1 × 1 grows to 434,
    // and 2000 × 500 fills the width at 434 / 4 = 108.5 high. The badge text truncates fractions,
    // so 120.5 × 99.9 reads "120 × 99".
    const Case cases[] = {
        {"one pixel grows to the largest square", {1, 1}, {18, 18, 434, 434}, "1 × 1"},
        {"a wide image fills the width", {2000, 500}, {18, 18, 434, 108.5}, "2000 × 500"},
        {"a framed 400 × 300", {528, 428}, {18, 18, 434, 434 * 428.0 / 528}, "528 × 428"},
        {"a fractional size is truncated", {120.5, 99.9}, {18, 18, 434, 434 * 99.9 / 120.5}, "120 × 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePreviewLayout layout = imagePreviewLayout(c.image);
        EXPECT_EQ(layout.image.x, c.fitted.x);
        EXPECT_EQ(layout.image.y, c.fitted.y);
        EXPECT_DOUBLE_EQ(layout.image.width, c.fitted.width);
        EXPECT_DOUBLE_EQ(layout.image.height, c.fitted.height);
        // Worked: for 2000 × 500 the badge corner is at 434 + 36 − 12 = 458 and 108.5 + 24 =
        // 132.5.
        EXPECT_DOUBLE_EQ(layout.badgeRight, c.fitted.width + 36 - 12);
        EXPECT_DOUBLE_EQ(layout.badgeBottom, c.fitted.height + 36 - 12);
        EXPECT_EQ(previewBadgeText(c.image), c.badge);
    }
}

}  // namespace
}  // namespace corvane
