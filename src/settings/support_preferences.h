// The appearance choices as one value, and the store that loads and saves them in the user defaults.
#pragma once

#include "platform/user_defaults.h"
#include "preferences/appearance_options.h"
#include "preferences/preferences.h"

namespace corvane {

struct SupportState {
    AppThemePreset selectedTheme = AppThemePreset::system;
    HeroIconSetOption selectedHeroIconSet = HeroIconSetOption::corvane;
    MenuBarIconSetOption selectedIconSet = MenuBarIconSetOption::classic;
    MenuBarIconOption selectedIcon = MenuBarIconOption::corvane;

    bool operator==(const SupportState&) const = default;
};

// Caches nothing: every load reads the store anew, so a choice saved by one writer is seen by the next
// load of any other. Writers of one field load, replace that field and save the whole state.
class SupportPreferences {
  public:
    static constexpr const char* kSelectedThemeKey = prefs::selectedTheme.key();
    static constexpr const char* kSelectedHeroIconSetKey = prefs::selectedHeroIconSet.key();
    static constexpr const char* kSelectedIconSetKey = prefs::selectedIconSet.key();
    static constexpr const char* kSelectedIconKey = prefs::selectedIcon.key();

    explicit SupportPreferences(UserDefaults& defaults) : defaults_(defaults) {}

    // A missing key or a text that names no case gives that field's default (theme system, hero icon
    // set corvane, icon set classic, icon corvane).
    SupportState load() const;
    // Writes every field's raw value as a string.
    void save(const SupportState& state);

  private:
    UserDefaults& defaults_;
};

}  // namespace corvane
