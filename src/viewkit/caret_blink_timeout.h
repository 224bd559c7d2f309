// The text caret stops blinking once nothing was typed or clicked for a while, as it does in the
// desktop's other toolkits: a blinking caret repaints twice a second, so a menu left open with its search
// field focused would wake the process (and the X server) for as long as it stays open. The caret stays
// shown, steady; the next key, click or focus change sets it blinking again.
#pragma once

#include <QObject>
#include <QTimer>

class QEvent;

namespace corvane {

class CaretBlinkTimeout : public QObject {
  public:
    // Watches every event of the application (a filter on it); `quietMs` without input stops the blink.
    explicit CaretBlinkTimeout(int quietMs = kDefaultQuietMs, QObject* parent = nullptr);
    ~CaretBlinkTimeout() override;
    CaretBlinkTimeout(const CaretBlinkTimeout&) = delete;
    CaretBlinkTimeout& operator=(const CaretBlinkTimeout&) = delete;

    // Ten seconds, the blink time-out of the desktop's GTK applications.
    static constexpr int kDefaultQuietMs = 10000;

    bool isBlinking() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void resume();

    int flashTime_;  // the desktop's caret flash time, put back whenever input resumes the blink
    QTimer quiet_;
};

}  // namespace corvane
