/*
 * Maps each settings page kind to the names and face its hero artwork uses, then picks what to
 * draw for one icon set and frame. The `ascii` set takes the text face and never asks the
 * catalogue. The other sets try the asset names from assetNameCandidates in order against the
 * catalogue and fall back to the page's symbol, sized from the frame height. Nothing is cached, so
 * every call looks the assets up again.
 */
#include "viewkit/settings_hero_icon.h"

#include <algorithm>

#include "platform/asset_catalog.h"

namespace corvane {

// The root page and a group's page share "snippets", so a group shows the root's icon. The return
// after the switch is reached only for a value that matches no enumerator.
std::string_view rawValue(SettingsPageKind icon) {
    switch (icon) {
        case SettingsPageKind::general:
            return "general";
        case SettingsPageKind::clipboard:
            return "clipboard";
        case SettingsPageKind::translation:
            return "translation";
        case SettingsPageKind::shortcuts:
            return "shortcuts";
        case SettingsPageKind::appearance:
            return "appearance";
        case SettingsPageKind::privacy:
            return "privacy";
        case SettingsPageKind::smartFolders:
            return "smartFolders";
        case SettingsPageKind::root:
        case SettingsPageKind::group:
            return "snippets";
        case SettingsPageKind::feedback:
            return "feedback";
        case SettingsPageKind::about:
            return "about";
        case SettingsPageKind::achievements:
            return "achievements";
    }
    return "general";
}

std::string_view symbolName(SettingsPageKind icon) {
    return settingsPageSymbols(icon).hero;
}

std::string_view textFace(SettingsPageKind icon) {
    switch (icon) {
        case SettingsPageKind::general:
            return "(\u2022_\u2022)";
        case SettingsPageKind::clipboard:
            return "(\u2310\u25A0_\u25A0)";
        case SettingsPageKind::translation:
            return "o_O";
        case SettingsPageKind::shortcuts:
            return "\u1555( \u141B )\u1557";
        case SettingsPageKind::appearance:
            return "(\u273F\u25E0\u203F\u25E0)";
        case SettingsPageKind::privacy:
            return "\u0CA0_\u0CA0";
        case SettingsPageKind::smartFolders:
            return "\u252C\u2500\u252C";
        case SettingsPageKind::root:
        case SettingsPageKind::group:
            return "\u00AF\\_(\u30C4)_/\u00AF";
        case SettingsPageKind::feedback:
            return "\u1559(\u21C0\u2038\u21BC\u2036)\u1557";
        case SettingsPageKind::about:
            return "\u0295\u2022\u1D25\u2022\u0294";
        case SettingsPageKind::achievements:
            return "(\u2605\u203F\u2605)";
    }
    return "";
}

// `corvane` tries the set's own name first, then the unprefixed one. For example, privacy yields
// "SettingsHero.corvane.privacy" and then "SettingsHero.privacy". `classic` and `ascii` give no
// names, so with `classic` settingsHeroArtwork goes straight to the symbol.
std::vector<std::string> assetNameCandidates(SettingsPageKind icon, HeroIconSetOption set) {
    const std::string raw(rawValue(icon));
    switch (set) {
        case HeroIconSetOption::corvane:
            return {"SettingsHero.corvane." + raw, "SettingsHero." + raw};
        case HeroIconSetOption::antico:
            return {"SettingsHero.antico." + raw};
        case HeroIconSetOption::classic:
        case HeroIconSetOption::ascii:
            return {};
    }
    return {};
}

// Height 64 gives 53.76, under the cap; height 80 gives 67.2, which is clamped to 54.
double heroSymbolSize(double height) {
    return std::min(height * 0.84, kHeroSymbolMaximumSize);
}

SettingsHeroArtwork settingsHeroArtwork(SettingsPageKind icon, HeroIconSetOption set, double width,
                                        double height, const AssetCatalog* assets) {
    SettingsHeroArtwork artwork;
    artwork.frameWidth = width;
    artwork.frameHeight = height;
    // This returns before the catalogue is touched, so a null catalogue is fine here; at the
    // minimum scale of 0.45 the 28 px face may shrink to 12.6 px.
    if (set == HeroIconSetOption::ascii) {
        artwork.kind = SettingsHeroArtwork::Kind::textFace;
        artwork.text = std::string(textFace(icon));
        artwork.fontSize = kHeroTextFaceSize;
        artwork.minimumScale = kHeroTextFaceMinimumScale;
        return artwork;
    }
    // A null catalogue skips every asset. The first name the catalogue has wins, and the frame is
    // narrowed to a square of the smaller side, so 140 × 64 becomes 64 wide.
    if (assets != nullptr) {
        for (const auto& name : assetNameCandidates(icon, set)) {
            if (!assets->hasImage(name)) continue;
            artwork.kind = SettingsHeroArtwork::Kind::asset;
            artwork.text = name;
            artwork.frameWidth = std::min(width, height);
            return artwork;
        }
    }
    // This is reached for `classic`, when no candidate exists, or when there is no catalogue; the
    // frame keeps its full size.
    artwork.kind = SettingsHeroArtwork::Kind::symbol;
    artwork.text = std::string(symbolName(icon));
    artwork.fontSize = heroSymbolSize(height);
    return artwork;
}

}  // namespace corvane
