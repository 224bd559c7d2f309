// The thumbnails of image clips inside the application: made for the rows a menu shows, off the main
// thread, once per clip, and put in place of the stand-ins the rows show meanwhile.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app_fixture.h"
#include "menu/clip_images.h"

namespace corvane::testing {
namespace {

Bytes pngOfColour(int n) {
    QImage image(64, 40, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(n * 40 % 360, 200, 200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(encoded.begin(), encoded.end());
}

// The clip rows of a menu: those of image clips, in order.
std::vector<MenuItemPtr> imageRows(const Menu& menu) {
    std::vector<MenuItemPtr> rows;
    for (const auto& item : menu.items())
        if (item->action() == MenuAction::pasteRecentSnippet &&
            (item->image().madeWhenShown || item->image().bitmap))
            rows.push_back(item);
    return rows;
}

// What the presenter does for the rows of a menu that opens.
void show(const std::vector<MenuItemPtr>& rows) {
    for (const auto& row : rows)
        if (row->image().madeWhenShown) row->image().madeWhenShown->shown();
}

MenuPtr olderClipsSubmenu(const Menu& menu) {
    for (const auto& item : menu.items())
        if (item->submenu() && item->image().assetName == "ellipsis.circle") return item->submenu();
    return nullptr;
}

TEST(ClipThumbnailsApp, AnOpeningDecodesThePicturesOfTheRowsShownOnceAndFillsTheirStandIns) {
    SimApp sim;
    sim.defaults.set("hintsEnabled", false);
    sim.defaults.set("translationEnabled", false);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i) {
        app->copyEditedImage(pngOfColour(i));
        sim.advance(1.0);
    }
    ASSERT_EQ(app->history().recentClipboard().size(), std::size_t(kPictures));
    const auto& thumbnails = app->menus().clipImages().clipboardImageThumbnailCache();

    // Built after every copy, none shown: no picture decoded, every row shows the stand-in.
    app->rebuildMenu();
    sim.advance(1.0);
    EXPECT_TRUE(thumbnails.empty());
    const auto shownRows = imageRows(*app->menu());
    ASSERT_EQ(shownRows.size(), 5u) << "the clip section shows the five newest";
    const auto older = olderClipsSubmenu(*app->menu());
    ASSERT_TRUE(older);
    const auto olderRows = imageRows(*older);
    ASSERT_EQ(olderRows.size(), std::size_t(kPictures - 5));
    for (const auto& row : shownRows) {
        EXPECT_EQ(row->image().assetName, ClipImages::thumbnailPlaceholder().assetName);
        EXPECT_TRUE(row->image().madeWhenShown);
    }

    // The menu opens: its rows ask, the queue makes their thumbnails, and the same rows (an open menu
    // follows its model) show them. The older clips' submenu stays closed: nothing of theirs is made.
    show(shownRows);
    show(shownRows);
    sim.advance(0.1);
    EXPECT_EQ(thumbnails.size(), 5u);
    std::vector<std::shared_ptr<const QImage>> made;
    for (const auto& row : shownRows) {
        ASSERT_TRUE(row->image().bitmap);
        EXPECT_FALSE(row->image().madeWhenShown);
        made.push_back(row->image().bitmap);
    }
    for (const auto& row : olderRows) EXPECT_TRUE(row->image().madeWhenShown);

    // The next opening builds the rows again: they have the thumbnails made before, at once.
    app->rebuildMenu();
    sim.advance(0.1);
    const auto again = imageRows(*app->menu());
    ASSERT_EQ(again.size(), made.size());
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i]->image().bitmap, made[i]);
    EXPECT_EQ(thumbnails.size(), 5u);
    // The older clips' submenu opens: only its rows' thumbnails are made now.
    const auto olderAgain = imageRows(*olderClipsSubmenu(*app->menu()));
    show(olderAgain);
    sim.advance(0.1);
    EXPECT_EQ(thumbnails.size(), std::size_t(kPictures));
    for (const auto& row : olderAgain) EXPECT_TRUE(row->image().bitmap);
}

}  // namespace
}  // namespace corvane::testing
