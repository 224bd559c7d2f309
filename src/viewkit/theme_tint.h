// The card colours of a theme: a faint wash of the theme's colour over the window background, as plain
// sRGB components that the views turn into their own colour type.
#pragma once

#include "preferences/appearance_options.h"

namespace corvane {

struct TintColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const TintColor&) const = default;
};

// A dark desktop palette (the window colour darker than the window text) turns the near-white cards
// into near-black ones, so that the palette's light text stays readable on them.
enum class PaletteAppearance { light, dark };

// `system`: the grey `fallbackWhite` (dark: 1 - `fallbackWhite`) at alpha 1. Any other theme: its base
// colour with alpha `alpha`, blended toward white (dark: black) by `whiteBlend` in every component,
// alpha included.
TintColor tint(AppThemePreset theme, double alpha, double whiteBlend, double fallbackWhite,
               PaletteAppearance appearance = PaletteAppearance::light);

// The background of the settings cards and row containers.
TintColor cardTint(AppThemePreset theme, PaletteAppearance appearance = PaletteAppearance::light);
// The snippet page's list column.
TintColor cardTintStrong(AppThemePreset theme, PaletteAppearance appearance = PaletteAppearance::light);

}  // namespace corvane
