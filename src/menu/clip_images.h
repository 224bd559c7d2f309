// The 18 × 18 image on the left of a clip row: a thumbnail of an image clip, a swatch for a colour, a
// pin badge, or the icon of the application the clip came from; and the info row's source line.
// Bitmaps are drawn at twice their point size so that they stay sharp on high-density screens.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/dates.h"
#include "base/liveness.h"
#include "clips/clip_model.h"
#include "menu/clip_preview_picture.h"
#include "platform/image.h"
#include "platform/main_loop.h"
#include "platform/menu_item_views.h"
#include "platform/workspace.h"
#include "smartfolders/color_value.h"

class QImage;

namespace corvane {

// A thumbnail of a PNG read at the scale it is drawn at (the full picture is never decoded); none
// when the data cannot be read.
std::optional<ImageRef> menuThumbnail(ByteView png);
// The source picture scaled by min(18 / width, 18 / height), each side at least one point, and
// centred in the 18 × 18 square.
ImageRef menuThumbnail(const QImage& image);
ImageRef colorSwatchImage(const RGBAColor& color);
// The black badge of a pinned clip: "pin.fill", "clock.fill" or "calendar"; none for an unpinned one.
std::optional<ImageRef> pinBadgeImage(PinBadge state);
// The running application's icon, else the installed one, else the generic "app" symbol.
ImageRef sourceAppIcon(const RecentClipboardEntry& entry, Workspace& workspace);
// "<application>  ·  <relative age>" in the locale of the environment (LC_ALL, LC_TIME, LANG).
std::string recentEntrySourceLine(const RecentClipboardEntry& entry, Date now);
// The relative age alone, in the short style ("5 min. ago").
std::string relativeAge(Date date, Date now);

// The view of the row shown while a translation runs: 260 × 30 points, a spinner and the
// "translating" text.
std::shared_ptr<MenuItemView> translatingStatusView(MenuItemViewFactory& views);

class ClipImages {
  public:
    explicit ClipImages(Workspace& workspace) : workspace_(workspace) {}

    // Thumbnails made on `queue`, and only for rows that are shown: until a thumbnail is there, an image
    // clip's rows show thumbnailPlaceholder() with pixels made when shown (see PixelsMadeWhenShown). The
    // first showing has the picture decoded on the queue, at the size of the thumbnail, a row of it at a
    // time; `made` is called on the main loop with the stand-in the rows hold and the thumbnail to put in
    // its place, once per clip. Without this, every thumbnail is made when asked for.
    using ThumbnailMade = std::function<void(const ImageRef& standIn, const ImageRef& thumbnail)>;
    void makeThumbnailsWhenShown(MainLoop& loop, SerialQueue& queue, ThumbnailMade made);
    // What an image clip's rows show while its thumbnail is made: the "photo" symbol.
    static ImageRef thumbnailPlaceholder();

    // The first that applies: thumbnail (kept per clip), colour swatch (the colour looked for once per
    // clip), pin badge, application icon.
    ImageRef menuImage(const RecentClipboardEntry& entry, PinBadge badge);
    // A build of menu rows starts: the application icons are looked up afresh, then once per source
    // application for the whole build (a lookup asks the window system and reads desktop entries); what
    // is kept of clips no longer `listed` (thumbnails, preview pictures, colours) goes.
    void beginMenuBuild(const std::unordered_set<Uuid>& listed);

    const std::unordered_map<Uuid, ImageRef>& clipboardImageThumbnailCache() const { return thumbnails_; }

    // The preview picture of an image clip, the same one at every build while the clip is listed; none
    // for a clip without image. Its pixels are decoded when a card of the panel shows it, and kept until
    // the panel closes (releasePreviewPictures).
    std::shared_ptr<ClipPreviewPicture> previewPicture(const RecentClipboardEntry& entry);
    // The panel closed: every preview picture lets its pixels go.
    void releasePreviewPictures();
    // How many preview pictures hold pixels, and their bytes.
    std::size_t decodedPreviewPictureCount() const;
    std::size_t decodedPreviewPictureBytes() const;

  private:
    class ThumbnailToMake;
    // The stand-in an image clip's rows show until its thumbnail is there, the same one at every build.
    ImageRef thumbnailStandIn(const RecentClipboardEntry& entry);
    // Has the queue make the thumbnail of the clip `standIn` stands for, unless it is under way.
    void makeThumbnail(const Uuid& id);
    // The rest of the order: colour swatch, pin badge, application icon.
    ImageRef menuImageWithoutThumbnail(const RecentClipboardEntry& entry, PinBadge badge);

    Workspace& workspace_;
    // Made once per image clip and kept while the clip is in the history.
    std::unordered_map<Uuid, ImageRef> thumbnails_;
    MainLoop* loop_ = nullptr;
    SerialQueue* thumbnailQueue_ = nullptr;
    ThumbnailMade thumbnailMade_;
    // The stand-ins of the image clips whose thumbnails are not made yet, with the picture to make them
    // from, and whether the queue is making it.
    struct StandIn {
        ImageRef image;
        SharedBytes png;
        bool underWay = false;
    };
    std::unordered_map<Uuid, StandIn> standIns_;
    // Clips whose picture did not decode: their rows show their other image.
    std::unordered_set<Uuid> undecodable_;
    Liveness liveness_;
    // The colour a text clip shows, looked for once per clip (none: the text shows no colour).
    std::unordered_map<Uuid, std::optional<RGBAColor>> colors_;
    // One per listed image clip, which the rows of each build share; a card-sized picture weighs far more
    // than a thumbnail, so the pixels are only there for the cards of the open panel.
    std::unordered_map<Uuid, std::shared_ptr<ClipPreviewPicture>> previewPictures_;
    // Swatches by colour: a history of colour clips repeats few colours, and drawing one costs more
    // than the rest of its row.
    std::map<std::array<double, 4>, ImageRef> swatches_;
    // Icons by source application (bundle identifier and name) for the build under way.
    std::map<std::pair<std::optional<std::string>, std::optional<std::string>>, ImageRef> sourceIcons_;
    // The running applications, listed at most once per build.
    std::optional<std::vector<RunningApplication>> runningThisBuild_;
};

}  // namespace corvane
