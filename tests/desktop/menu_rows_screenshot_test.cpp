// The clip rows as the desktop shows them: rows built for a small history are rendered through the real
// menu presenter, and a screenshot of the open menu shows each row's picture at its left — the image's
// thumbnail, the colour's swatch, the three pin badges, the source application's window icon and the
// smart folder's symbol.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <functional>
#include <optional>

#include "../menu/rows_fixture.h"
#include "helper_window.h"
#include "menu/clip_images.h"
#include "menu/menu_images.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using namespace testing_rows;
using testing::waitUntil;

using PixelTest = std::function<bool(QColor)>;

// The bounding box of the pixels in `area` of `shot` that pass `test`; empty when there are none.
QRect boxOf(const QImage& shot, const QRect& area, const PixelTest& test) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(shot.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// The pixels of `area` that pass `test`, as a mask relative to the area's corner.
QImage maskOf(const QImage& shot, const QRect& area, const PixelTest& test) {
    QImage mask(area.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            mask.setPixel(x, y, test(shot.pixelColor(area.left() + x, area.top() + y)) ? 255 : 0);
    return mask;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y)) ++count;
    return count;
}

const PixelTest kBlue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
const PixelTest kRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
const PixelTest kGreen = [](QColor c) { return c.green() > 130 && c.red() < 50 && c.blue() < 50; };
const PixelTest kDark = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };

TEST(MenuRowsScreenshot, EachRowShowsItsPictureAtTheLeft) {
    testing::ensureQApplication();
    testing::movePointer(QPoint(1200, 760));  // no row highlighted

    testing::HelperWindowOptions options("Icon source", "copied text");
    options.windowClass = "corvane-rows-helper";
    options.iconColor = "#00a000";
    testing::HelperWindow helper(options);
    ASSERT_GT(helper.pid(), 0);
    EwmhWorkspace workspace;
    std::optional<RunningApplication> source;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& app : workspace.runningApplications())
                if (app.processIdentifier == helper.pid() && workspace.applicationIcon(app)) source = app;
            return source.has_value();
        },
        10000));

    RowsFixture fixture;
    ClipImages images(workspace);
    auto hooks = fixture.baseHooks();
    hooks.menuImage = [&](const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) {
        return images.menuImage(entry, pinBadgeFor(entry, kind.has_value(), false, std::nullopt, kNow));
    };
    const ClipMenuRows rows = fixture.rows(hooks);

    auto text = textClip(1, "plain words");
    auto colour = textClip(2, "#ff0000");
    auto pinned = textClip(3, "pinned for good");
    pinned.pinned = true;
    auto hour = textClip(4, "pinned for an hour");
    hour.pinned = true;
    hour.pinnedUntil = kNow.adding(3600);
    auto day = textClip(5, "pinned for a day");
    day.pinned = true;
    day.pinnedUntil = kNow.adding(86400);
    auto picture = imageClip(6, 200, 100);
    auto fromHelper = textClip(7, "copied in the helper");
    fromHelper.sourceAppName = source->localizedName;
    fromHelper.sourceAppBundleIdentifier = source->bundleIdentifier;
    const std::vector<RecentClipboardEntry> clips{text, colour, pinned, hour, day, picture, fromHelper};

    auto menu = Menu::make("Status");
    for (std::size_t i = 0; i < clips.size(); ++i)
        menu->addItem(
            rows.makeRecentClipMenuItem(clips[i], rows.menuTitle(clips[i]), int(i), 0, std::nullopt));
    // A smart folder's row: its symbol, and its clips in a submenu.
    auto folder = MenuItem::make(localizedTitle(SmartFolderKind::colors));
    folder->setImage(menuSymbol(std::string(systemImage(SmartFolderKind::colors))));
    auto folderMenu = Menu::make(folder->title());
    folderMenu->addItem(rows.makeRecentClipMenuItem(colour, rows.menuTitle(colour), std::nullopt, 0,
                                                    SmartFolderKind::colors));
    folder->setSubmenu(folderMenu);
    menu->addItem(folder);

    QtMenuPresenter presenter;
    presenter.popUp(menu, ScreenPoint{200, 120});
    ASSERT_TRUE(waitUntil([&] { return presenter.openQMenu() && presenter.openQMenu()->isVisible(); }));
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    QMenu* qmenu = presenter.openQMenu();
    const QList<QAction*> actions = qmenu->actions();
    ASSERT_EQ(actions.size(), qsizetype(clips.size() + 1));

    // The picture column of a row: from the row's left edge to where its title can start.
    auto pictureArea = [&](int row) {
        const QRect r = qmenu->actionGeometry(actions[row]);
        return QRect(r.left(), r.top(), 8 + 18 + 8, r.height());
    };
    QImage shot;
    // The screenshot is taken again until the last row has been painted.
    ASSERT_TRUE(waitUntil([&] {
        const QRect frame = qmenu->geometry();
        shot = qmenu->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        return !shot.isNull() && boxOf(shot, pictureArea(int(clips.size())), kDark).isValid();
    }));

    // The thumbnail keeps the picture's 2 : 1 shape within the square the rows give a picture.
    const QRect thumbnail = boxOf(shot, pictureArea(5), kBlue);
    ASSERT_TRUE(thumbnail.isValid());
    EXPECT_NEAR(thumbnail.width(), 2 * thumbnail.height(), 2);
    EXPECT_GE(thumbnail.width(), 14);
    EXPECT_LE(thumbnail.width(), 18);
    // The swatch: a red square a little inside that square.
    const QRect swatch = boxOf(shot, pictureArea(1), kRed);
    ASSERT_TRUE(swatch.isValid());
    EXPECT_EQ(swatch.width(), swatch.height());
    EXPECT_GE(swatch.width(), 12);
    EXPECT_LE(swatch.width(), 17);
    // The helper's window icon fills the square.
    const QRect icon = boxOf(shot, pictureArea(6), kGreen);
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(icon.width(), icon.height());
    EXPECT_GE(icon.width(), 16);
    // Three black badges, each its own shape; no other row's colours leak into them.
    std::vector<QImage> badges;
    for (int row : {2, 3, 4}) {
        SCOPED_TRACE("badge row " + std::to_string(row));
        const QRect area = pictureArea(row);
        const QRect box = boxOf(shot, area, kDark);
        ASSERT_TRUE(box.isValid());
        EXPECT_GE(box.height(), 10);
        EXPECT_FALSE(boxOf(shot, area, kRed).isValid());
        badges.push_back(maskOf(shot, area, kDark));
    }
    EXPECT_GT(differingPixels(badges[0], badges[1]), 10);
    EXPECT_GT(differingPixels(badges[1], badges[2]), 10);
    EXPECT_GT(differingPixels(badges[0], badges[2]), 10);
    // The text clip without a known source shows the generic application symbol, the folder its symbol.
    EXPECT_TRUE(boxOf(shot, pictureArea(0), kDark).isValid());
    EXPECT_TRUE(boxOf(shot, pictureArea(7), kDark).isValid());
    // Rows without such pictures show none of their colours.
    EXPECT_FALSE(boxOf(shot, pictureArea(0), kBlue).isValid());
    EXPECT_FALSE(boxOf(shot, pictureArea(2), kGreen).isValid());

    presenter.cancelTracking();
    EXPECT_TRUE(testing::waitForEarlierXEvents());
}

}  // namespace
}  // namespace corvane
