#include "menu/clip_images.h"

#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <functional>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/text.h"
#include "clips/png_rows.h"
#include "menu/menu_images.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr int kScale = 2;  // pixels per point of the bitmaps made here
constexpr int kPixels = static_cast<int>(kMenuImageSize) * kScale;

QImage canvas() {
    QImage image(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(kScale);
    return image;
}

ImageRef bitmapRef(QImage image) {
    ImageRef ref;
    ref.bitmap = std::make_shared<const QImage>(std::move(image));
    ref.pointWidth = ref.pointHeight = kMenuImageSize;
    return ref;
}

// The rectangle, in points, that a picture of this size fills inside the square.
QRectF thumbnailRect(double width, double height) {
    const double scale =
        std::min(kMenuImageSize / std::max(width, 1.0), kMenuImageSize / std::max(height, 1.0));
    const double w = width * scale;
    const double h = height * scale;
    return {(kMenuImageSize - w) / 2, (kMenuImageSize - h) / 2, w, h};
}

ImageRef drawnThumbnail(const QImage& source, QRectF target) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, source);
    painter.end();
    return bitmapRef(std::move(image));
}

std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale = value;
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX") return "en_US";
        return locale;
    }
    return "en_US";
}

}  // namespace

std::optional<ImageRef> menuThumbnail(ByteView png) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                              static_cast<qsizetype>(png.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize stated = PngRows::statedSize(png);
    const QSize size = stated.isValid() ? stated : reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    const QRectF target = thumbnailRect(size.width(), size.height());
    // Decode only the pixels the thumbnail needs, never more than the picture has.
    const QSize scaled(std::clamp(static_cast<int>(std::ceil(target.width() * kScale)), 1, size.width()),
                       std::clamp(static_cast<int>(std::ceil(target.height() * kScale)), 1, size.height()));
    // A PNG (every clip's picture) a row at a time, at 8 bits a channel: Qt's reader would hold the whole
    // picture first, at 8 bytes a pixel for a 16-bit file.
    if (stated.isValid()) {
        const QImage source = PngRows::decodeFitting(png, scaled);
        if (source.isNull()) return std::nullopt;
        return drawnThumbnail(source, target);
    }
    // Qt's scaled decoding leaves one-bit pictures (a single-colour picture saved with a one- or two-entry
    // palette) as noise; they are read whole, which at one bit a pixel costs little.
    const bool oneBit =
        reader.imageFormat() == QImage::Format_Mono || reader.imageFormat() == QImage::Format_MonoLSB;
    if (scaled != size && !oneBit) reader.setScaledSize(scaled);
    QImage source = reader.read();
    if (source.isNull()) return std::nullopt;
    return drawnThumbnail(source, target);
}

ImageRef menuThumbnail(const QImage& image) {
    return drawnThumbnail(image, thumbnailRect(image.width(), image.height()));
}

ImageRef colorSwatchImage(const RGBAColor& color) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
    painter.fillPath(path, QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                                            static_cast<float>(color.blue), static_cast<float>(color.alpha)));
    // The separator colour of menus: a faint grey that shows on light and dark rows alike.
    painter.setPen(QPen(QColor(128, 128, 128, 110), 1));
    painter.drawPath(path);
    painter.end();
    return bitmapRef(std::move(image));
}

std::optional<ImageRef> pinBadgeImage(PinBadge state) {
    const char* name = nullptr;
    switch (state) {
        case PinBadge::pinned:
            name = "pin.fill";
            break;
        case PinBadge::expiresSoon:
            name = "clock.fill";
            break;
        case PinBadge::expiresLater:
            name = "calendar";
            break;
        case PinBadge::unpinned:
            return std::nullopt;
    }
    // Drawn in its own (black) colour rather than tinted like the row's text.
    ImageRef badge = menuSymbol(name);
    badge.isTemplate = false;
    return badge;
}

