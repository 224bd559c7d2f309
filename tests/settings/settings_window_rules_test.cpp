// The settings window's rules as tables: the keys by physical position, the sidebar rows and titles,
// the page of each selection, the hero icons' faces, assets and symbol sizes, and the centring.
#include <gtest/gtest.h>

#include <set>

#include "platform/asset_catalog.h"
#include "platform/modifiers.h"
#include "settings/settings_hero_icon.h"
#include "settings/settings_sidebar.h"
#include "settings/settings_window.h"
#include "settings/settings_window_keys.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Action = SettingsWindowKeyAction;
namespace Key = SettingsWindowKey;

TEST(SettingsWindowKeys, ChordsByPhysicalKey) {
    using namespace ModifierFlag;
    struct Case {
        const char* name;
        std::uint16_t key;
        std::uint64_t flags;
        Action action;
    };
    const std::vector<Case> cases{
        {"Ctrl+W", Key::W, Control, Action::close},
        {"Ctrl+period", Key::Period, Control, Action::close},
        {"Ctrl+W with Caps Lock", Key::W, Control | CapsLock, Action::close},
        {"Ctrl+A", Key::A, Control, Action::selectAll},
        {"Ctrl+X", Key::X, Control, Action::cut},
        {"Ctrl+C", Key::C, Control, Action::copy},
        {"Ctrl+V", Key::V, Control, Action::paste},
        {"Ctrl+Shift+W", Key::W, Control | Shift, Action::none},
        {"Alt+W", Key::W, Option, Action::none},
        {"Super+W", Key::W, Command, Action::none},
        {"Ctrl+Alt+W", Key::W, Control | Option, Action::none},
        {"W alone", Key::W, 0, Action::none},
        {"Ctrl+Q", 12, Control, Action::none},
        {"Super+C", Key::C, Command, Action::none},
    };
    for (const auto& c : cases) EXPECT_EQ(settingsWindowKeyEquivalent(c.key, c.flags), c.action) << c.name;
    EXPECT_EQ(settingsWindowKeyDown(Key::Escape), Action::close);
    EXPECT_EQ(settingsWindowKeyDown(Key::W), Action::none);
}

TEST(SettingsSidebar, RowsAreNineEntriesADividerAndTwoEntries) {
    using Case = SettingsSidebarItem::Case;
    const auto& rows = settingsSidebarRows();
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<Case> expected{Case::general,      Case::clipboard,    Case::translation,
                                     Case::shortcuts,    Case::appearance,   Case::privacy,
                                     Case::smartFolders, Case::achievements, Case::root};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i]->item, expected[i]) << i;
    EXPECT_FALSE(rows[9].has_value());
    EXPECT_EQ(rows[10]->item, Case::feedback);
    EXPECT_EQ(rows[11]->item, Case::about);
}

TEST(SettingsSidebar, Titles) {
    using Case = SettingsSidebarItem::Case;
    SnippetGroup work;
    work.id = Uuid::random();
    work.name = "<b>Work</b>";
    const std::vector<SnippetGroup> groups{work};
    struct Row {
        SettingsSidebarItem item;
        std::string title;
    };
    const std::vector<Row> rows{
        {SettingsSidebarItem::of(Case::general), texts::settingsGeneral()},
        {SettingsSidebarItem::of(Case::clipboard), texts::settingsClipboard()},
        {SettingsSidebarItem::of(Case::translation), texts::settingsTranslation()},
        {SettingsSidebarItem::of(Case::shortcuts), texts::settingsShortcuts()},
        {SettingsSidebarItem::of(Case::appearance), texts::settingsAppearance()},
        {SettingsSidebarItem::of(Case::privacy), texts::settingsPrivacy()},
        {SettingsSidebarItem::of(Case::smartFolders), texts::settingsSmartFolders()},
        {SettingsSidebarItem::of(Case::achievements), texts::achievementsTitle()},
        {SettingsSidebarItem::of(Case::root), texts::settingsRootSnippets()},
        {SettingsSidebarItem::of(Case::feedback), texts::feedbackTitle()},
        {SettingsSidebarItem::of(Case::about), texts::settingsAbout()},
        // A group's stored name as is; a group that is gone.
        {SettingsSidebarItem::group(work.id), "<b>Work</b>"},
        {SettingsSidebarItem::group(Uuid::random()), texts::menuNoGroups()},
    };
    for (const auto& row : rows) EXPECT_EQ(sidebarItemTitle(row.item, groups), row.title);
    EXPECT_EQ(texts::settingsWindowTitle(), "Corvane Settings");
}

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
    EXPECT_EQ(textFace(SettingsHeroIcon::snippets), "\xC2\xAF\\_(\xE3\x83\x84)_/\xC2\xAF");
    EXPECT_EQ(std::u32string(U"\u00AF\\_(\u30C4)_/\u00AF").size(), 9u);
    EXPECT_EQ(textFace(SettingsHeroIcon::translation), "o_O");
    EXPECT_EQ(symbolName(SettingsHeroIcon::feedback), "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(symbolName(SettingsHeroIcon::snippets), "folder");
    EXPECT_EQ(assetNameCandidates(SettingsHeroIcon::general, HeroIconSetOption::corvane),
              (std::vector<std::string>{"SettingsHero.corvane.general", "SettingsHero.general"}));
    EXPECT_EQ(assetNameCandidates(SettingsHeroIcon::smartFolders, HeroIconSetOption::antico),
              (std::vector<std::string>{"SettingsHero.antico.smartFolders"}));
    EXPECT_TRUE(assetNameCandidates(SettingsHeroIcon::general, HeroIconSetOption::classic).empty());
    EXPECT_TRUE(assetNameCandidates(SettingsHeroIcon::general, HeroIconSetOption::ascii).empty());
    std::set<std::string> raws;
    for (auto icon : kAllSettingsHeroIcons) raws.insert(std::string(rawValue(icon)));
    EXPECT_EQ(raws.size(), 11u);
}

