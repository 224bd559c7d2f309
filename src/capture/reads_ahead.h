// What the capture queue keeps of the reads it made as changes happened, until a step of the capture's
// takes them to the main loop, and the last whole read of a copy. Only the capture queue changes it, one
// block at a time; a quit whose wait for that queue ran out looks at what it keeps from the main thread
// (keptNow), so the kept reads change under a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_read.h"
#include "clips/clip_model.h"
#include "platform/pasteboard.h"

namespace corvane {

// A change read on the capture queue as it happened, and when that was.
struct ReadAhead {
    CaptureOutcome outcome;
    Date seenAt;
};
// Reads handed over, oldest first, by change count.
using ReadsAheadHanded = std::vector<std::pair<std::int64_t, ReadAhead>>;

class ReadsAhead {
  public:
    // Changes read as they happened and not yet taken by the main loop: at most this many are kept, the
    // oldest given up (and logged) first.
    static constexpr std::size_t kKept = 32;

    // `launchChange`: the change found at launch. It is adopted without a read, as it is no copy of this
    // session; its text is still read for whoever asks (isLaunchChange).
    explicit ReadsAhead(std::int64_t launchChange);

    // The watch started at `changeCount`, a later change than the one found at construction (a copy made
    // while the launch went on, the history loading): it is adopted as the launch's, no copy of this
    // session either. It is never read ahead, a read of it kept already (one made for its text alone) is
    // dropped, and its text is read as the launch change's.
    void adoptLaunchChange(std::int64_t changeCount);

    // Whether the change is newer than every change read on the queue, ahead or in a step; it is then
    // taken as read, and not read ahead again.
    bool claim(std::int64_t changeCount);
    // A step read the change itself.
    void noteStepRead(std::int64_t changeCount);
    // Keeps the read of a change for the step that takes it.
    void keep(std::int64_t changeCount, ReadAhead read);
    // Keeps at most kKept, the oldest given up first, each with a log line.
    void capKept();
    const ReadAhead* find(std::int64_t changeCount) const;

    // What a step for one change takes.
    struct Taken {
        // Every read kept up to the change, oldest first: none is dropped here, the main loop knows which
        // were own writes or the suppression window's.
        ReadsAheadHanded handed;
        // With `readIt`, the change's own read, where it told something; one that did not (its owner
        // silent, or changed, or a later change there) is left out, so that the step reads again.
        std::optional<CaptureOutcome> own;
    };
    // Takes the reads a step for `changeCount` hands over; with `readIt` the step finishes the change
    // itself, so its own read is taken apart. Later changes stay for their own steps.
    Taken takeUpTo(std::int64_t changeCount, bool readIt);
    // Every read kept, oldest first (for the quit).
    ReadsAheadHanded takeAll();
    // What a quit can tell of a read kept here: how it ended and, where data came, its main type (the
    // largest) and how many bytes of it had come.
    struct KeptRead {
        std::int64_t changeCount = 0;
        Date seenAt;
        CaptureOutcome::Kind kind = CaptureOutcome::Kind::nothing;
        std::string type;
        std::size_t bytes = 0;
    };
    // The reads kept now, oldest first, left where they are. Any thread: for a quit whose wait for the
    // capture queue ran out while a block there still runs.
    std::vector<KeptRead> keptNow() const;

    // Whether the change is the one found at launch, which nobody reads ahead: it is read for its text
    // alone, as often as its text is asked for, and that read is kept for nobody else (the next copy's
    // step would record it as a copy).
    bool isLaunchChange(std::int64_t changeCount) const;

    // The last whole read of a copy that is not secret, as its owner sent it: a paste that keeps the
    // clipboard takes it rather than asking the owner for everything again. readCapture sets it.
    std::optional<PasteboardSnapshot>& lastWhole() { return lastWhole_; }

  private:
    // The newest change read on the queue, ahead or in a step.
    std::int64_t lastReadCount_;
    // Changed on the capture queue under the lock; read there without it.
    mutable std::mutex keptMutex_;
    std::map<std::int64_t, ReadAhead> kept_;
    std::optional<PasteboardSnapshot> lastWhole_;
    std::int64_t launchChangeNow_;
};

}  // namespace corvane
