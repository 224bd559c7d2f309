/*
 * Tests that SupportPreferences reads four support choices (theme, hero icon set, menu bar icon
 * set, menu bar icon) from a simulated defaults store and writes them back. An empty store gives
 * fixed defaults. A stored value that is not a string exactly matching a case name resets only its
 * own field. Every combination survives a save and load, raw values are the case names, and each
 * menu bar icon maps to an asset name per icon set and to an optional fallback symbol.
 */
#include "settings/support_preferences.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// A fresh SimUserDefaults holds no keys, so every field takes its default.
TEST(SupportPreferences, EmptyDefaultsLoadTheDefaultChoices) {
    SimUserDefaults defaults;
    const SupportState state = SupportPreferences(defaults).load();
    EXPECT_EQ(state.selectedTheme, AppThemePreset::system);
    EXPECT_EQ(state.selectedHeroIconSet, HeroIconSetOption::corvane);
    EXPECT_EQ(state.selectedIconSet, MenuBarIconSetOption::classic);
    EXPECT_EQ(state.selectedIcon, MenuBarIconOption::corvane);
}

// Each case stores one value under one key, and at most that key's field may differ from the
// defaults.
TEST(SupportPreferences, StoredTextsThatNameNoCaseFallBackFieldByField) {
    struct Case {
        const char* key;
        DefaultsValue stored;
        SupportState expected;
    };
    // The cases rely on a default-constructed SupportState being equal to what load returns from
    // empty defaults.
    SupportState plain;
    // with copies plain and applies one change to it, so each expected state differs from the
    // defaults in exactly one field.
    auto with = [&](auto change) {
        SupportState s = plain;
        change(s);
        return s;
    };
    // Matching is exact and case-sensitive: "Coffee" and "CLASSIC" fall back, unknown names fall
    // back, and "bolt.circle", a fallback symbol rather than a raw value, falls back. Non-string
    // values (the integer 3, true) fall back too.
    const Case cases[] = {
        {SupportPreferences::kSelectedThemeKey, "coffee",
         with([](auto& s) { s.selectedTheme = AppThemePreset::coffee; })},
        {SupportPreferences::kSelectedThemeKey, "Coffee", plain},
        {SupportPreferences::kSelectedThemeKey, "espresso", plain},
        {SupportPreferences::kSelectedThemeKey, 3, plain},
        {SupportPreferences::kSelectedHeroIconSetKey, "ascii",
         with([](auto& s) { s.selectedHeroIconSet = HeroIconSetOption::ascii; })},
        {SupportPreferences::kSelectedHeroIconSetKey, "CLASSIC", plain},
        {SupportPreferences::kSelectedIconSetKey, "corvane",
         with([](auto& s) { s.selectedIconSet = MenuBarIconSetOption::corvane; })},
        {SupportPreferences::kSelectedIconSetKey, "antico", plain},
        {SupportPreferences::kSelectedIconKey, "bolt",
         with([](auto& s) { s.selectedIcon = MenuBarIconOption::bolt; })},
        {SupportPreferences::kSelectedIconKey, "bolt.circle", plain},
        {SupportPreferences::kSelectedIconKey, true, plain},
    };
    for (const auto& c : cases) {
        // A fresh store for each case, so a value from an earlier case cannot leak in.
        SimUserDefaults defaults;
        defaults.set(c.key, c.stored);
        EXPECT_EQ(SupportPreferences(defaults).load(), c.expected) << c.key;
    }
}

// One preferences object over one store, so each save overwrites the previous combination before
// it is loaded back.
TEST(SupportPreferences, EveryCombinationSavesAndLoadsBackAsStrings) {
    SimUserDefaults defaults;
    SupportPreferences preferences(defaults);
    int combinations = 0;
    for (auto theme : kAllAppThemePresets)
        for (auto hero : kAllHeroIconSetOptions)
            for (auto set : kAllMenuBarIconSetOptions)
                for (auto icon : kAllMenuBarIconOptions) {
                    // Aggregate order is theme, hero icon set, menu bar icon set, icon.
                    const SupportState state{theme, hero, set, icon};
                    preferences.save(state);
                    ASSERT_EQ(preferences.load(), state);
                    ++combinations;
                }
    // 4 themes × 4 hero icon sets × 2 menu bar icon sets × 6 icons gives 192 combinations.
    EXPECT_EQ(combinations, 4 * 4 * 2 * 6);
    // The last state saved has the last icon in kAllMenuBarIconOptions, bolt, and it is stored as
    // its raw string, not as a number.
    EXPECT_EQ(defaults.object(SupportPreferences::kSelectedIconKey), DefaultsValue("bolt"));
}

TEST(SupportPreferences, RawValuesAreTheCaseNames) {
    EXPECT_EQ(rawValue(AppThemePreset::top), "top");
    EXPECT_EQ(rawValue(HeroIconSetOption::antico), "antico");
    EXPECT_EQ(rawValue(MenuBarIconSetOption::corvane), "corvane");
    EXPECT_EQ(rawValue(MenuBarIconOption::clipboardBadge), "clipboardBadge");
    // Each parse function must invert rawValue for every case of its type.
    for (auto icon : kAllMenuBarIconOptions) EXPECT_EQ(menuBarIconOptionFromRawValue(rawValue(icon)), icon);
    for (auto theme : kAllAppThemePresets) EXPECT_EQ(appThemePresetFromRawValue(rawValue(theme)), theme);
    for (auto hero : kAllHeroIconSetOptions) EXPECT_EQ(heroIconSetOptionFromRawValue(rawValue(hero)), hero);
}

// In the classic set only the corvane icon has an asset ("I"). The corvane set names each icon
// "MenuIcon.Corvane." plus its raw value. Only the corvane icon has no fallback symbol.
TEST(MenuBarIconOption, AssetNamesAndFallbackSymbols) {
    struct Case {
        MenuBarIconOption icon;
        std::optional<std::string> inClassic;
        std::string inCorvane;
        std::optional<std::string> symbol;
    };
    const Case cases[] = {
        {MenuBarIconOption::corvane, "I", "MenuIcon.Corvane.corvane", std::nullopt},
        {MenuBarIconOption::system, std::nullopt, "MenuIcon.Corvane.system", "list.clipboard"},
        {MenuBarIconOption::clipboardText, std::nullopt, "MenuIcon.Corvane.clipboardText",
         "doc.on.clipboard"},
        {MenuBarIconOption::clipboardBadge, std::nullopt, "MenuIcon.Corvane.clipboardBadge",
         "doc.on.clipboard.fill"},
        {MenuBarIconOption::bubble, std::nullopt, "MenuIcon.Corvane.bubble", "text.bubble"},
        {MenuBarIconOption::bolt, std::nullopt, "MenuIcon.Corvane.bolt", "bolt.circle"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imageName(c.icon, MenuBarIconSetOption::classic), c.inClassic) << rawValue(c.icon);
        EXPECT_EQ(imageName(c.icon, MenuBarIconSetOption::corvane), c.inCorvane) << rawValue(c.icon);
        EXPECT_EQ(fallbackSymbol(c.icon), c.symbol) << rawValue(c.icon);
    }
}

}  // namespace
}  // namespace corvane
