#include "settings/support_preferences.h"

namespace corvane {

SupportState SupportPreferences::load() const {
    SupportState state;
    const auto read = [&](const char* key, const char* fallback) {
        return defaults_.optionalString(key).value_or(fallback);
    };
    state.selectedTheme =
        appThemePresetFromRawValue(read(kSelectedThemeKey, "system")).value_or(AppThemePreset::system);
    state.selectedHeroIconSet = heroIconSetOptionFromRawValue(read(kSelectedHeroIconSetKey, "corvane"))
                                    .value_or(HeroIconSetOption::corvane);
    state.selectedIconSet = read(kSelectedIconSetKey, "classic") == "corvane" ? MenuBarIconSetOption::corvane
                                                                              : MenuBarIconSetOption::classic;
    state.selectedIcon =
        menuBarIconOptionFromRawValue(read(kSelectedIconKey, "corvane")).value_or(MenuBarIconOption::corvane);
    return state;
}

void SupportPreferences::save(const SupportState& state) {
    defaults_.set(kSelectedThemeKey, std::string(rawValue(state.selectedTheme)));
    defaults_.set(kSelectedHeroIconSetKey, std::string(rawValue(state.selectedHeroIconSet)));
    defaults_.set(kSelectedIconSetKey, std::string(rawValue(state.selectedIconSet)));
    defaults_.set(kSelectedIconKey, std::string(rawValue(state.selectedIcon)));
}

}  // namespace corvane
