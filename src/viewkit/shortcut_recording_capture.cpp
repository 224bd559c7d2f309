#include "viewkit/shortcut_recording_capture.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvane {

ShortcutRecordingCapture::ShortcutRecordingCapture(Published<bool>& isRecording) : isRecording_(isRecording) {
    observer_ = isRecording_.observe([this](bool recording) { setCapturing(recording); });
    setCapturing(isRecording_.get());
}

ShortcutRecordingCapture::~ShortcutRecordingCapture() {
    isRecording_.removeObserver(observer_);
    setCapturing(false);
}

void ShortcutRecordingCapture::setCapturing(bool on) {
    if (on == capturing_) return;
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (on)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
    capturing_ = on;
}

bool ShortcutRecordingCapture::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return false;
}

}  // namespace corvane
