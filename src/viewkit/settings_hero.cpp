/*
 * Builds the hero card at the top of a settings page: an artwork view stacked over a title and a
 * subtitle, centred in a fixed-height band. The artwork view asks settingsHeroArtwork what to draw
 * (a monospace text face, an asset image or a symbol) and repaints when the followed icon set
 * changes. Title and subtitle are FittingText widgets that shrink their font until the text fits
 * their width and line count.
 */
#include "viewkit/settings_hero.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "viewkit/qt_image.h"

namespace corvane {
namespace {

// Plain text drawn on at most `maxLines` lines, its font shrunk step by step (down to `minimumScale`)
// until it fits the width; what still does not fit is elided.
class FittingText : public QWidget {
  public:
    FittingText(QString text, QFont font, int maxLines, double minimumScale, bool secondary, QWidget* parent)
        : QWidget(parent),
          text_(std::move(text)),
          font_(std::move(font)),
          maxLines_(maxLines),
          minimumScale_(minimumScale),
          secondary_(secondary) {
        setAccessibleName(text_);
    }

    const QString& text() const { return text_; }
    // The height of its lines at the full size.
    int naturalHeight() const { return int(std::ceil(QFontMetricsF(font_).lineSpacing() * maxLines_)); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QFont font = fittedFont();
        QPainter painter(this);
        painter.setFont(font);
        QColor colour = palette().color(QPalette::WindowText);
        // Secondary text, the subtitle, takes the palette's placeholder colour.
        if (secondary_) colour = palette().color(QPalette::PlaceholderText);
        painter.setPen(colour);
        QFontMetricsF metrics(font);
        if (maxLines_ == 1) {
            // A single line is elided at the right when even the smallest size overflows.
            painter.drawText(rect(), Qt::AlignCenter, metrics.elidedText(text_, Qt::ElideRight, width()));
            return;
        }
        // Wrapped text is not elided; the fitted font keeps it within maxLines_ lines unless the
        // minimum scale is reached.
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
    }

  private:
    bool fits(const QFont& font) const {
        QFontMetricsF metrics(font);
        if (maxLines_ == 1) return metrics.horizontalAdvance(text_) <= width();
        QRectF bounds = metrics.boundingRect(QRectF(0, 0, width(), 1e6), Qt::TextWordWrap, text_);
        // Fits when the wrapped height is at most maxLines_ line spacings, with half a pixel of
        // slack for rounding.
        return bounds.height() <= metrics.lineSpacing() * maxLines_ + 0.5;
    }
    QFont fittedFont() const {
        QFont font = font_;
        // A font set in points has no pixel size (pixelSize returns -1), so the resolved size from
        // QFontInfo is the start.
        const double full = font_.pixelSize() > 0 ? font_.pixelSize() : QFontInfo(font_).pixelSize();
        // Tries sizes in steps of 2%, each floored: full 28 with minimum 0.8 tries 28, 27, 26, 26,
        // 25, … down to 22. The 1e-9 slack keeps the last step despite floating-point drift.
        for (double scale = 1.0; scale >= minimumScale_ - 1e-9; scale -= 0.02) {
            font.setPixelSize(std::max(1, int(std::floor(full * scale))));
            if (fits(font)) return font;
        }
        // Nothing fitted: the minimum size is used, and a single line then elides.
        font.setPixelSize(std::max(1, int(std::floor(full * minimumScale_))));
        return font;
    }

