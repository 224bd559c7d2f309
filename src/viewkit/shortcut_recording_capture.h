// While a shortcut recorder records, no shortcut of any window may fire: Qt asks the focus widget
// whether it takes a chord (a shortcut override) before a window shortcut such as Ctrl+W runs, and the
// key press itself only follows when it does. This claims every chord for the duration, so the press
// reaches the recorder's key-down monitor, which swallows it. It watches the recorder's recording
// state and must not outlive it.
#pragma once

#include <QObject>

#include "base/published.h"

namespace corvane {

class ShortcutRecordingCapture : public QObject {
  public:
    explicit ShortcutRecordingCapture(Published<bool>& isRecording);
    ~ShortcutRecordingCapture() override;
    bool isCapturing() const { return capturing_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setCapturing(bool on);

    Published<bool>& isRecording_;
    Published<bool>::ObserverId observer_;
    bool capturing_ = false;
};

}  // namespace corvane
