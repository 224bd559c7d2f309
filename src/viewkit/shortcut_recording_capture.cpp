/*
 * While the observed recording flag is true, it filters every event in the application. It
 * swallows shortcut overrides so key chords reach the recorder rather than firing shortcuts, and
 * it asks to stop recording when a window or the application is deactivated. The destructor
 * unsubscribes and then removes the filter.
 */
#include "viewkit/shortcut_recording_capture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvane {

ShortcutRecordingCapture::ShortcutRecordingCapture(Published<bool>& isRecording, std::function<void()> stop)
    : isRecording_(isRecording), stop_(std::move(stop)) {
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

bool ShortcutRecordingCapture::eventFilter(QObject* watched, QEvent* event) {
    // Accepting and consuming the override keeps the chord from being handled as a shortcut
    // anywhere in the application.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const bool windowLeft = event->type() == QEvent::WindowDeactivate && watched->isWidgetType() &&
                            static_cast<QWidget*>(watched)->isWindow();
    if (stop_ && (windowLeft || event->type() == QEvent::ApplicationDeactivate)) {
        // After the event: stopping removes this filter.
        QTimer::singleShot(0, this, [this] {
            if (capturing_ && stop_) stop_();
        });
    }
    // Every other event passes through unchanged.
    return false;
}

}  // namespace corvane