    QString text_;
    QFont font_;
    int maxLines_;
    double minimumScale_;
    bool secondary_;
};

QFont textFaceFont(double pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(std::max(1, int(std::round(pixelSize))));
    return font;
}

}  // namespace

SettingsHeroIconArtworkView::SettingsHeroIconArtworkView(SettingsPageKind icon, HeroIconSetOption iconSet,
                                                         double width, double height,
                                                         const AssetCatalog* assets, QWidget* parent)
    : QWidget(parent), icon_(icon), iconSet_(iconSet), assets_(assets) {
    setFixedSize(int(std::round(width)), int(std::round(height)));
    // Mouse events pass through to the card beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsHeroIconArtworkView::setIconSet(HeroIconSetOption iconSet) {
    iconSet_ = iconSet;
    update();
}

SettingsHeroArtwork SettingsHeroIconArtworkView::artwork() const {
    return settingsHeroArtwork(icon_, iconSet_, width(), height(), assets_);
}

double SettingsHeroIconArtworkView::fittedTextFaceSize() const {
    const QString face = QString::fromUtf8(textFace(icon_).data(), qsizetype(textFace(icon_).size()));
    // Shrinks by half a pixel until the face fits the view's width, stopping at the minimum scale;
    // if no size fits, the minimum is used and the text may overflow.
    for (double size = kHeroTextFaceSize; size >= kHeroTextFaceSize * kHeroTextFaceMinimumScale;
         size -= 0.5) {
        if (QFontMetricsF(textFaceFont(size)).horizontalAdvance(face) <= width()) return size;
    }
    return kHeroTextFaceSize * kHeroTextFaceMinimumScale;
}

void SettingsHeroIconArtworkView::paintEvent(QPaintEvent*) {
    const SettingsHeroArtwork drawn = artwork();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, width(), height());
    switch (drawn.kind) {
        case SettingsHeroArtwork::Kind::textFace: {
            painter.setFont(textFaceFont(fittedTextFaceSize()));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(frame, Qt::AlignCenter, QString::fromStdString(drawn.text));
            return;
        }
        case SettingsHeroArtwork::Kind::asset: {
            // An asset is centred horizontally and top-aligned in a box of the artwork's frame
            // size.
            const QRectF box((width() - drawn.frameWidth) / 2, 0, drawn.frameWidth, drawn.frameHeight);
            QIcon image = iconForImage(ImageRef{drawn.text, nullptr, false, 0, 0}, palette());
            image.paint(&painter, box.toAlignedRect(), Qt::AlignCenter);
            return;
        }
        case SettingsHeroArtwork::Kind::symbol: {
            const double side = drawn.fontSize;
            // A symbol is a square fontSize on a side, centred both ways; its pixmap is rendered
            // at the side rounded up, so it is drawn without upscaling.
            const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
            const QSize pixels(int(std::ceil(side)), int(std::ceil(side)));
            QPixmap symbol =
                pixmapForImage(ImageRef{drawn.text, nullptr, true, side, side}, pixels, palette());
            if (!symbol.isNull()) painter.drawPixmap(box, symbol, QRectF(symbol.rect()));
            return;
        }
    }
}

SettingsHeroCardView::SettingsHeroCardView(const SettingsPageContext& context, SettingsPageKind icon,
                                           const std::string& title, const std::string& subtitle,
                                           QWidget* parent)
    : QWidget(parent),
      artwork_(new SettingsHeroIconArtworkView(icon, context.heroIconSet, 140, 64, context.assets, this)) {
    // Fixed height, the band plus padding above and below; the width follows the layout.
    setFixedHeight(kBandHeight + 2 * kVerticalPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont titleFont = font();
    titleFont.setPixelSize(28);
    titleFont.setWeight(QFont::Bold);
    title_ = new FittingText(QString::fromStdString(title), titleFont, 1, 0.8, false, this);
    subtitle_ = new FittingText(QString::fromStdString(subtitle), font(), 2, 0.9, true, this);
    // The subscription returns the call that ends it, kept for the destructor; the callback
    // captures this, so it must end before the card goes.
    if (context.followHeroIconSet)
        unfollowHeroIconSet_ =
            context.followHeroIconSet([this](HeroIconSetOption iconSet) { artwork_->setIconSet(iconSet); });
    layOut();
}

SettingsHeroCardView::~SettingsHeroCardView() {
    // Ends the icon-set subscription, so the callback no longer reaches this card.
    if (unfollowHeroIconSet_) unfollowHeroIconSet_();
}

QString SettingsHeroCardView::title() const {
    return static_cast<FittingText*>(title_)->text();
}

QString SettingsHeroCardView::subtitle() const {
    return static_cast<FittingText*>(subtitle_)->text();
}

QRect SettingsHeroCardView::band() const {
    // The band spans the width minus the horizontal padding on each side, never negative, at a
    // fixed height.
    return QRect(kHorizontalPadding, kVerticalPadding, std::max(0, width() - 2 * kHorizontalPadding),
                 kBandHeight);
}

void SettingsHeroCardView::resizeEvent(QResizeEvent*) {
    layOut();
}

void SettingsHeroCardView::layOut() {
    // The stack is centred in the band; when it is taller than the band it reaches evenly into the
    // padding above and below.
    const QRect area = band();
    const int titleHeight = static_cast<FittingText*>(title_)->naturalHeight();
    const int subtitleHeight = static_cast<FittingText*>(subtitle_)->naturalHeight();
    // Artwork, title and subtitle are stacked with 8 pixels between each.
    const int total = artwork_->height() + 8 + titleHeight + 8 + subtitleHeight;
    // A band 100 high with a 160-high stack gives top = band top − 30, reaching 30 pixels into
    // each padding.
    int top = area.top() + (area.height() - total) / 2;
    artwork_->move(area.left() + (area.width() - artwork_->width()) / 2, top);
    top += artwork_->height() + 8;
    // Title and subtitle take the band's full width, each at its full-size line height, so the
    // fitting shrinks the font rather than growing the widget.
    title_->setGeometry(area.left(), top, area.width(), titleHeight);
    top += titleHeight + 8;
    subtitle_->setGeometry(area.left(), top, area.width(), subtitleHeight);
}

QWidget* makeSettingsHeroCard(const SettingsPageContext& context, SettingsPageKind icon,
                              const std::string& title, const std::string& subtitle, QWidget* parent) {
    return new SettingsHeroCardView(context, icon, title, subtitle, parent);
}

}  // namespace corvane
