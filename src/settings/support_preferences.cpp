/*
 * Loads the four appearance choices from the user defaults into one SupportState and writes them
 * back. load turns each stored text into its case, falling back to that field's default, and save
 * writes all four keys every time.
 */
#include "settings/support_preferences.h"

namespace corvane {

SupportState SupportPreferences::load() const {
    SupportState state;
    state.selectedTheme =
        appThemePresetFromRawValue(prefs::selectedTheme.read(defaults_)).value_or(AppThemePreset::system);
    state.selectedHeroIconSet = heroIconSetOptionFromRawValue(prefs::selectedHeroIconSet.read(defaults_))
                                    .value_or(HeroIconSetOption::corvane);
    // The icon set is compared as text rather than parsed: any other text, or none, gives classic.
    state.selectedIconSet = prefs::selectedIconSet.read(defaults_) == "corvane"
                                ? MenuBarIconSetOption::corvane
                                : MenuBarIconSetOption::classic;
    state.selectedIcon = menuBarIconOptionFromRawValue(prefs::selectedIcon.read(defaults_))
                             .value_or(MenuBarIconOption::corvane);
    return state;
}

void SupportPreferences::save(const SupportState& state) {
    defaults_.set(kSelectedThemeKey, std::string(rawValue(state.selectedTheme)));
    defaults_.set(kSelectedHeroIconSetKey, std::string(rawValue(state.selectedHeroIconSet)));
    defaults_.set(kSelectedIconSetKey, std::string(rawValue(state.selectedIconSet)));
    defaults_.set(kSelectedIconKey, std::string(rawValue(state.selectedIcon)));
}

}  // namespace corvane
