#include "achievements/views/achievement_confetti_view.h"

#include <QPainter>
#include <QPainterPath>

#include "achievements/achievement_appearance.h"
#include "achievements/achievement_confetti.h"
#include "achievements/views/achievement_view_support.h"
#include "base/dates.h"

namespace corvane {

AchievementConfettiView::AchievementConfettiView(QWidget* parent) : QWidget(parent) {
    for (const auto& color : confettiPalette()) colors.push_back(toQColor(color));
    clock = [] { return Date::systemNow().secondsSinceReferenceDate(); };
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

void AchievementConfettiView::paintFrame(QPainter& painter, QSizeF size, double seconds,
                                         const std::vector<QColor>& colors) {
    std::array<ConfettiPiece, kConfettiPieceCount> pieces;
    const std::size_t count = confettiPieces(size.width(), size.height(), seconds, colors.size(), pieces);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& piece = pieces[i];
        QColor color = colors[piece.colorIndex];
        color.setAlphaF(static_cast<float>(color.alphaF() * kConfettiOpacity));
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(piece.x, piece.y, piece.width, piece.height), kConfettiCornerRadius,
                                kConfettiCornerRadius);
    }
}

void AchievementConfettiView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter, size(), clock ? clock() : 0.0, colors);
}

void AchievementConfettiView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void AchievementConfettiView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace corvane
