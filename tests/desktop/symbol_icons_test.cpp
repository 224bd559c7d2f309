// Symbol images of the menus on the real desktop: every symbol the application names is in the table and
// draws at 18 × 18 both from the bundled drawings (no icon theme) and from an icon theme that has it;
// a theme icon counts only under one of the table's exact names.
#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "../menu/rows_fixture.h"
#include "achievements/achievement_appearance.h"
#include "achievements/achievement_definition.h"
#include "menu/clip_images.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "preferences/appearance_options.h"
#include "qt_app_fixture.h"
#include "settings/settings_sidebar_item.h"
#include "smartfolders/smart_folder_kind.h"
#include "viewkit/qt_image.h"
#include "viewkit/settings_hero_icon.h"
#include "viewkit/symbol_icons.h"

namespace corvane {
namespace {

const QColor kTextColour(20, 60, 200);

// The icon theme setup of the process, put back after each test.
class SymbolIconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        savedPaths_ = QIcon::themeSearchPaths();
        savedTheme_ = QIcon::themeName();
        savedFallback_ = QIcon::fallbackThemeName();
        ASSERT_TRUE(root_.isValid());
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setFallbackThemeName(savedFallback_);
        QIcon::setThemeName(savedTheme_);
    }

    // Only an empty folder to search: no theme at all.
    void useNoTheme() {
        QIcon::setThemeSearchPaths({root_.filePath(QStringLiteral("empty"))});
        QIcon::setFallbackThemeName(QStringLiteral("corvane-none"));
        QIcon::setThemeName(QStringLiteral("corvane-none"));
    }

    // A theme "fixture" whose icons are solid red squares, under the given names.
    void useFixtureTheme(const std::set<std::string>& iconNames) {
        const std::filesystem::path theme = root_.filePath(QStringLiteral("icons/fixture")).toStdString();
        std::filesystem::create_directories(theme / "symbolic/apps");
        std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=Fixture\nDirectories=symbolic/apps\n\n"
                                                "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\n"
                                                "Type=Scalable\n";
        for (const auto& name : iconNames)
            std::ofstream(theme / "symbolic/apps" / (name + ".svg"))
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                   "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>";
        QIcon::setThemeSearchPaths({root_.filePath(QStringLiteral("icons"))});
        QIcon::setFallbackThemeName(QStringLiteral("fixture"));
        QIcon::setThemeName(QStringLiteral("fixture"));
    }

    static QImage draw(const std::string& symbol, bool isTemplate) {
        QPalette palette;
        palette.setColor(QPalette::Active, QPalette::Text, kTextColour);
        return pixmapForImage(ImageRef{symbol, nullptr, isTemplate, 18, 18}, QSize(18, 18), palette)
            .toImage();
    }

    // Pixels drawn at least half opaque.
    static int inked(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) ++count;
        return count;
    }

    // The colour of the most opaque pixel, without its alpha.
    static QColor inkColour(const QImage& image) {
        QColor ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!ink.isValid() || image.pixelColor(x, y).alpha() > ink.alpha())
                    ink = image.pixelColor(x, y);
        ink.setAlpha(255);
        return ink;
    }

    // Equal colours, give or take the rounding of premultiplied pixels.
    static bool sameColour(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    }

    QTemporaryDir root_;
    QStringList savedPaths_;
    QString savedTheme_;
    QString savedFallback_;
};

TEST_F(SymbolIconsTest, EverySymbolTheApplicationNamesIsInTheTableOnce) {
    std::set<std::string> named{"app"};  // a clip row's source when no application icon can be read
    for (auto kind : kAllSmartFolderKinds) named.insert(std::string(systemImage(kind)));
    for (const auto& definition : CorvaneAchievementDefinition::all()) named.insert(definition.symbol);
    // The achievement windows and page: tier headers, statistics, the detail view's header and buttons.
    for (auto tier : kAllAchievementTiers) named.insert(std::string(tierSymbol(tier)));
    for (const char* symbol :
         {"party.popper.fill", "xmark", "square.and.arrow.up", "lock.fill", "square.stack.3d.up",
          "doc.on.clipboard", "textformat", "text.append", "calendar", "square.grid.3x3"})
        named.insert(symbol);
    for (auto icon : kAllMenuBarIconOptions)
        if (auto symbol = fallbackSymbol(icon)) named.insert(*symbol);
    // The settings window's sidebar entries and hero cards.
    using SidebarCase = SettingsPageKind;
    for (auto item :
         {SidebarCase::general, SidebarCase::clipboard, SidebarCase::translation, SidebarCase::shortcuts,
          SidebarCase::appearance, SidebarCase::privacy, SidebarCase::smartFolders, SidebarCase::achievements,
          SidebarCase::root, SidebarCase::group, SidebarCase::feedback, SidebarCase::about})
        named.insert(std::string(SettingsSidebarItem::of(item).systemImage()));
    for (auto icon : kAllSettingsHeroIcons) named.insert(std::string(symbolName(icon)));
    named.insert({"plus", "minus.circle"});
    for (auto badge : {PinBadge::pinned, PinBadge::expiresSoon, PinBadge::expiresLater})
        named.insert(pinBadgeImage(badge)->assetName);
    // The symbols of built rows and their submenus: a pinned clip, an unpinned one, one in a folder.
    testing_rows::RowsFixture fixture;
    const ClipMenuRows rows = fixture.rows();
    auto pinned = testing_rows::textClip(1, "https://example.com/a");
    pinned.pinned = true;
    const auto unpinned = testing_rows::textClip(2, "+1 555 0100");
    std::function<void(const Menu&)> collect = [&](const Menu& menu) {
        for (const auto& item : menu.items()) {
            if (!item->image().assetName.empty()) named.insert(item->image().assetName);
            if (item->hasSubmenu()) collect(*item->submenu());
        }
    };
    auto menu = Menu::make("rows");
    menu->addItem(rows.makeRecentClipMenuItem(pinned, "a", 0, 0, std::nullopt));
    menu->addItem(rows.makeRecentClipMenuItem(unpinned, "b", 1, 0, std::nullopt));
    menu->addItem(rows.makeRecentClipMenuItem(unpinned, "c", std::nullopt, 0, SmartFolderKind::phones));
    collect(*menu);
    EXPECT_TRUE(named.count("pin.slash") && named.count("pin") && named.count("clock"));
    for (const auto& name : named) EXPECT_NE(findSymbolIcon(name), nullptr) << name;

    std::set<std::string_view> seen;
    for (const auto& row : symbolIconTable()) EXPECT_TRUE(seen.insert(row.symbol).second) << row.symbol;
    EXPECT_EQ(findSymbolIcon("no.such.symbol"), nullptr);
}

