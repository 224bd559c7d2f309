#include "viewkit/qt_image.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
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
    ImageIconEngine(std::shared_ptr<QSvgRenderer> svg, QIcon themed, std::shared_ptr<const QImage> bitmap,
                    QSize natural, std::optional<TintColors> tint)
        : svg_(std::move(svg)),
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
        return QPixmap::fromImage(render(actualSize(size, mode, state), mode));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm = QPixmap::fromImage(render(actualSize(size, mode, state) * scale, mode));
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QImage image = render(rect.size() * dpr, mode);
        image.setDevicePixelRatio(dpr);
        painter->drawImage(rect, image);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {natural_}; }
    bool isNull() override { return natural_.isEmpty(); }
    QString key() const override { return QStringLiteral("corvane-image"); }
    QIconEngine* clone() const override { return new ImageIconEngine(*this); }

  private:
    ImageIconEngine(const ImageIconEngine&) = default;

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
            const QColor colour = mode == QIcon::Disabled                              ? tint_->disabled
                                  : (mode == QIcon::Active || mode == QIcon::Selected) ? tint_->highlighted
                                                                                       : tint_->normal;
            painter.fillRect(image.rect(), colour);
        }
        return image;
    }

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
    return QIcon(new ImageIconEngine(std::move(svg), std::move(themed), std::move(bitmap), natural, tint));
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
