// A shortcut recorder that never records, for the snippet pages the benchmarks show.
#pragma once

#include <functional>

#include "snippetsettings/shortcut_recording.h"

namespace corvane::bench {

class IdleRecorder : public ShortcutRecording {
  public:
    bool isRecording() const override { return false; }
    void start(Handler) override {}
    void stop() override {}
    ObserverId observeRecording(std::function<void(bool)>) override { return 0; }
    void removeRecordingObserver(ObserverId) override {}
};

}  // namespace corvane::bench