TEST_F(SymbolIconsTest, WithoutAThemeEverySymbolDrawsItsBundledDrawing) {
    useNoTheme();
    QtAssetCatalog assets;
    for (const auto& row : symbolIconTable()) {
        const std::string symbol(row.symbol);
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(themeIconNameFor(row).has_value());
        EXPECT_TRUE(assets.hasImage(symbol));
        const QImage image = draw(symbol, true);
        ASSERT_EQ(image.size(), QSize(18, 18));
        // A line drawing: at least a full stroke, enough space between strokes to tell the shape.
        EXPECT_GT(inked(image), 18 * 18 / 16);
        EXPECT_LT(inked(image), 18 * 18 * 3 / 4);
        EXPECT_TRUE(sameColour(inkColour(image), kTextColour));  // templates take the text colour
        EXPECT_TRUE(sameColour(inkColour(draw(symbol, false)), Qt::black));
    }
    EXPECT_FALSE(assets.hasImage("no.such.symbol"));
}

TEST_F(SymbolIconsTest, AThemeIconIsTakenOnlyUnderOneOfTheTablesNames) {
    // Every symbol's first name, except: the pins ("view-pin-symbolic", "view-pin") have only their
    // second name, and the clipboard symbols ("edit-paste-symbolic", "edit-paste") only the shorter
    // dashed "edit", which Qt alone would accept.
    std::set<std::string> fixtureNames{"view-pin", "edit"};
    for (const auto& row : symbolIconTable())
        if (!row.themeNames.empty() && row.themeNames.front() != "view-pin-symbolic" &&
            row.themeNames.front() != "edit-paste-symbolic")
            fixtureNames.insert(std::string(row.themeNames.front()));
    useFixtureTheme(fixtureNames);

    QtAssetCatalog assets;
    for (const auto& row : symbolIconTable()) {
        const std::string symbol(row.symbol);
        SCOPED_TRACE(symbol);
        const bool fromTheme = !row.themeNames.empty() && row.themeNames.front() != "edit-paste-symbolic";
        EXPECT_EQ(themeIconNameFor(row).has_value(), fromTheme);
        EXPECT_TRUE(assets.hasImage(symbol));
        const QImage image = draw(symbol, true);
        ASSERT_EQ(image.size(), QSize(18, 18));
        if (fromTheme) {
            EXPECT_EQ(inked(image), 18 * 18);  // the fixture's full square
        } else {
            EXPECT_GT(inked(image), 18 * 18 / 16);
            EXPECT_LT(inked(image), 18 * 18 * 3 / 4);
        }
        // Tinted like the row's text whichever source drew it; black when not a template.
        EXPECT_TRUE(sameColour(inkColour(image), kTextColour));
        EXPECT_TRUE(sameColour(inkColour(draw(symbol, false)), Qt::black));
    }
    EXPECT_EQ(themeIconNameFor(*findSymbolIcon("pin.fill")), QStringLiteral("view-pin"));
}

// A theme's folders are read as they are on disk: an icon counts in any of the three file formats, in a
// theme found in the second search path only; a folder or a file of another format under an icon's name
// does not count.
TEST_F(SymbolIconsTest, ThemeFilesCountInEveryIconFormatButNotAFolderOrAnotherFormat) {
    useFixtureTheme({});
    const std::filesystem::path folder =
        root_.filePath(QStringLiteral("icons/fixture/symbolic/apps")).toStdString();
    std::ofstream(folder / "x-office-calendar-symbolic.png") << "png";
    std::ofstream(folder / "insert-text-symbolic.xpm") << "xpm";
    std::filesystem::create_directories(folder / "edit-find-symbolic.svg");
    std::ofstream(folder / "go-next-symbolic.svgz") << "svgz";
    QIcon::setThemeSearchPaths(
        {root_.filePath(QStringLiteral("no such folder")), root_.filePath(QStringLiteral("icons"))});

    const struct {
        const char* symbol;
        std::optional<QString> themeName;
    } cases[] = {
        {"calendar", QStringLiteral("x-office-calendar-symbolic")},
        {"text.cursor", QStringLiteral("insert-text-symbolic")},
        {"magnifyingglass", std::nullopt},
        {"chevron.right", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(themeIconNameFor(*findSymbolIcon(c.symbol)), c.themeName);
    }
}

}  // namespace
}  // namespace corvane
