// While a recorder records, no shortcut of any window may fire: Qt asks the focus widget whether it
// takes a chord (a shortcut override) before a window shortcut such as Ctrl+W runs, and the key press
// itself only follows when it does. This claims every chord for the duration, so the press reaches the
// recorder's key-down monitor, which swallows it. It must not outlive the recorder it watches.
#pragma once

#include <QObject>

#include "settings/shortcut_recorder.h"

namespace corvane {

class ShortcutRecordingCapture : public QObject {
  public:
    explicit ShortcutRecordingCapture(ShortcutRecorder& recorder);
    ~ShortcutRecordingCapture() override;
    bool isCapturing() const { return capturing_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setCapturing(bool on);

    ShortcutRecorder& recorder_;
    Published<bool>::ObserverId observer_;
    bool capturing_ = false;
};

}  // namespace corvane
