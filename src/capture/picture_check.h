// The check of a captured picture: decoding it may take seconds, so it runs on a queue of its own while
// newer copies are read and recorded, and the clip is finished on the main loop once checked. A quit that
// cannot wait for a check keeps the picture as it was read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/liveness.h"
#include "capture/capture_read.h"
#include "platform/main_loop.h"

namespace corvane {

// Checks the picture of a clip read with one left to check: its PNG, or its first other image that
// decodes re-encoded as PNG, becomes `imagePNGData`, the items keep that one image. False when the clip
// is left with neither text nor picture. Touches only its arguments: runs on any thread. A check that
// finds `stop` set gives up, leaving the clip without its picture.
bool checkCapturedPicture(CapturedClip& clip, const std::atomic<bool>* stop = nullptr);
// Keeps the picture of a clip read with one left to check as it was read, for when there is no time to
// check it: its PNG whose chunks are whole and whose size is within the caps, the items keeping that one
// image. A picture that is no such PNG (TIFF, BMP, …) would have to be decoded to be kept: it is left
// out, named in `leftOut` (its type). False when the clip is left with neither text nor picture. A picture
// kept so is marked (`pictureKeptAsRead`), to be checked later. Once `stop` is set, no picture is kept.
bool keepCapturedPictureAsRead(CapturedClip& clip, std::string* leftOut = nullptr,
                               const std::atomic<bool>* stop = nullptr);

// The pictures being checked, one check per change. Lives on the main thread; the checks run on the
// queue it is given.
class PictureChecks {
  public:
    // Finishes the clip of a change once its picture is checked (or kept as read), on the main loop.
    using Finish = std::function<void(std::int64_t changeCount, CaptureOutcome outcome)>;

    PictureChecks(MainLoop& loop, SerialQueue& queue);

    // Checks the picture of the clip read for the change on the queue, then hands the clip to `whenChecked`
    // on the main loop. The same change read twice (a step's read and one made as it happened) is checked
    // once: a change whose picture is in check already is left alone.
    void check(std::int64_t changeCount, CaptureOutcome outcome, Finish whenChecked);
    bool contains(std::int64_t changeCount) const { return checks_.count(changeCount) > 0; }
    // The clip of a change in check as it was read (its picture unchecked); nothing for another change.
    const CapturedClip* clipAsRead(std::int64_t changeCount) const {
        const auto it = checks_.find(changeCount);
        return it == checks_.end() ? nullptr : &it->second.asRead.clip;
    }
    bool empty() const { return checks_.empty(); }
    // For the quit: waits for the queue until `checksEnd`, then finishes every change still in check, oldest
    // first, with its picture as checked, or kept as it was read where its check has not ended (that check
    // gives up at its next step, and a conversion it waits for is left to end alone). Whether a picture can
    // be kept as read is looked at on a thread of its own until `keepEnd` (its chunks are summed, which
    // takes a moment for a big one): the main thread only waits. Answers the pictures that could be kept
    // neither way, for a log line ("the picture of change 7 (public.tiff)"; empty when none).
    std::string finishAll(std::chrono::steady_clock::time_point checksEnd,
                          std::chrono::steady_clock::time_point keepEnd);

  private:
    // One check, shared by the queue and the main thread.
    struct Check;
    struct Entry {
        std::shared_ptr<Check> check;
        // The clip as it was read, for a quit that cannot wait for the check.
        CaptureOutcome asRead;
        Finish whenChecked;
    };
    // Takes the change's entry out, and finishes its clip.
    void finishCheck(std::int64_t changeCount, CaptureOutcome outcome);

    MainLoop& loop_;
    SerialQueue& queue_;
    std::map<std::int64_t, Entry> checks_;
    Liveness liveness_;
};

}  // namespace corvane