TEST(SettingsHeroIcons, ArtworkChoice) {
    using Kind = SettingsHeroArtwork::Kind;
    struct Case {
        const char* name;
        SettingsHeroIcon icon;
        HeroIconSetOption set;
        std::set<std::string> assets;
        Kind kind;
        std::string drawn;
    };
    const std::vector<Case> cases{
        {"corvane, first candidate",
         SettingsHeroIcon::clipboard,
         HeroIconSetOption::corvane,
         {"SettingsHero.corvane.clipboard", "SettingsHero.clipboard"},
         Kind::asset,
         "SettingsHero.corvane.clipboard"},
        {"corvane, only the second",
         SettingsHeroIcon::clipboard,
         HeroIconSetOption::corvane,
         {"SettingsHero.clipboard"},
         Kind::asset,
         "SettingsHero.clipboard"},
        {"corvane, neither",
         SettingsHeroIcon::clipboard,
         HeroIconSetOption::corvane,
         {},
         Kind::symbol,
         "doc.on.clipboard"},
        {"antico missing draws the symbol, not another set",
         SettingsHeroIcon::privacy,
         HeroIconSetOption::antico,
         {"SettingsHero.corvane.privacy", "SettingsHero.privacy"},
         Kind::symbol,
         "lock.shield"},
        {"classic always symbols",
         SettingsHeroIcon::about,
         HeroIconSetOption::classic,
         {"SettingsHero.corvane.about", "SettingsHero.antico.about"},
         Kind::symbol,
         "info.circle"},
        {"ascii face",
         SettingsHeroIcon::general,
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
    settingsHeroArtwork(SettingsHeroIcon::general, HeroIconSetOption::antico, 140, 64, &assets);
    settingsHeroArtwork(SettingsHeroIcon::general, HeroIconSetOption::antico, 140, 64, &assets);
    EXPECT_EQ(assets.asked.size(), 2u);
}

TEST(SettingsHeroIcons, SymbolSize) {
    struct Case {
        double height;
        double size;
    };
    for (const auto& c : std::vector<Case>{{20, 16.8}, {64, 53.76}, {64.28, 53.9952}, {64.3, 54}, {100, 54}})
        EXPECT_NEAR(heroSymbolSize(c.height), c.size, 1e-9) << c.height;
    EXPECT_NEAR(
        settingsHeroArtwork(SettingsHeroIcon::general, HeroIconSetOption::classic, 140, 64, nullptr).fontSize,
        53.76, 1e-9);
}

TEST(SettingsHeroIcons, PageIcons) {
    using Page = SettingsSelection::Page;
    EXPECT_EQ(heroIconForPage(Page::root), SettingsHeroIcon::snippets);
    EXPECT_EQ(heroIconForPage(Page::group), SettingsHeroIcon::snippets);
    EXPECT_EQ(heroIconForPage(Page::feedback), SettingsHeroIcon::feedback);
    EXPECT_EQ(heroIconForPage(Page::achievements), SettingsHeroIcon::achievements);
}

TEST(SettingsWindowPlacement, CentredInTheVisibleFrameOfThePointersScreen) {
    const Screen left{{0, 0, 1280, 800}, {0, 0, 1280, 772}};
    const Screen right{{1280, 0, 1920, 1080}, {1280, 40, 1920, 1040}};
    const ScreenSize size{1040, 680};
    EXPECT_EQ(centredWindowOrigin({left, right}, {100, 100}, size), (ScreenPoint{120, 46}));
    EXPECT_EQ(centredWindowOrigin({left, right}, {1500, 10}, size), (ScreenPoint{1720, 220}));
    // A pointer on no screen: the main screen.
    EXPECT_EQ(centredWindowOrigin({left, right}, {-50, -50}, size), (ScreenPoint{120, 46}));
    EXPECT_FALSE(centredWindowOrigin({}, {0, 0}, size).has_value());
}

}  // namespace
}  // namespace corvane
