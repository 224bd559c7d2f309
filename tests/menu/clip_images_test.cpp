#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include "../capture/png_bytes.h"
#include "menu/clip_images.h"
#include "menu/menu_images.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_workspace.h"
#include "rows_fixture.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using namespace testing_rows;

// The painted rows and columns of a bitmap, in points (two pixels per point).
QRectF paintedPoints(const ImageRef& ref) {
    const QImage& image = *ref.bitmap;
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (bottom < 0) return {};
    return {left / 2.0, top / 2.0, (right - left + 1) / 2.0, (bottom - top + 1) / 2.0};
}

TEST(ClipImages, ThumbnailsScaleIntoTheSquareAndStayCentred) {
    struct Case {
        int width;
        int height;
        QRectF painted;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 18, 18}},        // scaled up to fill the square
        {36, 18, {0, 4.5, 18, 9}},     // 4.5 points above and below
        {600, 1200, {4.5, 0, 9, 18}},  // a tall picture, read at the size it is drawn at
        {18, 18, {0, 0, 18, 18}},
    };
    for (const auto& c : cases) {
        auto thumbnail = menuThumbnail(pngOf(c.width, c.height, Qt::red));
        ASSERT_TRUE(thumbnail) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail->pointWidth, 18);
        EXPECT_EQ(thumbnail->pointHeight, 18);
        EXPECT_FALSE(thumbnail->isTemplate);
        EXPECT_EQ(thumbnail->bitmap->size(), QSize(36, 36));
        EXPECT_EQ(paintedPoints(*thumbnail), c.painted) << c.width << "x" << c.height;
    }
    EXPECT_FALSE(menuThumbnail(bytesFromString("garbage")));
}

TEST(ClipImages, ThumbnailsOfOneColourPicturesShowThatColour) {
    // Encoders store a picture of one colour with the fewest bits they can: a one-bit palette, grey.
    struct Case {
        const char* name;
        QImage picture;
    };
    QImage mono(300, 200, QImage::Format_Mono);
    mono.setColorTable({qRgb(200, 30, 30)});
    mono.fill(0);
    QImage twoEntries(300, 200, QImage::Format_Mono);
    twoEntries.setColorTable({qRgb(200, 30, 30), qRgb(0, 0, 255)});
    twoEntries.fill(0);
    QImage indexed(300, 200, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(200, 30, 30)});
    indexed.fill(0);
    QImage grey(300, 200, QImage::Format_Grayscale8);
    grey.fill(QColor(200, 30, 30));
    const Case cases[] = {{"one-bit palette", mono},
                          {"one-bit palette of two", twoEntries},
                          {"eight-bit palette", indexed},
                          {"grey", grey}};
    for (const auto& c : cases) {
        const QRgb expected = c.picture.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
        auto thumbnail = menuThumbnail(testing_png::encodedPng(c.picture));
        ASSERT_TRUE(thumbnail) << c.name;
        const QImage image = thumbnail->bitmap->convertToFormat(QImage::Format_ARGB32);
        // The picture fills the width; its middle rows are all the one colour.
        for (int y = 12; y < 24; ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), expected) << c.name << " at " << x << "," << y;
    }
}

TEST(ClipImages, SwatchIsARoundedSquareOfTheColour) {
    auto swatch = colorSwatchImage({1, 0, 0, 1});
    EXPECT_EQ(swatch.bitmap->size(), QSize(36, 36));
    const QColor centre = swatch.bitmap->pixelColor(18, 18);
    EXPECT_EQ(centre, QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(swatch.bitmap->pixel(0, 0)), 0);  // outside the rounded rectangle
    EXPECT_FALSE(swatch.isTemplate);
}

