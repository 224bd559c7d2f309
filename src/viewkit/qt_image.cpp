#include "viewkit/qt_image.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "viewkit/symbol_icons.h"

// The resources live in a static library, so their registration has to be referenced explicitly or
// the linker drops it.
static void initCorvaneResources() {
    Q_INIT_RESOURCE(corvane);
    Q_INIT_RESOURCE(symbols);
}

namespace corvane {

namespace {

// Symbols are drawn for 18 × 18 point rows unless the image asks for another size.
constexpr double kSymbolPoints = 18;
// Drawings up to this many device pixels (an icon, a thumbnail) are kept once drawn; bigger ones are
// drawn whenever asked.
constexpr int kKeptDrawingPixels = 128 * 128;

struct TintColors {
    QColor normal;
    QColor highlighted;
    QColor disabled;
};

void ensureResources() {
    static std::once_flag once;
    std::call_once(once, initCorvaneResources);
}

// Parsed SVG assets by name; menus show the same few symbols on many rows.
std::shared_ptr<QSvgRenderer> svgForAsset(const std::string& name) {
    static std::map<std::string, std::shared_ptr<QSvgRenderer>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    ensureResources();
    std::shared_ptr<QSvgRenderer> renderer;
    const QString path = assetResourcePath(name);
    if (QFile::exists(path)) {
        renderer = std::make_shared<QSvgRenderer>(path);
        if (!renderer->isValid()) renderer.reset();
    }
    cache.emplace(name, renderer);
    return renderer;
}

// Draws an SVG asset, an icon of the icon theme or a bitmap at any requested size, optionally recoloured
// (template images).
class ImageIconEngine final : public QIconEngine {
  public:
    // `source` names what is drawn (the asset, the theme icon or the bitmap), so that every icon of the
    // same picture shares what was drawn of it.
    ImageIconEngine(QString source, std::shared_ptr<QSvgRenderer> svg, QIcon themed,
                    std::shared_ptr<const QImage> bitmap, QSize natural, std::optional<TintColors> tint)
        : source_(std::move(source)),
          svg_(std::move(svg)),
          themed_(std::move(themed)),
          bitmap_(std::move(bitmap)),
          natural_(natural),
          tint_(std::move(tint)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (natural_.isEmpty()) return size;
        QSize fitted = natural_.scaled(size, Qt::KeepAspectRatio);
        // Bitmaps are not blown up beyond their own pixels; vector assets scale freely.
        if (bitmap_ && !svg_ && fitted.width() > natural_.width()) fitted = natural_;
        return fitted;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn(actualSize(size, mode, state), 1.0, mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return drawn(actualSize(size, mode, state) * scale, scale, mode);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pixmap = drawn(rect.size() * dpr, dpr, mode);
        if (!pixmap.isNull()) painter->drawPixmap(rect, pixmap);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {natural_}; }
    bool isNull() override { return natural_.isEmpty(); }
    QString key() const override { return QStringLiteral("corvane-image"); }
    QIconEngine* clone() const override { return new ImageIconEngine(*this); }

  private:
    ImageIconEngine(const ImageIconEngine&) = default;

    // The colour a template image takes in `mode`.
    QColor tintFor(QIcon::Mode mode) const {
        return mode == QIcon::Disabled                              ? tint_->disabled
               : (mode == QIcon::Active || mode == QIcon::Selected) ? tint_->highlighted
                                                                    : tint_->normal;
    }

    // The picture drawn at `size` device pixels for `ratio`: a row's icon is drawn at every paint, so what
    // was drawn is kept by picture, size, ratio and colour (every row with the same symbol shares it).
    QPixmap drawn(QSize size, qreal ratio, QIcon::Mode mode) const {
        if (size.isEmpty()) return {};
        const bool keep = !source_.isEmpty() && qint64(size.width()) * size.height() <= kKeptDrawingPixels;
        QString key;
        if (keep) {
            const QString colour =
                tint_ ? QString::number(tintFor(mode).rgba(), 16)
                      : QString(mode == QIcon::Disabled ? QStringLiteral("faded") : QStringLiteral("own"));
            key = QStringLiteral("corvane-image|%1|%2x%3|%4x%5|%6|%7")
                      .arg(source_)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(natural_.width())
                      .arg(natural_.height())
                      .arg(ratio)
                      .arg(colour);
            QPixmap found;
            if (QPixmapCache::find(key, &found)) return found;
        }
        QPixmap pixmap = QPixmap::fromImage(render(size, mode));
        pixmap.setDevicePixelRatio(ratio);
        if (keep) QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    QImage render(QSize size, QIcon::Mode mode) const {
        if (size.isEmpty()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!tint_ && mode == QIcon::Disabled) painter.setOpacity(0.4);
        const QSize fitted = natural_.isEmpty() ? size : natural_.scaled(size, Qt::KeepAspectRatio);
        const QRect target(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                           fitted);
        if (svg_) {
            svg_->render(&painter, target);
        } else if (!themed_.isNull()) {
            themed_.paint(&painter, target);
        } else if (bitmap_) {
            painter.drawImage(target, *bitmap_);
        }
        if (tint_) {
            // Keep the shape (alpha), replace every colour with the one of the surroundings.
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tintFor(mode));
        }
        return image;
    }

    QString source_;
    std::shared_ptr<QSvgRenderer> svg_;
    QIcon themed_;
    std::shared_ptr<const QImage> bitmap_;
    QSize natural_;
    std::optional<TintColors> tint_;
};

QSize pointSize(const ImageRef& image) {
    if (image.pointWidth > 0 && image.pointHeight > 0)
        return QSize(qRound(image.pointWidth), qRound(image.pointHeight));
    return {};
}

}  // namespace

QString assetResourcePath(const std::string& assetName) {
    return QStringLiteral(":/icons/") + QString::fromStdString(assetName) + QStringLiteral(".svg");
}

QIcon iconForImage(const ImageRef& image, const QPalette& palette) {
    std::shared_ptr<QSvgRenderer> svg;
    QIcon themed;
    QSize natural;
    if (image.bitmap && !image.bitmap->isNull()) {
        natural = image.bitmap->size();
    } else if (const SymbolIcon* symbol = findSymbolIcon(image.assetName)) {
        // The desktop's own icon for the symbol first, so that menus match the rest of the desktop.
        themed = themeIconForSymbol(*symbol);
        if (themed.isNull()) svg = svgForAsset(image.assetName);
        if (themed.isNull() && !svg) return {};
        natural = svg ? svg->defaultSize() : QSize(qRound(kSymbolPoints), qRound(kSymbolPoints));
    } else if (!image.assetName.empty()) {
        svg = svgForAsset(image.assetName);
        if (!svg) return {};
        natural = svg->defaultSize();
    } else {
        return {};
    }
    if (QSize points = pointSize(image); !points.isEmpty()) natural = points;
    std::optional<TintColors> tint;
    if (image.isTemplate) {
        tint = TintColors{palette.color(QPalette::Active, QPalette::Text),
                          palette.color(QPalette::Active, QPalette::HighlightedText),
                          palette.color(QPalette::Disabled, QPalette::Text)};
    } else if (!themed.isNull()) {
        // A symbol keeps its own colour, black like the bundled drawings, whatever grey the theme uses.
        tint = TintColors{Qt::black, Qt::black, QColor(0, 0, 0, 100)};
    }
    std::shared_ptr<const QImage> bitmap = (svg || !themed.isNull()) ? nullptr : image.bitmap;
    // A bitmap's cache key names its pixels for as long as the process runs (a changed or new image gets
    // a new one), so a thumbnail drawn once is found again by any row that shows it.
    const QString source = svg ? QStringLiteral("asset:") + QString::fromStdString(image.assetName)
                           : !themed.isNull()
                               ? QStringLiteral("theme:") + QIcon::themeName() + '/' + themed.name()
                               : QStringLiteral("bitmap:") + QString::number(bitmap->cacheKey());
    return QIcon(
        new ImageIconEngine(source, std::move(svg), std::move(themed), std::move(bitmap), natural, tint));
}

QIcon iconForImage(const ImageRef& image) {
    return iconForImage(image, QGuiApplication::palette());
}

QPixmap pixmapForImage(const ImageRef& image, QSize size, const QPalette& palette) {
    QIcon icon = iconForImage(image, palette);
    if (icon.isNull()) return {};
    if (size.isEmpty()) size = pointSize(image);
    if (size.isEmpty()) size = icon.availableSizes().value(0);
    return icon.pixmap(size);
}

}  // namespace corvane
