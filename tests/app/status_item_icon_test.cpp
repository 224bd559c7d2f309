/*
 * Checks how StatusItemIcon turns the icon set and icon saved in the user defaults into the status
 * item's image, looked up in a simulated asset catalog. The first test fills the catalog, removes
 * the names a case lists, saves the choice and runs one update over an item that already shows an
 * image, then checks the name, template flag and point size. The second test keeps one
 * StatusItemIcon and changes the defaults between updates, so the choice must be read at each
 * update.
 */
#include "app/status_item_icon.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_asset_catalog.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// Every name the cases look up; each catalog starts with all of them, so a case's missing list
// alone decides which fallback is reached.
const char* const kEveryImage[] = {
    "I",
    "MenuIcon.Corvane.corvane",
    "MenuIcon.Corvane.system",
    "MenuIcon.Corvane.clipboardText",
    "MenuIcon.Corvane.clipboardBadge",
    "MenuIcon.Corvane.bubble",
    "MenuIcon.Corvane.bolt",
    "list.clipboard",
    "doc.on.clipboard",
    "doc.on.clipboard.fill",
    "text.bubble",
    "bolt.circle",
};

TEST(StatusItemIcon, TheChosenArtworkOrItsFallback) {
    // Named "previous" and absent from kEveryImage, so an update can keep this image but never
    // choose it.
    const ImageRef previous{"previous", nullptr, false, 0, 0};
    struct Case {
        const char* what;
        MenuBarIconSetOption set;
        MenuBarIconOption icon;
        std::vector<std::string> missing;
        std::string expectedName;  // "previous": the image was left alone; "": no image
        double expectedSize;       // 0: the asset's own size
    };
    const Case cases[] = {
        {"defaults", MenuBarIconSetOption::classic, MenuBarIconOption::corvane, {}, "I", 18},
        {"classic bolt", MenuBarIconSetOption::classic, MenuBarIconOption::bolt, {}, "bolt.circle", 18},
        {"classic system",
         MenuBarIconSetOption::classic,
         MenuBarIconOption::system,
         {},
         "list.clipboard",
         18},
        {"corvane bolt",
         MenuBarIconSetOption::corvane,
         MenuBarIconOption::bolt,
         {},
         "MenuIcon.Corvane.bolt",
         18},
        {"corvane corvane",
         MenuBarIconSetOption::corvane,
         MenuBarIconOption::corvane,
         {},
         "MenuIcon.Corvane.corvane",
         18},
        {"corvane bolt without its asset",
         MenuBarIconSetOption::corvane,
         MenuBarIconOption::bolt,
         {"MenuIcon.Corvane.bolt"},
         "bolt.circle",
         18},
        {"corvane corvane without its asset",
         MenuBarIconSetOption::corvane,
         MenuBarIconOption::corvane,
         {"MenuIcon.Corvane.corvane"},
         "I",
         0},
        {"classic corvane without I",
         MenuBarIconSetOption::classic,
         MenuBarIconOption::corvane,
         {"I"},
         "previous",
         0},
        {"classic bubble without its symbol",
         MenuBarIconSetOption::classic,
         MenuBarIconOption::bubble,
         {"text.bubble"},
         "",
         0},
    };
    for (const auto& c : cases) {
        SimAssetCatalog assets;
        for (const char* name : kEveryImage) assets.add(name);
        for (const auto& name : c.missing) assets.remove(name);
        SimUserDefaults defaults;
        SupportPreferences(defaults).save(
            SupportState{AppThemePreset::system, HeroIconSetOption::corvane, c.set, c.icon});
        SimStatusItem item;
        item.setImage(previous);

        StatusItemIcon(item, defaults, assets).updateStatusItemIcon();
        EXPECT_EQ(item.image().assetName, c.expectedName) << c.what;
        // A kept or cleared image has no chosen artwork whose flag and size could be checked.
        if (!c.expectedName.empty() && c.expectedName != "previous") {
            EXPECT_TRUE(item.image().isTemplate) << c.what;
            EXPECT_EQ(item.image().pointWidth, c.expectedSize) << c.what;
            EXPECT_EQ(item.image().pointHeight, c.expectedSize) << c.what;
        }
    }
}

TEST(StatusItemIcon, EachUpdateReadsThePreferencesAnew) {
    SimAssetCatalog assets;
    for (const char* name : kEveryImage) assets.add(name);
    SimUserDefaults defaults;
    SimStatusItem item;
    StatusItemIcon icon(item, defaults, assets);
    icon.updateStatusItemIcon();
    EXPECT_EQ(item.image().assetName, "I");
    // Only the stored strings change here; the same icon object must show them at its next update.
    defaults.set(SupportPreferences::kSelectedIconSetKey, "corvane");
    defaults.set(SupportPreferences::kSelectedIconKey, "bubble");
    icon.updateStatusItemIcon();
    EXPECT_EQ(item.image().assetName, "MenuIcon.Corvane.bubble");
}

}  // namespace
}  // namespace corvane