TEST(ClipImages, ImageRulesInOrder) {
    SimWorkspace workspace;
    RunningApplication editor{
        .processIdentifier = 10, .localizedName = "Editor", .bundleIdentifier = "editor"};
    workspace.setRunningApplications({editor});
    ImageRef editorIcon;
    editorIcon.assetName = "editor-icon";
    workspace.setApplicationIcon(10, editorIcon);
    ImageRef installedIcon;
    installedIcon.assetName = "installed-icon";
    workspace.setInstalledApplicationIcon("viewer", installedIcon);

    auto from = [](RecentClipboardEntry e, std::optional<std::string> name,
                   std::optional<std::string> bundle) {
        e.sourceAppName = std::move(name);
        e.sourceAppBundleIdentifier = std::move(bundle);
        return e;
    };
    auto broken = imageClip(5, 4, 4);
    broken.imagePNGData = bytesFromString("not a picture");
    broken.text = "#00ff00";
    struct Case {
        const char* label;
        RecentClipboardEntry entry;
        PinBadge badge;
        std::string asset;  // empty: a bitmap
        bool isTemplate;
    };
    const std::vector<Case> cases = {
        {"colour before pin", textClip(1, "#ff0000"), PinBadge::pinned, "", false},
        {"pinned for good", textClip(2, "x"), PinBadge::pinned, "pin.fill", false},
        {"pinned for an hour", textClip(2, "x"), PinBadge::expiresSoon, "clock.fill", false},
        {"pinned for a day", textClip(2, "x"), PinBadge::expiresLater, "calendar", false},
        {"running by class", from(textClip(3, "x"), "Other", "editor"), PinBadge::unpinned, "editor-icon",
         false},
        {"running by name", from(textClip(3, "x"), "Editor", std::nullopt), PinBadge::unpinned, "editor-icon",
         false},
        {"installed, not running", from(textClip(3, "x"), "Viewer", "viewer"), PinBadge::unpinned,
         "installed-icon", false},
        {"name of an application not running", from(textClip(3, "x"), "Gone", std::nullopt),
         PinBadge::unpinned, "app", true},
        {"no source", textClip(3, "x"), PinBadge::unpinned, "app", true},
        {"undecodable image falls through to its colour", broken, PinBadge::pinned, "", false},
    };
    for (const auto& c : cases) {
        ClipImages images(workspace);
        auto image = images.menuImage(c.entry, c.badge);
        EXPECT_EQ(image.assetName, c.asset) << c.label;
        EXPECT_EQ(image.isTemplate, c.isTemplate) << c.label;
        EXPECT_EQ(image.pointWidth, 18) << c.label;
        EXPECT_EQ(image.pointHeight, 18) << c.label;
    }
}

// Asking the window system for the running applications takes round trips: a build of the menu asks
// at most once, however many rows and applications it shows, not at all for clips that do not name
// their source, and the next build sees the desktop anew.
TEST(ClipImages, ApplicationIconsAreLookedUpOncePerBuild) {
    struct CountingWorkspace : SimWorkspace {
        int asked = 0;
        std::vector<RunningApplication> runningApplications() override {
            ++asked;
            return SimWorkspace::runningApplications();
        }
    } workspace;
    RunningApplication editor{
        .processIdentifier = 10, .localizedName = "Editor", .bundleIdentifier = "editor"};
    workspace.setRunningApplications({editor});
    ImageRef editorIcon;
    editorIcon.assetName = "editor-icon";
    workspace.setApplicationIcon(10, editorIcon);
    auto fromEditor = [](int n) {
        auto e = textClip(n, "text " + std::to_string(n));
        e.sourceAppName = "Editor";
        e.sourceAppBundleIdentifier = "editor";
        return e;
    };
    ClipImages images(workspace);
    images.beginMenuBuild({});
    // A clip that does not name its source needs no list.
    EXPECT_EQ(images.menuImage(textClip(9, "from nowhere"), PinBadge::unpinned).assetName, "app");
    EXPECT_EQ(workspace.asked, 0);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(images.menuImage(fromEditor(n), PinBadge::unpinned).assetName, "editor-icon");
    // Nor does a row of another application ask again.
    auto fromViewer = textClip(8, "text 8");
    fromViewer.sourceAppName = "Viewer";
    EXPECT_EQ(images.menuImage(fromViewer, PinBadge::unpinned).assetName, "app");
    EXPECT_EQ(workspace.asked, 1);

    // The editor quit: the next build falls back to the generic symbol.
    workspace.setRunningApplications({});
    EXPECT_EQ(images.menuImage(fromEditor(6), PinBadge::unpinned).assetName, "editor-icon");
    images.beginMenuBuild({});
    EXPECT_EQ(images.menuImage(fromEditor(7), PinBadge::unpinned).assetName, "app");
    EXPECT_EQ(workspace.asked, 2);
}

