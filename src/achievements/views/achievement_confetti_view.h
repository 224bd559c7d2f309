// The falling confetti behind a celebration: redrawn about 60 times a second while the view is visible
// and not at all otherwise. Every frame derives the pieces from the clock; nothing is kept between
// frames. Takes no mouse input.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace corvane {

class AchievementConfettiView : public QWidget {
  public:
    static constexpr int kFrameMilliseconds = 16;

    explicit AchievementConfettiView(QWidget* parent = nullptr);

    // The palette of the pieces; the celebration palette by default. An empty palette draws nothing.
    std::vector<QColor> colors;
    // Seconds since 1 January 2001; the wall clock unless a test sets another.
    std::function<double()> clock;

    bool isAnimating() const { return timer_.isActive(); }
    // Draws one frame of `size` at `seconds` (the benchmark's entry as well).
    static void paintFrame(QPainter& painter, QSizeF size, double seconds, const std::vector<QColor>& colors);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QTimer timer_;
};

}  // namespace corvane
