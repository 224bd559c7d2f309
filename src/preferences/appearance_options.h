// The four appearance choices: the colour theme of the settings cards, the icon set of the settings
// pages' hero artwork, and the set and glyph of the status item's icon. Raw values equal case names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class AppThemePreset { system, coffee, pizza, top };
enum class HeroIconSetOption { classic, corvane, antico, ascii };
enum class MenuBarIconSetOption { classic, corvane };
enum class MenuBarIconOption { corvane, system, clipboardText, clipboardBadge, bubble, bolt };

// Every case, in the order the pickers list them.
inline constexpr std::array kAllAppThemePresets{AppThemePreset::system, AppThemePreset::coffee,
                                                AppThemePreset::pizza, AppThemePreset::top};
inline constexpr std::array kAllHeroIconSetOptions{HeroIconSetOption::classic, HeroIconSetOption::corvane,
                                                   HeroIconSetOption::antico, HeroIconSetOption::ascii};
inline constexpr std::array kAllMenuBarIconSetOptions{MenuBarIconSetOption::classic,
                                                      MenuBarIconSetOption::corvane};
inline constexpr std::array kAllMenuBarIconOptions{
    MenuBarIconOption::corvane,        MenuBarIconOption::system, MenuBarIconOption::clipboardText,
    MenuBarIconOption::clipboardBadge, MenuBarIconOption::bubble, MenuBarIconOption::bolt};

std::string_view rawValue(AppThemePreset value);
std::string_view rawValue(HeroIconSetOption value);
std::string_view rawValue(MenuBarIconSetOption value);
std::string_view rawValue(MenuBarIconOption value);

// The case whose raw value is exactly `raw` (letter case counts); nothing for any other text.
std::optional<AppThemePreset> appThemePresetFromRawValue(std::string_view raw);
std::optional<HeroIconSetOption> heroIconSetOptionFromRawValue(std::string_view raw);
std::optional<MenuBarIconSetOption> menuBarIconSetOptionFromRawValue(std::string_view raw);
std::optional<MenuBarIconOption> menuBarIconOptionFromRawValue(std::string_view raw);

// The asset name of the icon in the set: in the corvane set "MenuIcon.Corvane.<case>"; in the classic
// set "I" for the corvane icon and nothing for the others.
std::optional<std::string> imageName(MenuBarIconOption icon, MenuBarIconSetOption iconSet);

// The symbol image shown when the icon has no asset in the set; nothing for the corvane icon, which
// falls back to the asset "I".
std::optional<std::string> fallbackSymbol(MenuBarIconOption icon);

}  // namespace corvane
