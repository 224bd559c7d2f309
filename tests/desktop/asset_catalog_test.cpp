// The status item's artwork ships with the application: every asset and symbol the icon choices can ask
// for is there and draws a legible one-colour glyph at 18 x 18.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include "platform/desktop/qt_asset_catalog.h"
#include "preferences/appearance_options.h"
#include "qt_app_fixture.h"
#include "viewkit/qt_image.h"

namespace corvane {
namespace {

TEST(AssetCatalog, EveryStatusItemImageShipsAndDrawsAtMenuIconSize) {
    testing::ensureQApplication();
    QtAssetCatalog assets;
    std::vector<std::string> names{"I"};
    for (auto icon : kAllMenuBarIconOptions) {
        for (auto set : kAllMenuBarIconSetOptions)
            if (auto name = imageName(icon, set)) names.push_back(*name);
        if (auto symbol = fallbackSymbol(icon)) names.push_back(*symbol);
    }
    ASSERT_EQ(names.size(),
              1u + 1 + 6 + 5);  // I, I again as the classic corvane icon, the corvane set, symbols
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
    for (const auto& name : names) {
        ASSERT_TRUE(assets.hasImage(name)) << name;
        const QImage image =
            pixmapForImage(ImageRef{name, nullptr, true, 18, 18}, QSize(18, 18), palette).toImage();
        ASSERT_EQ(image.size(), QSize(18, 18)) << name;
        int inked = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                if (qAlpha(image.pixel(x, y)) > 128) ++inked;
        // Enough strokes to read, enough space between them to tell the shape.
        EXPECT_GT(inked, 18 * 18 / 8) << name;
        EXPECT_LT(inked, 18 * 18 * 3 / 4) << name;
    }
    EXPECT_FALSE(assets.hasImage("MenuIcon.Corvane.doesNotExist"));
    EXPECT_FALSE(assets.hasImage(""));
}

}  // namespace
}  // namespace corvane
