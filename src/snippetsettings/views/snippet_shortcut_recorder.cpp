#include "snippetsettings/views/snippet_shortcut_recorder.h"

namespace corvane {

SnippetShortcutRecorder::SnippetShortcutRecorder(EventMonitors& monitors, Application& application)
    // The snippet page takes every combination the recorder forms: Shift alone counts as a modifier.
    : recorder_(std::make_unique<ShortcutRecorder>(monitors, application)),
      capture_(std::make_unique<ShortcutRecordingCapture>(recorder_->isRecording,
                                                          [this] { recorder_->stop(); })) {}

SnippetShortcutRecorder::~SnippetShortcutRecorder() {
    recorder_->stop();
    // The capture watches the recorder, so it goes first.
    capture_.reset();
}

void SnippetShortcutRecorder::start(Handler handler) {
    recorder_->start([handler = std::move(handler)](const std::optional<SnippetShortcut>& shortcut) {
        if (handler) handler(shortcut);
    });
}

ShortcutRecording::ObserverId SnippetShortcutRecorder::observeRecording(std::function<void(bool)> observer) {
    return recorder_->isRecording.observe(std::move(observer));
}

}  // namespace corvane
