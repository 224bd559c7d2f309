// Restyles whatever window hosts an achievement view, each time the view enters a window: frameless
// content with a translucent background and corners of radius 20 (a window mask when no compositor
// runs), movable by dragging its background, and no control focused at first. The styling is queued on
// the main loop and skipped when the window is gone by then.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace corvane {

class AchievementWindowStyleConfigurator : public QObject {
  public:
    static constexpr int kCornerRadius = 20;

    // The plain widget whose entering a window starts the styling; a zero-size child of `view`.
    class WindowConfiguringView : public QWidget {
      public:
        explicit WindowConfiguringView(QWidget* parent);
    };

    explicit AchievementWindowStyleConfigurator(QWidget* view);

    // How many times a window was styled (for tests).
    int styledCount() const { return styledCount_; }

    // Styles `window` now: what the queued step does.
    static void styleWindow(QWidget* window, QWidget* focusTarget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void windowEntered();

    QWidget* view_;
    WindowConfiguringView* probe_;
    QPointer<QWidget> lastWindow_;
    int styledCount_ = 0;
};

}  // namespace corvane