namespace {

// `running` lists the running applications, asked for only when the clip names its source.
ImageRef sourceAppIconAmong(const RecentClipboardEntry& entry, Workspace& workspace,
                            const std::function<const std::vector<RunningApplication>&()>& running) {
    auto sized = [](ImageRef icon) {
        icon.pointWidth = icon.pointHeight = kMenuImageSize;
        icon.isTemplate = false;
        return icon;
    };
    if (entry.sourceAppBundleIdentifier) {
        for (const auto& app : running()) {
            if (app.bundleIdentifier != entry.sourceAppBundleIdentifier) continue;
            if (auto icon = workspace.applicationIcon(app)) return sized(*icon);
            break;  // the first match decides; without an icon, the installed application's
        }
        if (auto icon = workspace.installedApplicationIcon(*entry.sourceAppBundleIdentifier))
            return sized(*icon);
    }
    if (entry.sourceAppName) {
        for (const auto& app : running()) {
            if (app.localizedName != *entry.sourceAppName) continue;
            if (auto icon = workspace.applicationIcon(app)) return sized(*icon);
            break;
        }
    }
    return menuSymbol("app");
}

}  // namespace

ImageRef sourceAppIcon(const RecentClipboardEntry& entry, Workspace& workspace) {
    std::optional<std::vector<RunningApplication>> running;
    return sourceAppIconAmong(entry, workspace, [&]() -> const std::vector<RunningApplication>& {
        if (!running) running = workspace.runningApplications();
        return *running;
    });
}

std::string relativeAge(Date date, Date now) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(environmentLocale().c_str()), nullptr,
                                             UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    const double seconds = date.secondsSince(now);
    const double magnitude = std::fabs(seconds);
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    static constexpr Unit kUnits[] = {
        {365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
        {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
        {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE},
    };
    double offset = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& u : kUnits) {
        if (magnitude >= u.seconds) {
            offset = std::trunc(seconds / u.seconds);
            unit = u.unit;
            break;
        }
    }
    icu::UnicodeString text;
    formatter.formatNumeric(offset, unit, text, status);
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string recentEntrySourceLine(const RecentClipboardEntry& entry, Date now) {
    const std::string source = entry.sourceAppName ? *entry.sourceAppName : texts::menuRecentSourceUnknown();
    return source + "  \u00B7  " + relativeAge(entry.copiedAt, now);
}

std::shared_ptr<MenuItemView> translatingStatusView(MenuItemViewFactory& views) {
    return views.progressRowView(texts::menuTranslating(), 260, 30);
}

void ClipImages::beginMenuBuild(const std::unordered_set<Uuid>& listed) {
    sourceIcons_.clear();
    runningThisBuild_.reset();
    const auto gone = [&](const auto& item) { return !listed.contains(item.first); };
    std::erase_if(thumbnails_, gone);
    std::erase_if(standIns_, gone);
    std::erase_if(undecodable_, [&](const Uuid& id) { return !listed.contains(id); });
    std::erase_if(colors_, gone);
    // The rows of an earlier build may hold the picture a little longer: its pixels go now.
    std::erase_if(previewPictures_, [&](const auto& item) {
        if (listed.contains(item.first)) return false;
        item.second->release();
        return true;
    });
}

std::shared_ptr<ClipPreviewPicture> ClipImages::previewPicture(const RecentClipboardEntry& entry) {
    if (!entry.imagePNGData) return nullptr;
    auto& picture = previewPictures_[entry.id];
    if (!picture) picture = std::make_shared<ClipPreviewPicture>();
    return picture;
}

void ClipImages::releasePreviewPictures() {
    for (const auto& [id, picture] : previewPictures_) picture->release();
}

std::size_t ClipImages::decodedPreviewPictureCount() const {
    return std::size_t(std::count_if(previewPictures_.begin(), previewPictures_.end(),
                                     [](const auto& item) { return !item.second->picture().isNull(); }));
}

std::size_t ClipImages::decodedPreviewPictureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, picture] : previewPictures_) bytes += std::size_t(picture->picture().sizeInBytes());
    return bytes;
}

// Tells the clip's images that a row showing its stand-in is on screen.
class ClipImages::ThumbnailToMake final : public PixelsMadeWhenShown {
  public:
    ThumbnailToMake(ClipImages& images, Uuid id)
        : images_(images), alive_(images.liveness_.weak()), id_(id) {}
    void shown() override {
        if (!alive_.expired()) images_.makeThumbnail(id_);
    }

