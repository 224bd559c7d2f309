#include "viewkit/settings_hero_icon.h"

#include <algorithm>

#include "platform/asset_catalog.h"

namespace corvane {

std::string_view rawValue(SettingsHeroIcon icon) {
    switch (icon) {
        case SettingsHeroIcon::general:
            return "general";
        case SettingsHeroIcon::clipboard:
            return "clipboard";
        case SettingsHeroIcon::translation:
            return "translation";
        case SettingsHeroIcon::shortcuts:
            return "shortcuts";
        case SettingsHeroIcon::appearance:
            return "appearance";
        case SettingsHeroIcon::privacy:
            return "privacy";
        case SettingsHeroIcon::smartFolders:
            return "smartFolders";
        case SettingsHeroIcon::snippets:
            return "snippets";
        case SettingsHeroIcon::feedback:
            return "feedback";
        case SettingsHeroIcon::about:
            return "about";
        case SettingsHeroIcon::achievements:
            return "achievements";
    }
    return "general";
}

std::string_view symbolName(SettingsHeroIcon icon) {
    switch (icon) {
        case SettingsHeroIcon::general:
            return "gearshape";
        case SettingsHeroIcon::clipboard:
            return "doc.on.clipboard";
        case SettingsHeroIcon::translation:
            return "character.bubble";
        case SettingsHeroIcon::shortcuts:
            return "keyboard";
        case SettingsHeroIcon::appearance:
            return "paintbrush";
        case SettingsHeroIcon::privacy:
            return "lock.shield";
        case SettingsHeroIcon::smartFolders:
            return "square.grid.2x2";
        case SettingsHeroIcon::snippets:
            return "folder";
        case SettingsHeroIcon::feedback:
            return "bubble.left.and.bubble.right.fill";
        case SettingsHeroIcon::about:
            return "info.circle";
        case SettingsHeroIcon::achievements:
            return "trophy";
    }
    return "gearshape";
}

std::string_view textFace(SettingsHeroIcon icon) {
    switch (icon) {
        case SettingsHeroIcon::general:
            return "(\u2022_\u2022)";
        case SettingsHeroIcon::clipboard:
            return "(\u2310\u25A0_\u25A0)";
        case SettingsHeroIcon::translation:
            return "o_O";
        case SettingsHeroIcon::shortcuts:
            return "\u1555( \u141B )\u1557";
        case SettingsHeroIcon::appearance:
            return "(\u273F\u25E0\u203F\u25E0)";
        case SettingsHeroIcon::privacy:
            return "\u0CA0_\u0CA0";
        case SettingsHeroIcon::smartFolders:
            return "\u252C\u2500\u252C";
        case SettingsHeroIcon::snippets:
            return "\u00AF\\_(\u30C4)_/\u00AF";
        case SettingsHeroIcon::feedback:
            return "\u1559(\u21C0\u2038\u21BC\u2036)\u1557";
        case SettingsHeroIcon::about:
            return "\u0295\u2022\u1D25\u2022\u0294";
        case SettingsHeroIcon::achievements:
            return "(\u2605\u203F\u2605)";
    }
    return "";
}

std::vector<std::string> assetNameCandidates(SettingsHeroIcon icon, HeroIconSetOption set) {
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

double heroSymbolSize(double height) {
    return std::min(height * 0.84, kHeroSymbolMaximumSize);
}

SettingsHeroArtwork settingsHeroArtwork(SettingsHeroIcon icon, HeroIconSetOption set, double width,
                                        double height, const AssetCatalog* assets) {
    SettingsHeroArtwork artwork;
    artwork.frameWidth = width;
    artwork.frameHeight = height;
    if (set == HeroIconSetOption::ascii) {
        artwork.kind = SettingsHeroArtwork::Kind::textFace;
        artwork.text = std::string(textFace(icon));
        artwork.fontSize = kHeroTextFaceSize;
        artwork.minimumScale = kHeroTextFaceMinimumScale;
        return artwork;
    }
    if (assets != nullptr) {
        for (const auto& name : assetNameCandidates(icon, set)) {
            if (!assets->hasImage(name)) continue;
            artwork.kind = SettingsHeroArtwork::Kind::asset;
            artwork.text = name;
            artwork.frameWidth = std::min(width, height);
            return artwork;
        }
    }
    artwork.kind = SettingsHeroArtwork::Kind::symbol;
    artwork.text = std::string(symbolName(icon));
    artwork.fontSize = heroSymbolSize(height);
    return artwork;
}

}  // namespace corvane
