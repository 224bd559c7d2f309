/*
 * Maps each size, effect and background case to the title the editor shows, and maps each
 * background to the colours its gradient passes through. Titles come from the text catalogue
 * except the doubled and custom sizes. That is why the size title returns a string by value while
 * the other two return references.
 */
#include "editors/image_edit_options.h"

#include "texts/catalogue.h"

namespace corvane {

// Custom, and any value outside the listed cases, falls through to "Custom".
std::string title(ImageEditSizePreset preset) {
    switch (preset) {
        case ImageEditSizePreset::original:
            return texts::imageEditorSizeOriginal();
        case ImageEditSizePreset::half:
            return texts::imageEditorSizeHalf();
        case ImageEditSizePreset::quarter:
            return texts::imageEditorSizeQuarter();
        case ImageEditSizePreset::width1024:
            return texts::imageEditorSize1024();
        case ImageEditSizePreset::width512:
            return texts::imageEditorSize512();
        case ImageEditSizePreset::retina2x:
            // Named after what it does; the doubled size is a display's own trade name elsewhere.
            return "Double (2×)";
        case ImageEditSizePreset::custom:
            break;
    }
    return "Custom";
}

// Original is reached through the fall-through return, as is any value outside the listed cases.
const std::string& title(ImageEditEffect effect) {
    switch (effect) {
        case ImageEditEffect::vivid:
            return texts::imageEditorEffectVivid();
        case ImageEditEffect::warm:
            return texts::imageEditorEffectWarm();
        case ImageEditEffect::mono:
            return texts::imageEditorEffectMono();
        case ImageEditEffect::original:
            break;
    }
    return texts::imageEditorEffectOriginal();
}

// None shares the fall-through with any value outside the listed cases.
const std::string& title(ImageEditBackground background) {
    switch (background) {
        case ImageEditBackground::sunset:
            return texts::imageEditorBackgroundSunset();
        case ImageEditBackground::ocean:
            return texts::imageEditorBackgroundOcean();
        case ImageEditBackground::graphite:
            return texts::imageEditorBackgroundGraphite();
        case ImageEditBackground::aurora:
            return texts::imageEditorBackgroundAurora();
        case ImageEditBackground::candy:
            return texts::imageEditorBackgroundCandy();
        case ImageEditBackground::lavender:
            return texts::imageEditorBackgroundLavender();
        case ImageEditBackground::midnight:
            return texts::imageEditorBackgroundMidnight();
        case ImageEditBackground::none:
            break;
    }
    return texts::imageEditorBackgroundNone();
}

// Each background lists two or three stops (sunset and aurora have three), each channel from 0 to
// 1. None, and any unlisted value, gives an empty list.
std::vector<GradientColor> gradientColors(ImageEditBackground background) {
    switch (background) {
        case ImageEditBackground::none:
            return {};
        case ImageEditBackground::sunset:
            return {{1.0, 0.55, 0.14}, {0.96, 0.18, 0.48}, {0.48, 0.24, 0.92}};
        case ImageEditBackground::ocean:
            return {{0.08, 0.72, 0.88}, {0.12, 0.34, 0.92}};
        case ImageEditBackground::graphite:
            return {{0.24, 0.24, 0.24}, {0.06, 0.06, 0.06}};
        case ImageEditBackground::aurora:
            return {{0.1, 0.82, 0.65}, {0.3, 0.4, 0.96}, {0.67, 0.26, 0.91}};
        case ImageEditBackground::candy:
            return {{1.0, 0.38, 0.59}, {1.0, 0.68, 0.3}};
        case ImageEditBackground::lavender:
            return {{0.76, 0.66, 1.0}, {0.95, 0.78, 0.97}};
        case ImageEditBackground::midnight:
            return {{0.06, 0.1, 0.28}, {0.25, 0.1, 0.43}};
    }
    return {};
}

}  // namespace corvane