// Made at the first build that shows the clip, the same picture at every later build while the clip is
// listed, and dropped at the first build after it left.
TEST(ClipImages, AThumbnailIsMadeOncePerClipAndDroppedWithIt) {
    SimWorkspace workspace;
    ClipImages images(workspace);
    const auto clip = imageClip(1, 40, 20);
    const auto other = imageClip(2, 30, 30);
    images.beginMenuBuild({clip.id, other.id});
    const auto first = images.menuImage(clip, PinBadge::unpinned);
    ASSERT_TRUE(first.bitmap);
    images.menuImage(other, PinBadge::unpinned);
    const auto picture = images.previewPicture(clip);
    for (int build = 0; build < 3; ++build) {
        images.beginMenuBuild({clip.id, other.id});
        EXPECT_EQ(images.menuImage(clip, PinBadge::pinned).bitmap, first.bitmap);
        EXPECT_EQ(images.previewPicture(clip), picture);
    }
    EXPECT_EQ(images.clipboardImageThumbnailCache().size(), 2u);

    // The clip left the history: its thumbnail and preview picture go, the other clip's stays.
    images.beginMenuBuild({other.id});
    EXPECT_EQ(images.clipboardImageThumbnailCache().size(), 1u);
    EXPECT_TRUE(images.clipboardImageThumbnailCache().contains(other.id));
    EXPECT_NE(images.previewPicture(clip), picture);
    // Shown again (a smart folder still lists it, say), it is made afresh.
    EXPECT_NE(images.menuImage(clip, PinBadge::unpinned).bitmap, first.bitmap);
}

