// The snippet page's recorder: the application's shortcut recorder over the local key-down monitor,
// with the capture that keeps every window shortcut and default button from firing while it records.
#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/event_monitors.h"
#include "snippets/shortcut_recorder.h"
#include "snippetsettings/shortcut_recording.h"
#include "viewkit/shortcut_recording_capture.h"

namespace corvane {

class SnippetShortcutRecorder : public ShortcutRecording {
  public:
    SnippetShortcutRecorder(EventMonitors& monitors, Application& application);
    ~SnippetShortcutRecorder() override;

    bool isRecording() const override { return recorder_->isRecording.get(); }
    void start(Handler handler) override;
    void stop() override { recorder_->stop(); }
    ObserverId observeRecording(std::function<void(bool)> observer) override;
    void removeRecordingObserver(ObserverId id) override { recorder_->isRecording.removeObserver(id); }

    ShortcutRecorder& recorder() { return *recorder_; }

  private:
    std::unique_ptr<ShortcutRecorder> recorder_;
    std::unique_ptr<ShortcutRecordingCapture> capture_;
};

}  // namespace corvane
