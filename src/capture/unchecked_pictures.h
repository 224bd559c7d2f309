// The pictures a quit kept as they were read, their chunks whole but never decoded
// (RecentClipboardEntry::imageUnchecked): the next start checks each on the picture queue, off the main
// thread. One that decodes loses its mark; one that does not is dropped from the history, with a notice.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "base/liveness.h"
#include "base/uuid.h"
#include "clips/clip_model.h"
#include "platform/main_loop.h"

namespace corvane {

class UncheckedPictures {
  public:
    struct Hooks {
        // The clip's picture decodes: its mark goes.
        std::function<void(const Uuid& id)> decodes;
        // It does not: the clip goes.
        std::function<void(const Uuid& id)> doesNotDecode;
    };

    UncheckedPictures(MainLoop& loop, SerialQueue& queue, Hooks hooks);
    // A check still running gives up (the mark stays, for the next start), and none still queued runs.
    ~UncheckedPictures();
    UncheckedPictures(const UncheckedPictures&) = delete;
    UncheckedPictures& operator=(const UncheckedPictures&) = delete;

    // Checks the pictures of the marked clips among `clips`, one after the other on the queue; each
    // answer comes back on the main loop.
    void checkMarked(const std::vector<RecentClipboardEntry>& clips);

  private:
    MainLoop& loop_;
    SerialQueue& queue_;
    Hooks hooks_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    Liveness liveness_;
};

}  // namespace corvane
