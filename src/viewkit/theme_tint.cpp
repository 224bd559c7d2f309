/*
 * Gives each theme preset a base colour and derives the card backgrounds from it by blending
 * toward white, or toward black on a dark palette. The system preset skips the base colour and
 * yields an opaque grey. For example, cardTint of coffee on a light palette gives red 0.56 × 0.08
 * + 0.92 = 0.9648 and alpha 0.05 × 0.08 + 0.92 = 0.924.
 */
#include "viewkit/theme_tint.h"

namespace corvane {
namespace {

TintColor baseColor(AppThemePreset theme) {
    switch (theme) {
        case AppThemePreset::coffee:
            return {0.56, 0.43, 0.31, 1};
        case AppThemePreset::pizza:
            return {0.72, 0.60, 0.20, 1};
        case AppThemePreset::top:
            return {0.24, 0.62, 0.40, 1};
        case AppThemePreset::system:
            break;
    }
    // Reached only by the system preset, which tint answers before ever asking for a base colour.
    return {1, 1, 1, 1};
}

double blend(double component, double target, double fraction) {
    return component * (1 - fraction) + target * fraction;
}

}  // namespace

TintColor tint(AppThemePreset theme, double alpha, double whiteBlend, double fallbackWhite,
               PaletteAppearance appearance) {
    const bool dark = appearance == PaletteAppearance::dark;
    if (theme == AppThemePreset::system) {
        // cardTint's 0.965 gives grey 0.965 on a light palette and 0.035 on a dark one.
        const double grey = dark ? 1 - fallbackWhite : fallbackWhite;
        return {grey, grey, grey, 1};
    }
    const TintColor base = baseColor(theme);
    // Black and white are both opaque, so the alpha moves toward 1 either way.
    const double target = dark ? 0 : 1;
    // On a dark palette coffee's red becomes 0.56 × 0.08 + 0 = 0.0448 under cardTint, while its
    // alpha still rises to 0.924.
    return {blend(base.red, target, whiteBlend), blend(base.green, target, whiteBlend),
            blend(base.blue, target, whiteBlend), blend(alpha, 1, whiteBlend)};
}

TintColor cardTint(AppThemePreset theme, PaletteAppearance appearance) {
    return tint(theme, 0.05, 0.92, 0.965, appearance);
}

TintColor cardTintStrong(AppThemePreset theme, PaletteAppearance appearance) {
    return tint(theme, 0.06, 0.90, 0.96, appearance);
}

}  // namespace corvane