// With a queue, no picture is decoded as rows are built: an image clip's rows show a stand-in until a
// row of it is shown, and the first showing has the thumbnail made on the queue, once, whatever the size
// of the picture and however often the rows are built or shown; the menus are handed the stand-in and
// the thumbnail to put in its place. A picture that does not decode leaves the rows to the clip's other
// image at the next build.
TEST(ClipImages, AThumbnailIsMadeOnItsQueueOnceARowShowsItsClip) {
    SimWorkspace workspace;
    SimMainLoop loop;
    SimSerialQueue queue{loop, "thumbnails"};
    ClipImages images(workspace);
    std::vector<std::pair<ImageRef, ImageRef>> made;
    images.makeThumbnailsWhenShown(loop, queue, [&](const ImageRef& standIn, const ImageRef& thumbnail) {
        made.emplace_back(standIn, thumbnail);
    });
    const RecentClipboardEntry small = imageClip(1, 40, 20);
    const RecentClipboardEntry large = imageClip(2, 2500, 2000);
    RecentClipboardEntry broken = imageClip(3, 40, 20);
    broken.imagePNGData = SharedBytes(bytesFromString("not a picture"));

    ImageRef standIn;
    for (int build = 0; build < 3; ++build) {
        images.beginMenuBuild({small.id, large.id, broken.id});
        for (const auto* clip : std::vector<const RecentClipboardEntry*>{&small, &large, &broken}) {
            const auto image = images.menuImage(*clip, PinBadge::pinned);
            EXPECT_EQ(image.assetName, ClipImages::thumbnailPlaceholder().assetName);
            EXPECT_TRUE(image.madeWhenShown);
        }
        // The same stand-in at every build, so that rows built again compare equal.
        if (build == 0) standIn = images.menuImage(large, PinBadge::pinned);
        EXPECT_EQ(images.menuImage(large, PinBadge::pinned), standIn);
    }
    EXPECT_EQ(queue.drain(), 0u) << "rows built, none shown: nothing decoded";

    // Shown, twice, then the queue runs: one thumbnail.
    standIn.madeWhenShown->shown();
    standIn.madeWhenShown->shown();
    EXPECT_EQ(queue.drain(), 1u);
    loop.runPending();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, standIn);
    ASSERT_TRUE(made[0].second.bitmap);
    EXPECT_EQ(made[0].second.bitmap->size(), QSize(36, 36));
    // Kept: the next builds give it, and showing the old stand-in again makes nothing.
    images.beginMenuBuild({small.id, large.id, broken.id});
    EXPECT_EQ(images.menuImage(large, PinBadge::pinned).bitmap, made[0].second.bitmap);
    standIn.madeWhenShown->shown();
    EXPECT_EQ(queue.drain(), 0u);

    images.menuImage(broken, PinBadge::pinned).madeWhenShown->shown();
    EXPECT_EQ(queue.drain(), 1u);
    loop.runPending();
    EXPECT_EQ(made.size(), 1u) << "nothing to put in the rows";
    images.beginMenuBuild({small.id, large.id, broken.id});
    EXPECT_EQ(images.menuImage(broken, PinBadge::pinned).assetName, "pin.fill");

    // One that left the menus before its thumbnail came keeps nothing, and nobody is told.
    const auto leaving = images.menuImage(small, PinBadge::unpinned);
    leaving.madeWhenShown->shown();
    images.beginMenuBuild({large.id});
    queue.drain();
    loop.runPending();
    EXPECT_EQ(made.size(), 1u);
    EXPECT_FALSE(images.clipboardImageThumbnailCache().contains(small.id));
}

// One picture per listed clip, however many: a card decodes it once, and its pixels stay until the panel
// closes; a decode that ends after the closing keeps nothing, and the next card decodes it again.
TEST(ClipImages, APreviewPictureIsOnePerListedClipAndItsPixelsGoWhenThePanelCloses) {
    SimWorkspace workspace;
    ClipImages images(workspace);
    std::vector<RecentClipboardEntry> clips;
    std::unordered_set<Uuid> listed;
    for (int i = 0; i < 100; ++i) {
        clips.push_back(imageClip(i + 1, 4, 2));
        listed.insert(clips.back().id);
    }
    images.beginMenuBuild(listed);
    std::vector<std::shared_ptr<ClipPreviewPicture>> pictures;
    for (const auto& clip : clips) pictures.push_back(images.previewPicture(clip));
    EXPECT_FALSE(images.previewPicture(textClip(200, "no picture")));
    const QImage pixels(4, 2, QImage::Format_ARGB32_Premultiplied);
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture->begin());
        picture->finish(pixels);
    }
    images.beginMenuBuild(listed);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(images.previewPicture(clips[i]), pictures[i]);
        EXPECT_FALSE(pictures[i]->begin()) << "decoded again";
    }
    EXPECT_EQ(images.decodedPreviewPictureCount(), clips.size());
    EXPECT_EQ(images.decodedPreviewPictureBytes(), clips.size() * std::size_t(pixels.sizeInBytes()));

    const auto& late = pictures[0];
    late->release();
    ASSERT_TRUE(late->begin());
    images.releasePreviewPictures();
    EXPECT_EQ(images.decodedPreviewPictureCount(), 0u);
    EXPECT_EQ(images.decodedPreviewPictureBytes(), 0u);
    late->finish(pixels);
    EXPECT_TRUE(late->picture().isNull()) << "a decode begun before the closing";
    EXPECT_FALSE(late->isFinished());
    // The next card of the clip decodes it again, into the same picture.
    EXPECT_EQ(images.previewPicture(clips[1]), pictures[1]);
    EXPECT_TRUE(pictures[1]->begin());
    EXPECT_EQ(pictures[1]->decodesBegun(), 2);

    // A clip no longer listed loses its picture, pixels and all, though an earlier build's rows hold it.
    ASSERT_TRUE(pictures[2]->begin());
    pictures[2]->finish(pixels);
    images.beginMenuBuild({clips[1].id});
    EXPECT_TRUE(pictures[2]->picture().isNull());
    EXPECT_NE(images.previewPicture(clips[2]), pictures[2]);
}