  private:
    ClipImages& images_;
    Liveness::Weak alive_;
    Uuid id_;
};

void ClipImages::makeThumbnailsWhenShown(MainLoop& loop, SerialQueue& queue, ThumbnailMade made) {
    loop_ = &loop;
    thumbnailQueue_ = &queue;
    thumbnailMade_ = std::move(made);
}

ImageRef ClipImages::thumbnailPlaceholder() {
    return menuSymbol("photo");
}

ImageRef ClipImages::thumbnailStandIn(const RecentClipboardEntry& entry) {
    auto [at, added] = standIns_.try_emplace(entry.id);
    if (added) {
        at->second.image = thumbnailPlaceholder();
        at->second.image.madeWhenShown = std::make_shared<ThumbnailToMake>(*this, entry.id);
        at->second.png = *entry.imagePNGData;
    }
    return at->second.image;
}

void ClipImages::makeThumbnail(const Uuid& id) {
    const auto at = standIns_.find(id);
    if (at == standIns_.end() || at->second.underWay) return;
    at->second.underWay = true;
    thumbnailQueue_->async([this, alive = liveness_.weak(), loop = loop_, id, png = at->second.png] {
        // The picture is read a row at a time into the thumbnail's size; its pixels are never held whole.
        auto thumbnail = std::make_shared<std::optional<ImageRef>>(menuThumbnail(png.bytes()));
        loop->post([this, alive, id, thumbnail] {
            if (alive.expired()) return;
            // A clip that left the menus meanwhile keeps nothing.
            const auto at = standIns_.find(id);
            if (at == standIns_.end()) return;
            const ImageRef standIn = std::move(at->second.image);
            standIns_.erase(at);
            // A picture that does not decode leaves its rows as they are until the next build, which
            // gives them the clip's other image.
            if (!*thumbnail) {
                undecodable_.insert(id);
                return;
            }
            thumbnails_.emplace(id, **thumbnail);
            if (thumbnailMade_) thumbnailMade_(standIn, **thumbnail);
        });
    });
}

ImageRef ClipImages::menuImage(const RecentClipboardEntry& entry, PinBadge badge) {
    if (entry.imagePNGData && !undecodable_.contains(entry.id)) {
        if (auto it = thumbnails_.find(entry.id); it != thumbnails_.end()) return it->second;
        if (thumbnailQueue_) return thumbnailStandIn(entry);
        const ByteView png = entry.imagePNGData->bytes();
        if (auto thumbnail = menuThumbnail(png)) {
            thumbnails_.emplace(entry.id, *thumbnail);
            return *thumbnail;
        }
        undecodable_.insert(entry.id);
    }
    return menuImageWithoutThumbnail(entry, badge);
}

ImageRef ClipImages::menuImageWithoutThumbnail(const RecentClipboardEntry& entry, PinBadge badge) {
    // A color is looked for in what the row shows of the text, so a long clip costs no more here, and
    // once per clip: the regular expressions over a long shown text cost more than the rest of its row.
    auto known = colors_.find(entry.id);
    if (known == colors_.end()) known = colors_.emplace(entry.id, colorValue(shownText(entry.text))).first;
    if (const auto& color = known->second) {
        const std::array<double, 4> key{color->red, color->green, color->blue, color->alpha};
        if (auto it = swatches_.find(key); it != swatches_.end()) return it->second;
        return swatches_.emplace(key, colorSwatchImage(*color)).first->second;
    }
    if (auto image = pinBadgeImage(badge)) return *image;
    const auto key = std::make_pair(entry.sourceAppBundleIdentifier, entry.sourceAppName);
    if (auto known = sourceIcons_.find(key); known != sourceIcons_.end()) return known->second;
    // The running applications are listed once per build, for the first clip that names its source
    // (listing them asks the window system about every window).
    const auto running = [this]() -> const std::vector<RunningApplication>& {
        if (!runningThisBuild_) runningThisBuild_ = workspace_.runningApplications();
        return *runningThisBuild_;
    };
    return sourceIcons_.emplace(key, sourceAppIconAmong(entry, workspace_, running)).first->second;
}

}  // namespace corvane
