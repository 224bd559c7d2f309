/*
 * Converts each appearance enum to and from the raw string it is stored under, and picks the
 * status item's image: an asset name first, a symbol name as the fallback. The fallback returns
 * after the switches run only for a value outside the enum, and they answer with the same defaults
 * the preferences declare. Parsing searches the kAll arrays, so a case missing from its array
 * could be written but never read back.
 */
#include "preferences/appearance_options.h"

namespace corvane {

namespace {

// Compares in the array's order and returns the first exact, case-sensitive match, so "System"
// yields nothing.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<Enum, N>& all, std::string_view raw) {
    for (Enum value : all)
        if (rawValue(value) == raw) return value;
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(AppThemePreset value) {
    switch (value) {
        case AppThemePreset::system:
            return "system";
        case AppThemePreset::coffee:
            return "coffee";
        case AppThemePreset::pizza:
            return "pizza";
        case AppThemePreset::top:
            return "top";
    }
    return "system";
}

std::string_view rawValue(HeroIconSetOption value) {
    switch (value) {
        case HeroIconSetOption::classic:
            return "classic";
        case HeroIconSetOption::corvane:
            return "corvane";
        case HeroIconSetOption::antico:
            return "antico";
        case HeroIconSetOption::ascii:
            return "ascii";
    }
    return "corvane";
}

std::string_view rawValue(MenuBarIconSetOption value) {
    // With two cases, any value other than corvane is named "classic".
    return value == MenuBarIconSetOption::corvane ? "corvane" : "classic";
}

std::string_view rawValue(MenuBarIconOption value) {
    switch (value) {
        case MenuBarIconOption::corvane:
            return "corvane";
        case MenuBarIconOption::system:
            return "system";
        case MenuBarIconOption::clipboardText:
            return "clipboardText";
        case MenuBarIconOption::clipboardBadge:
            return "clipboardBadge";
        case MenuBarIconOption::bubble:
            return "bubble";
        case MenuBarIconOption::bolt:
            return "bolt";
    }
    return "corvane";
}

std::optional<AppThemePreset> appThemePresetFromRawValue(std::string_view raw) {
    return fromRaw(kAllAppThemePresets, raw);
}
std::optional<HeroIconSetOption> heroIconSetOptionFromRawValue(std::string_view raw) {
    return fromRaw(kAllHeroIconSetOptions, raw);
}
std::optional<MenuBarIconSetOption> menuBarIconSetOptionFromRawValue(std::string_view raw) {
    return fromRaw(kAllMenuBarIconSetOptions, raw);
}
std::optional<MenuBarIconOption> menuBarIconOptionFromRawValue(std::string_view raw) {
    return fromRaw(kAllMenuBarIconOptions, raw);
}

std::optional<std::string> imageName(MenuBarIconOption icon, MenuBarIconSetOption iconSet) {
    // In the corvane set every icon has an asset, e.g. bubble gives "MenuIcon.Corvane.bubble".
    if (iconSet == MenuBarIconSetOption::corvane) return "MenuIcon.Corvane." + std::string(rawValue(icon));
    // In the classic set only the corvane icon has an asset; the others return nothing, so the
    // caller falls to fallbackSymbol.
    if (icon == MenuBarIconOption::corvane) return std::string("I");
    return std::nullopt;
}

std::optional<std::string> fallbackSymbol(MenuBarIconOption icon) {
    switch (icon) {
        case MenuBarIconOption::corvane:
            // No symbol is needed, since imageName gives the corvane icon an asset in both sets.
            return std::nullopt;
        case MenuBarIconOption::system:
            return "list.clipboard";
        case MenuBarIconOption::clipboardText:
            return "doc.on.clipboard";
        case MenuBarIconOption::clipboardBadge:
            return "doc.on.clipboard.fill";
        case MenuBarIconOption::bubble:
            return "text.bubble";
        case MenuBarIconOption::bolt:
            return "bolt.circle";
    }
    return std::nullopt;
}

}  // namespace corvane
