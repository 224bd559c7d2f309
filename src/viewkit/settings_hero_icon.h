// The artwork of a settings page's hero card: how each icon is drawn in each hero icon set (its symbol,
// its text face, the asset names tried in order). Drawing itself is in viewkit/settings_hero.h.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "preferences/appearance_options.h"
#include "preferences/settings_page_kind.h"

namespace corvane {

// The pages with a hero icon of their own: a group's page shows the snippets icon of the root page.
inline constexpr std::array kAllSettingsHeroIcons{
    SettingsPageKind::general,      SettingsPageKind::clipboard,    SettingsPageKind::translation,
    SettingsPageKind::shortcuts,    SettingsPageKind::appearance,   SettingsPageKind::privacy,
    SettingsPageKind::smartFolders, SettingsPageKind::root,         SettingsPageKind::feedback,
    SettingsPageKind::about,        SettingsPageKind::achievements,
};

std::string_view rawValue(SettingsPageKind icon);
std::string_view symbolName(SettingsPageKind icon);
// The face drawn in the `ascii` set, exact UTF-8.
std::string_view textFace(SettingsPageKind icon);
// The asset names to try in order; empty for `classic` (symbols) and `ascii` (text faces).
std::vector<std::string> assetNameCandidates(SettingsPageKind icon, HeroIconSetOption set);

// How the artwork of one icon is drawn in a frame of `width` × `height`.
struct SettingsHeroArtwork {
    enum class Kind { textFace, asset, symbol };
    Kind kind = Kind::symbol;
    std::string text;         // the face, the asset name or the symbol name
    double fontSize = 0;      // the face's size (28, shrinking to fit) or the symbol's size
    double minimumScale = 1;  // how far the face may shrink to fit
    double frameWidth = 0;    // an asset is drawn aspect-fit in min(w, h) × h
    double frameHeight = 0;
};

inline constexpr double kHeroTextFaceSize = 28;
inline constexpr double kHeroTextFaceMinimumScale = 0.45;
inline constexpr double kHeroSymbolMaximumSize = 54;

// The symbol's size: 0.84 of the height, at most 54.
double heroSymbolSize(double height);

class AssetCatalog;
// Decides what to draw, looking the candidates up now (nothing is cached); the `ascii` set never asks
// the catalogue.
SettingsHeroArtwork settingsHeroArtwork(SettingsPageKind icon, HeroIconSetOption set, double width,
                                        double height, const AssetCatalog* assets);

}  // namespace corvane