// Decoded to fit the box, never larger than the picture; nothing for data that does not decode.
TEST(ClipImages, APreviewPictureIsDecodedToFitItsBox) {
    const struct {
        int width, height;
        QSize box, expected;
    } cases[] = {
        {400, 200, QSize(100, 100), QSize(100, 50)},
        {200, 400, QSize(100, 100), QSize(50, 100)},
        {40, 20, QSize(390, 300), QSize(40, 20)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePreviewPicture(pngOf(c.width, c.height, Qt::red), c.box).size(), c.expected)
            << c.width << " x " << c.height;
    EXPECT_TRUE(decodePreviewPicture(bytesFromString("not a picture"), QSize(100, 100)).isNull());
}

TEST(ClipImages, ClipsOfOneColourShareTheirSwatch) {
    SimWorkspace workspace;
    ClipImages images(workspace);
    const auto red = images.menuImage(textClip(1, "#ff0000"), PinBadge::unpinned);
    const auto sameRed = images.menuImage(textClip(2, "rgb(255, 0, 0)"), PinBadge::pinned);
    const auto blue = images.menuImage(textClip(3, "#0000ff"), PinBadge::unpinned);
    ASSERT_TRUE(red.bitmap && blue.bitmap);
    EXPECT_EQ(red.bitmap, sameRed.bitmap);
    EXPECT_EQ(blue.bitmap->pixelColor(18, 18), QColor(0, 0, 255));
    EXPECT_EQ(red.bitmap->pixelColor(18, 18), QColor(255, 0, 0));
}

TEST(ClipImages, SourceLineNamesTheApplicationAndTheAge) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    auto clip = textClip(1, "x");
    clip.copiedAt = kNow.adding(-300);
    EXPECT_EQ(recentEntrySourceLine(clip, kNow), "Unknown app  \u00B7  5 min. ago");
    clip.sourceAppName = "Editor";
    clip.copiedAt = kNow.adding(-2 * 86400 - 10);
    EXPECT_EQ(recentEntrySourceLine(clip, kNow), "Editor  \u00B7  2 days ago");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(relativeAge(kNow.adding(-3 * 3600), kNow), "vor 3 Std.");
    ::unsetenv("LC_ALL");
}

TEST(ClipImages, TheBlankRowImageIsSharedAndEmpty) {
    const auto& a = blankMenuImage();
    const auto& b = blankMenuImage();
    EXPECT_EQ(a.bitmap, b.bitmap);
    EXPECT_EQ(a.pointWidth, 18);
    EXPECT_EQ(a.pointHeight, 18);
    EXPECT_TRUE(paintedPoints(a).isEmpty());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(ClipImages, TranslatingRowIsASpinnerWithItsLabel) {
    SimMenuItemViewFactory views;
    auto view = std::dynamic_pointer_cast<SimMenuItemView>(translatingStatusView(views));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->kind, "progress");
    EXPECT_EQ(view->label, texts::menuTranslating());
    EXPECT_EQ(view->width, 260);
    EXPECT_EQ(view->height, 30);
    EXPECT_TRUE(view->spinning);
}

}  // namespace
}  // namespace corvane
