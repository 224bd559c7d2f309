/*
 * Checks the card tint of each theme preset, plain and strong, in the light and the dark palette,
 * against colours written out as blend formulas, and checks that the plain system card is one
 * exact grey. expectColor compares the four channels one by one, so a failure names the channel
 * that differs.
 */
#include "viewkit/theme_tint.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// EXPECT_DOUBLE_EQ allows a few units in the last place, so an expectation written as a formula
// such as 0.56 * 0.08 + 0.92 still matches a blend that rounds in a different order.
void expectColor(const TintColor& actual, const TintColor& expected) {
    EXPECT_DOUBLE_EQ(actual.red, expected.red);
    EXPECT_DOUBLE_EQ(actual.green, expected.green);
    EXPECT_DOUBLE_EQ(actual.blue, expected.blue);
    EXPECT_DOUBLE_EQ(actual.alpha, expected.alpha);
}

TEST(ThemeTint, EveryThemeInBothTintsAndBothPalettes) {
    using P = PaletteAppearance;
    // Worked case, coffee plain light: f is 0.92, so red is 0.56 * 0.08 + 0.92 = 0.9648, and alpha
    // 0.924 = a * 0.08 + 0.92 gives a = 0.05. The strong tint uses f = 0.9, where 0.906 gives a =
    // 0.06. For system, alpha stays 1 and dark mirrors light, e.g. 1 - 0.965 = 0.035.
    struct Case {
        AppThemePreset theme;
        bool strong;
        P appearance;
        TintColor expected;
    };
    // Light: c * (1 - f) + f; dark: c * (1 - f); alpha a * (1 - f) + f in both.
    const Case cases[] = {
        {AppThemePreset::system, false, P::light, {0.965, 0.965, 0.965, 1}},
        {AppThemePreset::system, true, P::light, {0.96, 0.96, 0.96, 1}},
        {AppThemePreset::system, false, P::dark, {1 - 0.965, 1 - 0.965, 1 - 0.965, 1}},
        {AppThemePreset::system, true, P::dark, {1 - 0.96, 1 - 0.96, 1 - 0.96, 1}},
        {AppThemePreset::coffee,
         false,
         P::light,
         {0.56 * 0.08 + 0.92, 0.43 * 0.08 + 0.92, 0.31 * 0.08 + 0.92, 0.924}},
        {AppThemePreset::coffee,
         true,
         P::light,
         {0.56 * 0.1 + 0.9, 0.43 * 0.1 + 0.9, 0.31 * 0.1 + 0.9, 0.906}},
        {AppThemePreset::coffee, false, P::dark, {0.56 * 0.08, 0.43 * 0.08, 0.31 * 0.08, 0.924}},
        {AppThemePreset::coffee, true, P::dark, {0.56 * 0.1, 0.43 * 0.1, 0.31 * 0.1, 0.906}},
        {AppThemePreset::pizza,
         false,
         P::light,
         {0.72 * 0.08 + 0.92, 0.60 * 0.08 + 0.92, 0.20 * 0.08 + 0.92, 0.924}},
        {AppThemePreset::pizza,
         true,
         P::light,
         {0.72 * 0.1 + 0.9, 0.60 * 0.1 + 0.9, 0.20 * 0.1 + 0.9, 0.906}},
        {AppThemePreset::pizza, false, P::dark, {0.72 * 0.08, 0.60 * 0.08, 0.20 * 0.08, 0.924}},
        {AppThemePreset::pizza, true, P::dark, {0.72 * 0.1, 0.60 * 0.1, 0.20 * 0.1, 0.906}},
        {AppThemePreset::top,
         false,
         P::light,
         {0.24 * 0.08 + 0.92, 0.62 * 0.08 + 0.92, 0.40 * 0.08 + 0.92, 0.924}},
        {AppThemePreset::top, true, P::light, {0.24 * 0.1 + 0.9, 0.62 * 0.1 + 0.9, 0.40 * 0.1 + 0.9, 0.906}},
        {AppThemePreset::top, false, P::dark, {0.24 * 0.08, 0.62 * 0.08, 0.40 * 0.08, 0.924}},
        {AppThemePreset::top, true, P::dark, {0.24 * 0.1, 0.62 * 0.1, 0.40 * 0.1, 0.906}},
    };
    for (const auto& c : cases) {
        // Labels each failure with the theme's raw value, then " strong" if set, then " dark" or "
        // light", so one failing case of the sixteen can be told apart.
        SCOPED_TRACE(std::string(rawValue(c.theme)) + (c.strong ? " strong" : "") +
                     (c.appearance == P::dark ? " dark" : " light"));
        // The case's strong flag picks which of the two functions is checked, with the same theme
        // and appearance passed to either.
        expectColor(c.strong ? cardTintStrong(c.theme, c.appearance) : cardTint(c.theme, c.appearance),
                    c.expected);
    }
    // The plain system card is exactly the documented grey, not a blend that lands near it.
    EXPECT_EQ(cardTint(AppThemePreset::system), (TintColor{0.965, 0.965, 0.965, 1}));
}

}  // namespace
}  // namespace corvane
