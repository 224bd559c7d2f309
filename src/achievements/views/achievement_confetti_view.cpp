#include "achievements/views/achievement_confetti_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "achievements/achievement_appearance.h"
#include "achievements/views/achievement_view_support.h"
#include "base/dates.h"

namespace corvane {

namespace {

QColor pieceColor(const std::vector<QColor>& colors, std::size_t index) {
    QColor color = colors[index];
    color.setAlphaF(static_cast<float>(color.alphaF() * kConfettiOpacity));
    return color;
}

// The rounded piece at (`x`, `y`) in the painter's coordinates.
void drawPiece(QPainter& painter, double x, double y, const ConfettiPiece& piece, const QColor& color) {
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(x, y, piece.width, piece.height), kConfettiCornerRadius,
                            kConfettiCornerRadius);
}

// The first line of the row of kDirtyRowStep lines that holds line `y` (pieces start above the view).
int rowStart(int y) {
    const int step = AchievementConfettiView::kDirtyRowStep;
    return (y >= 0 ? y / step : (y - step + 1) / step) * step;
}

}  // namespace

AchievementConfettiView::AchievementConfettiView(QWidget* parent) : QWidget(parent) {
    for (const auto& color : confettiPalette()) colors.push_back(toQColor(color));
    clock = [] { return Date::systemNow().secondsSinceReferenceDate(); };
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { advanceFrame(); });
}

void AchievementConfettiView::paintFrame(QPainter& painter, QSizeF size, double seconds,
                                         const std::vector<QColor>& colors) {
    std::array<ConfettiPiece, kConfettiPieceCount> pieces;
    const std::size_t count = confettiPieces(size.width(), size.height(), seconds, colors.size(), pieces);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < count; ++i)
        drawPiece(painter, pieces[i].x, pieces[i].y, pieces[i], pieceColor(colors, pieces[i].colorIndex));
}

void AchievementConfettiView::makeSprites() {
    const qreal ratio = devicePixelRatioF();
    if (spritesSize_ == size() && spritesColors_ == colors && spritesRatio_ == ratio) return;
    spritesSize_ = size();
    spritesColors_ = colors;
    spritesRatio_ = ratio;
    sprites_.clear();
    // A piece's size, colour and column do not change with the time; only its height does.
    std::array<ConfettiPiece, kConfettiPieceCount> pieces;
    const std::size_t count = confettiPieces(width(), height(), 0.0, colors.size(), pieces);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& piece = pieces[i];
        // The column's fraction of a pixel is kept in the picture; the height is rounded when drawn.
        const double left = std::floor(piece.x);
        const QSize pixels(int(std::ceil(piece.x - left + piece.width)) + 2,
                           int(std::ceil(piece.height)) + 2);
        Sprite sprite{QImage(pixels * ratio, QImage::Format_ARGB32_Premultiplied), QPoint(-1, -1)};
        sprite.image.setDevicePixelRatio(ratio);
        sprite.image.fill(Qt::transparent);
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        drawPiece(painter, piece.x - left + 1, 1, piece, pieceColor(colors, piece.colorIndex));
        sprites_.push_back(std::move(sprite));
    }
}

std::size_t AchievementConfettiView::placePieces(double seconds,
                                                 std::array<QRect, kConfettiPieceCount>& out) {
    makeSprites();
    std::array<ConfettiPiece, kConfettiPieceCount> pieces;
    const std::size_t count = confettiPieces(width(), height(), seconds, colors.size(), pieces);
    for (std::size_t i = 0; i < count && i < sprites_.size(); ++i) {
        const QPoint corner(int(std::floor(pieces[i].x)), int(std::lround(pieces[i].y)));
        out[i] = QRect(corner + sprites_[i].offset, sprites_[i].image.deviceIndependentSize().toSize());
    }
    return std::min(count, sprites_.size());
}

QRegion AchievementConfettiView::advanceFrame() {
    frameSeconds_ = clock ? clock() : 0.0;
    std::array<QRect, kConfettiPieceCount> now;
    const std::size_t count = placePieces(frameSeconds_, now);
    // A piece moves a few pixels a frame: where it was and where it is make one rectangle.
    QRegion dirty;
    for (std::size_t i = 0; i < std::max(count, shownCount_); ++i) {
        QRect changed = i < count ? now[i] : QRect();
        if (i < shownCount_) changed |= shown_[i];
        // Its top and bottom on rows of a few pixels: the places of all the pieces then share few
        // edges, so the frame's region stays a few dozen rectangles instead of hundreds of slivers,
        // each of which the toolkit clips and sends on its own.
        changed.setTop(rowStart(changed.top()));
        changed.setBottom(rowStart(changed.bottom()) + kDirtyRowStep - 1);
        dirty += changed & rect();
    }
    shown_ = now;
    shownCount_ = count;
    update(dirty);
    return dirty;
}

void AchievementConfettiView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion& region = event->region();
    // Each piece clipped to its own place: under the frame's clip of a few hundred rectangles, the
    // painter would otherwise lay out that whole clip line by line (megabytes) for every piece.
    for (std::size_t i = 0; i < shownCount_; ++i)
        if (region.intersects(shown_[i])) {
            painter.setClipRect(shown_[i]);
            painter.drawImage(shown_[i].topLeft(), sprites_[i].image);
        }
}

void AchievementConfettiView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first frame is the present, already spread over the whole height.
    frameSeconds_ = clock ? clock() : 0.0;
    shownCount_ = placePieces(frameSeconds_, shown_);
    timer_.start();
}

void AchievementConfettiView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void AchievementConfettiView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    shownCount_ = placePieces(frameSeconds_, shown_);
}

}  // namespace corvane
