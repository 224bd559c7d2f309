// The falling confetti behind a celebration: a new frame 15 times a second while the view is visible and
// none otherwise (the pieces fall 4 to 8 pixels a frame). At the display's pace, 60 frames a second, the
// cost every frame has whatever it draws (the toolkit's repaint pass, the copy to the screen, the wake-up)
// took a shown celebration above 3 % of a core on a busy machine; at 15 it stays near 1.5 %. Every
// frame derives the pieces from the clock. A frame repaints only the places the pieces leave and enter, never
// the whole window, and copies each piece from a small picture made once (a piece keeps its size, colour and
// column for good; only its height changes), so a frame costs a few dozen small copies. Each copy is
// clipped to its own rectangle, and the places repainted are rounded out to rows: a clip of hundreds of
// slivers cost the toolkit more than the pixels it spared.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "achievements/achievement_confetti.h"

namespace corvane {

class AchievementConfettiView : public QWidget {
  public:
    static constexpr int kFrameMilliseconds = 66;
    // The height of the rows that a frame's repainted places are rounded out to.
    static constexpr int kDirtyRowStep = 16;

    explicit AchievementConfettiView(QWidget* parent = nullptr);

    // The palette of the pieces; the celebration palette by default. An empty palette draws nothing.
    std::vector<QColor> colors;
    // Seconds since 1 January 2001; the wall clock unless a test sets another.
    std::function<double()> clock;

    bool isAnimating() const { return timer_.isActive(); }
    // Moves to the clock's present and schedules the repaint of what changed: the places the pieces
    // occupied in the previous frame and occupy now. Answers that region (what each tick does).
    QRegion advanceFrame();
    // The time the pieces are drawn at.
    double frameSeconds() const { return frameSeconds_; }
    // Draws one frame of `size` at `seconds` as paths (the reference the pictures are made from).
    static void paintFrame(QPainter& painter, QSizeF size, double seconds, const std::vector<QColor>& colors);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Sprite {
        QImage image;
        QPoint offset;  // from the piece's rounded position to the picture's corner
    };
    // Where each piece is drawn at `seconds`: its picture's rectangle.
    std::size_t placePieces(double seconds, std::array<QRect, kConfettiPieceCount>& out);
    void makeSprites();

    QTimer timer_;
    double frameSeconds_ = 0;
    std::array<QRect, kConfettiPieceCount> shown_{};
    std::size_t shownCount_ = 0;
    std::vector<Sprite> sprites_;
    QSize spritesSize_;
    std::vector<QColor> spritesColors_;
    qreal spritesRatio_ = 0;
};

}  // namespace corvane
