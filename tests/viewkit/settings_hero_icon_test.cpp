// The hero icons' faces, assets and symbol sizes as tables.
#include "viewkit/settings_hero_icon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/asset_catalog.h"

namespace corvane {
namespace {

// Records every name it is asked about, in order, and answers from names. asked is mutable because
// hasImage is const.
class FakeAssets : public AssetCatalog {
  public:
    std::set<std::string> names;
    mutable std::vector<std::string> asked;
    bool hasImage(const std::string& name) const override {
        asked.push_back(name);
        return names.count(name) > 0;
    }
};

TEST(SettingsHeroIcons, FacesSymbolsAndCandidates) {
    EXPECT_EQ(textFace(SettingsPageKind::root), "\xC2\xAF\\_(\xE3\x83\x84)_/\xC2\xAF");
    EXPECT_EQ(std::u32string(U"\u00AF\\_(\u30C4)_/\u00AF").size(), 9u);
    EXPECT_EQ(textFace(SettingsPageKind::translation), "o_O");
    EXPECT_EQ(symbolName(SettingsPageKind::feedback), "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(symbolName(SettingsPageKind::root), "folder");
    // The corvane set tries its own asset first, then the shared name. Antico tries only its own.
    // Classic and ascii give no candidates.
    EXPECT_EQ(assetNameCandidates(SettingsPageKind::general, HeroIconSetOption::corvane),
              (std::vector<std::string>{"SettingsHero.corvane.general", "SettingsHero.general"}));
    EXPECT_EQ(assetNameCandidates(SettingsPageKind::smartFolders, HeroIconSetOption::antico),
              (std::vector<std::string>{"SettingsHero.antico.smartFolders"}));
    EXPECT_TRUE(assetNameCandidates(SettingsPageKind::general, HeroIconSetOption::classic).empty());
    EXPECT_TRUE(assetNameCandidates(SettingsPageKind::general, HeroIconSetOption::ascii).empty());
    std::set<std::string> raws;
    for (auto icon : kAllSettingsHeroIcons) raws.insert(std::string(rawValue(icon)));
    // Eleven distinct raw values. Two icons sharing a raw value would shrink the set.
    EXPECT_EQ(raws.size(), 11u);
}

TEST(SettingsHeroIcons, ArtworkChoice) {
    using Kind = SettingsHeroArtwork::Kind;
    struct Case {
        const char* name;
        SettingsPageKind icon;
        HeroIconSetOption set;
        std::set<std::string> assets;
        Kind kind;
        std::string drawn;
    };
    // The cases show the fallback order: the first found candidate wins, then the second, then the
    // symbol. A missing antico asset never borrows another set's, and classic ignores assets that
    // exist.
    const std::vector<Case> cases{
        {"corvane, first candidate",
         SettingsPageKind::clipboard,
         HeroIconSetOption::corvane,
         {"SettingsHero.corvane.clipboard", "SettingsHero.clipboard"},
         Kind::asset,
         "SettingsHero.corvane.clipboard"},
        {"corvane, only the second",
         SettingsPageKind::clipboard,
         HeroIconSetOption::corvane,
         {"SettingsHero.clipboard"},
         Kind::asset,
         "SettingsHero.clipboard"},
        {"corvane, neither",
         SettingsPageKind::clipboard,
         HeroIconSetOption::corvane,
         {},
         Kind::symbol,
         "doc.on.clipboard"},
        {"antico missing draws the symbol, not another set",
         SettingsPageKind::privacy,
         HeroIconSetOption::antico,
         {"SettingsHero.corvane.privacy", "SettingsHero.privacy"},
         Kind::symbol,
         "lock.shield"},
        {"classic always symbols",
         SettingsPageKind::about,
         HeroIconSetOption::classic,
         {"SettingsHero.corvane.about", "SettingsHero.antico.about"},
         Kind::symbol,
         "info.circle"},
        {"ascii face",
         SettingsPageKind::general,
         HeroIconSetOption::ascii,
         {"SettingsHero.corvane.general"},
         Kind::textFace,
         "(\xE2\x80\xA2_\xE2\x80\xA2)"},
    };
    for (const auto& c : cases) {
        FakeAssets assets;
        assets.names = c.assets;
        const auto artwork = settingsHeroArtwork(c.icon, c.set, 140, 64, &assets);
        EXPECT_EQ(artwork.kind, c.kind) << c.name;
        EXPECT_EQ(artwork.text, c.drawn) << c.name;
        // The ascii set draws a text face without consulting the catalogue, at font size 28 that
        // may shrink to 45 percent.
        if (c.set == HeroIconSetOption::ascii) {
            EXPECT_TRUE(assets.asked.empty()) << c.name;
            EXPECT_EQ(artwork.fontSize, 28);
            EXPECT_EQ(artwork.minimumScale, 0.45);
        }
        if (c.kind == Kind::asset) {
            // Aspect-fit in a square of side h in a frame wider than tall.
            EXPECT_EQ(artwork.frameWidth, 64) << c.name;
            EXPECT_EQ(artwork.frameHeight, 64) << c.name;
        }
    }
    // Nothing is cached: each drawing asks again.
    FakeAssets assets;
    settingsHeroArtwork(SettingsPageKind::general, HeroIconSetOption::antico, 140, 64, &assets);
    settingsHeroArtwork(SettingsPageKind::general, HeroIconSetOption::antico, 140, 64, &assets);
    EXPECT_EQ(assets.asked.size(), 2u);
}

TEST(SettingsHeroIcons, SymbolSize) {
    struct Case {
        double height;
        double size;
    };
    // The cases fit 0.84 times the height, capped at 54: 64 gives 53.76, 64.28 gives 53.9952, and
    // 64.3 would give 54.012 and so is capped.
    for (const auto& c : std::vector<Case>{{20, 16.8}, {64, 53.76}, {64.28, 53.9952}, {64.3, 54}, {100, 54}})
        EXPECT_NEAR(heroSymbolSize(c.height), c.size, 1e-9) << c.height;
    // A classic symbol takes heroSymbolSize of the frame height 64. A null catalogue is accepted
    // because classic never asks for assets.
    EXPECT_NEAR(
        settingsHeroArtwork(SettingsPageKind::general, HeroIconSetOption::classic, 140, 64, nullptr).fontSize,
        53.76, 1e-9);
}

}  // namespace
}  // namespace corvane
