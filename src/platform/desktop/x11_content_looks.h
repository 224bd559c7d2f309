// The looks at the clipboard's content that find a copy its owner took without claiming the selection
// again: after a copy chord or a button let go in the owner's windows, a few looks follow (see
// ContentProbeSchedule), on a thread of their own that sleeps while none is due. Before any look, that
// thread reads the content once as the start's baseline, so that a copy taken by an application that
// owned the clipboard before this process started is told apart from what it held then.
//
// Lock rules: the schedule, the mark and the stop are guarded by this class's own lock, which is never
// held while the look or the baseline runs, so those may take the pasteboard's locks and wait for owners.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/copy_chord_probe.h"

namespace corvane {

class X11ContentLooks {
  public:
    // What the pasteboard knew when the input came: its count and the owner changes taken by then.
    struct Mark {
        std::int64_t changeCount = 0;
        std::uint64_t ownerNotices = 0;
    };
    // `look` runs on the looks' thread for each look due; true ends the looks of that input (a copy was
    // found, or a look cannot find one). `baseline` runs there once, before any look.
    X11ContentLooks(std::function<bool(const Mark&)> look, std::function<void()> baseline);
    ~X11ContentLooks();  // stops
    X11ContentLooks(const X11ContentLooks&) = delete;
    X11ContentLooks& operator=(const X11ContentLooks&) = delete;

    // Starts the thread (reading the baseline first) unless it runs; stop() joins it, after a look or the
    // baseline under way, and forgets the looks due.
    void start();
    void stop();
    // From any thread: input that may have made a copy came; the looks start again from now.
    void copyInputCame(Mark mark);

  private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::function<bool(const Mark&)> look_;
    std::function<void()> baseline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    ContentProbeSchedule schedule_;
    Mark mark_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace corvane
