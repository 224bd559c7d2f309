// While a shortcut recorder records, no shortcut of any window may fire: Qt asks the focus widget
// whether it takes a chord (a shortcut override) before a window shortcut such as Ctrl+W runs, and the
// key press itself only follows when it does. This claims every chord for the duration, so the press
// reaches the recorder's key-down monitor, which swallows it. It watches the recorder's recording
// state and must not outlive it. Given `stop`, it also ends the recording when the window that recorded
// loses the focus (another window or application is clicked): the recording pauses every global hot
// key, and it must not go on holding them for keys meant for somewhere else.
#pragma once

#include <QObject>
#include <functional>

#include "base/published.h"

namespace corvane {

class ShortcutRecordingCapture : public QObject {
  public:
    explicit ShortcutRecordingCapture(Published<bool>& isRecording, std::function<void()> stop = {});
    ~ShortcutRecordingCapture() override;
    bool isCapturing() const { return capturing_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setCapturing(bool on);

    Published<bool>& isRecording_;
    std::function<void()> stop_;
    Published<bool>::ObserverId observer_;
    bool capturing_ = false;
};

}  // namespace corvane
