/*
 * Shared drawing helpers for the achievement views: font and plain-label builders, colour
 * conversions, symbol tinting, badge rendering with a blend towards grey, and a paint cache. The
 * cache is an event filter owned by the widget it watches. When the widget's look no longer
 * matches the stored picture, the cache lets the widget paint normally and queues a refresh that
 * renders the widget into an image; later paints copy from that image. badgePng builds on
 * renderBadge at full saturation, so a missing asset gives a null image and then empty bytes.
 */
#include "achievements/views/achievement_view_support.h"

#include <QBuffer>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "viewkit/qt_image.h"

namespace corvane {

QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel* plainLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    return label;
}

namespace {

class PaintCache : public QObject {
  public:
    PaintCache(QWidget* widget, std::function<QString()> key)
        : QObject(widget), widget_(widget), key_(std::move(key)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // drawing_ is true only while refresh renders the widget, so that render's own paint
        // events pass through and the widget draws its real content into the picture, not the old
        // copy.
        if (event->type() != QEvent::Paint || drawing_) return false;
        if (!isCurrent()) {
            // The widget paints itself this time; the picture is made after this paint, outside it
            // (a widget cannot be drawn again while it paints).
            picture_ = QImage();
            // One refresh is queued however many stale paints arrive before the next turn.
            if (!refreshQueued_) {
                refreshQueued_ = true;
                QTimer::singleShot(0, this, [this] { refresh(); });
            }
            return false;
        }
        // The picture holds device pixels. At ratio 2, a dirty part at (10,4) sized 20×8 is read
        // from the source at (20,8) sized 40×16 and drawn into the logical 20×8 rect.
        const qreal ratio = picture_.devicePixelRatio();
        QPainter painter(widget_);
        // Each part clipped to itself: see the celebration's background, drawn the same way.
        for (const QRect& part : static_cast<QPaintEvent*>(event)->region()) {
            painter.setClipRect(part);
            painter.drawImage(QRectF(part), picture_,
                              QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        }
        // Returning true consumes the paint event, so the widget's own paintEvent is skipped.
        return true;
    }

  private:
    // Everything the stored picture depends on: if any field differs from look_, including the
    // caller's key string, the picture is stale.
    struct Look {
        QString key;
        qint64 palette = 0;
        QString font;
        QSize size;
        qreal ratio = 0;
        bool operator==(const Look&) const = default;
    };

    Look look() const {
        return {key_ ? key_() : QString(), widget_->palette().cacheKey(), widget_->font().key(),
                widget_->size(), widget_->devicePixelRatioF()};
    }

    // A null picture always counts as stale, which covers the first paint and the paint after a
    // stale one cleared it.
    bool isCurrent() const { return !picture_.isNull() && look() == look_; }

    void refresh() {
        refreshQueued_ = false;
        // An empty widget leaves picture_ null, so its next paint falls through again and queues
        // another attempt.
        if (widget_->size().isEmpty()) return;
        look_ = look();
        // Sized in device pixels (100×40 at ratio 1.5 gives 150×60); the ratio set next lets the
        // painter work in logical coordinates. The transparent fill keeps areas the widget leaves
        // unpainted see-through.
        picture_ = QImage(widget_->size() * look_.ratio, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(look_.ratio);
        picture_.fill(Qt::transparent);
        drawing_ = true;
        widget_->render(&picture_, QPoint(), QRegion(widget_->rect()), QWidget::RenderFlags());
        drawing_ = false;
    }

    QWidget* widget_;
    std::function<QString()> key_;
    QImage picture_;
    Look look_;
    bool drawing_ = false;
    bool refreshQueued_ = false;
};

}  // namespace

void paintFromCache(QWidget* widget, std::function<QString()> key) {
    // The cache is parented to the widget, so Qt deletes it together with the widget.
    widget->installEventFilter(new PaintCache(widget, std::move(key)));
}

QColor toQColor(AchievementColor color, double opacity) {
    QColor c(color.red, color.green, color.blue);
    // Opacity outside 0..1 is clamped, so 1.4 becomes fully opaque.
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QColor secondaryTextColor(const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.62f);
    return c;
}

QColor tertiaryTextColor(const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.42f);
    return c;
}

QPixmap tintedSymbol(const std::string& symbol, int points, const QColor& color, qreal devicePixelRatio) {
    QPalette palette;
    // The colour reaches iconForImage only through the Active Text role of an otherwise default
    // palette.
    palette.setColor(QPalette::Active, QPalette::Text, color);
    const ImageRef image{symbol, nullptr, true, double(points), double(points)};
    const QIcon icon = iconForImage(image, palette);
    if (icon.isNull()) return {};
    return icon.pixmap(QSize(points, points), devicePixelRatio);
}

QImage renderBadge(const std::string& assetName, QSize size, double saturation, qreal devicePixelRatio) {
    const ImageRef image{assetName, nullptr, false, double(size.width()), double(size.height())};
    const QIcon icon = iconForImage(image);
    // Checked after the lookup, so an empty size yields a null image even when the asset exists.
    if (icon.isNull() || size.isEmpty()) return {};
    QImage out =
        icon.pixmap(size, devicePixelRatio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    saturation = std::clamp(saturation, 0.0, 1.0);
    // Saturation of exactly 1 skips the pixel loop.
    if (saturation < 1.0) {
        // A blend towards the pixel's own grey: the look of a badge not yet earned.
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = line[x];
                // Luma weights in thousandths. Pure red (255,0,0) gives grey 76. At saturation
                // 0.5, red becomes int(76+179·0.5+0.5)=166, and green and blue become
                // int(76−76·0.5+0.5)=38. Each result lies between the channel and its grey, both
                // at most alpha, so the premultiplied pixel stays valid.
                const int grey = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
                auto mix = [&](int c) {
                    return std::clamp(int(grey + (c - grey) * saturation + 0.5), 0, 255);
                };
                line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
            }
        }
    }
    return out;
}

QByteArray badgePng(const std::string& assetName, int pixels) {
    // Always rendered at full saturation, so the shared badge has the earned look whatever the
    // view shows.
    const QImage image = renderBadge(assetName, QSize(pixels, pixels), 1.0);
    if (image.isNull()) return {};
    QByteArray bytes;
    // QBuffer writes the encoded PNG straight into bytes.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace corvane
