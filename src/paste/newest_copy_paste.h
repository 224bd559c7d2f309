// What a paste of the newest clip (the first quick-paste key, with Alt or without, or the first row of a
// menu) pastes, and when: the copy the clipboard holds at the key, however long it takes to arrive. While
// its owner keeps sending it, the paste waits for the capture's read of it; that read is what is pasted,
// so the window pasted into never asks the owner a second time. A copy that is not kept ends the wait at
// once, and so does an owner that falls silent, goes away or is replaced: the newest clip recorded is
// pasted then. The numbered keys after the first count that copy first, and wait for it the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/liveness.h"
#include "platform/main_loop.h"

namespace corvane {

class NewestCopyPaste {
  public:
    // An owner that has sent nothing of its copy for this long is not waited for any more.
    static constexpr double kSilenceLimit = 2.0;
    // How often a wait looks at the read it waits for.
    static constexpr double kLookInterval = 0.05;
    // A paste that has waited this long shows that it is on its way, until it is made or given up.
    static constexpr double kCueDelay = 1.0;

    // How far the capture has come with a change.
    enum class Copy {
        notACopy,  // our own write, copied while capture was suppressed, or not known
        unread,    // a copy the capture has yet to read
        reading,   // its read is queued or running, or due again
        beside,    // its read goes on beside a newer change
        inCheck,   // read and accepted, its picture being checked: pasted from that read
        recorded,
        notKept,  // secret, over a cap, neither text nor a picture that decodes, or its read was given up
        // our own write whose data is still being made (the image editor's Copy): waited for until made,
        // as nobody else sends it
        beingMade,
    };
    struct CopyState {
        Copy copy = Copy::notACopy;
        std::string why;  // with notKept, in words fit for a log line
    };

    enum class Paste {
        newestRecordedClip,
        copyAsRead,  // the copy of `changeCount` as the capture read it (its picture still in check)
        nothing,     // another window came in front meanwhile: nothing is pasted, the copy stays
    };
    struct Choice {
        Paste paste = Paste::newestRecordedClip;
        // The change the clipboard held at the key.
        std::int64_t changeCount = 0;
        // When the choice was made: the write that follows waits for nothing past it.
        Date waitEnds;
        // That change's read was still under way when the wait was given up: its owner cannot be asked for
        // the clipboard's content meanwhile (to keep it), and the capture's read of it goes on.
        bool copyStillArriving = false;
    };

    struct Hooks {
        // The clipboard's change now.
        std::function<std::int64_t()> changeCount = {};
        std::function<CopyState(std::int64_t changeCount)> copyState = {};
        std::function<bool(std::int64_t changeCount)> isOwnWrite = {};
        // How many bytes of the change its owner has sent to the capture's read so far (Pasteboard).
        std::function<std::optional<std::uint64_t>(std::int64_t changeCount)> bytesReceived = {};
        // Hands a change not adopted yet to the capture's read at once.
        std::function<void()> readNow = {};
        // The window the paste goes to, and the window in front now: nothing when unknown or one of ours.
        std::function<std::optional<std::uint64_t>()> targetWindow = {};
        std::function<std::optional<std::uint64_t>()> windowInFront = {};
        // Shows (true) or takes away (false) the sign that a paste waits for its copy.
        std::function<void(bool shown)> showWaitCue = {};
    };

    NewestCopyPaste(MainLoop& loop, Hooks hooks);
    NewestCopyPaste(const NewestCopyPaste&) = delete;
    NewestCopyPaste& operator=(const NewestCopyPaste&) = delete;
    ~NewestCopyPaste();

    // Decides what a paste of the newest clip pastes and hands it to `then`: at once when the copy the
    // clipboard holds is recorded, in its check, not kept or no copy at all; otherwise once its read ends,
    // for as long as its owner keeps sending (a piece within kSilenceLimit). The paste is dropped
    // (Paste::nothing) when another window comes in front before the copy arrives.
    void choose(std::function<void(const Choice&)> then);
    // Whether a paste waits for its copy now.
    bool isWaiting() const { return waiting_ > 0; }

  private:
    struct Wait;
    void look(const std::shared_ptr<Wait>& wait);
    void finish(const std::shared_ptr<Wait>& wait, Paste paste, bool stillArriving = false);
    CopyState stateOf(std::int64_t changeCount) const;

    MainLoop& loop_;
    Hooks hooks_;
    int waiting_ = 0;
    int cues_ = 0;
    Liveness liveness_;
};

}  // namespace corvane
