/*
 * Decides what a paste uses when the newest clipboard copy may not have arrived yet. choose
 * records the change count, the target window, the window in front and the received bytes at the
 * key press. look then polls every kLookInterval until the copy is read, recorded or rejected,
 * until a user change or another front window ends the wait, or until the owner stays silent for
 * kSilenceLimit. finish cancels the pending poll, updates the shared wait and cue counts, and
 * calls the callback at most once. The wait cue stays shown while any wait has passed kCueDelay.
 */
#include "paste/newest_copy_paste.h"

#include <utility>

#include "base/log.h"

namespace corvane {

// One paste's wait, shared by its poll closures. finish clears then, so the callback runs at most
// once.
struct NewestCopyPaste::Wait {
    std::function<void(const Choice&)> then;
    std::int64_t changeCount = 0;
    Date keyAt;
    std::optional<std::uint64_t> target;
    std::optional<std::uint64_t> frontAtKey;
    std::optional<std::uint64_t> bytes;
    Date lastPieceAt;
    bool cueShown = false;
    WorkItemPtr next;
};

NewestCopyPaste::NewestCopyPaste(MainLoop& loop, Hooks hooks) : loop_(loop), hooks_(std::move(hooks)) {}

NewestCopyPaste::~NewestCopyPaste() {
    if (cues_ > 0 && hooks_.showWaitCue) hooks_.showWaitCue(false);
}

NewestCopyPaste::CopyState NewestCopyPaste::stateOf(std::int64_t changeCount) const {
    return hooks_.copyState ? hooks_.copyState(changeCount) : CopyState{};
}

void NewestCopyPaste::choose(std::function<void(const Choice&)> then) {
    auto wait = std::make_shared<Wait>();
    wait->then = std::move(then);
    wait->changeCount = hooks_.changeCount ? hooks_.changeCount() : 0;
    wait->keyAt = loop_.now();
    wait->lastPieceAt = wait->keyAt;
    wait->target = hooks_.targetWindow ? hooks_.targetWindow() : std::nullopt;
    wait->frontAtKey = hooks_.windowInFront ? hooks_.windowInFront() : std::nullopt;
    if (hooks_.bytesReceived) wait->bytes = hooks_.bytesReceived(wait->changeCount);
    // Not adopted yet: its read starts now rather than at the capture's next step.
    if (stateOf(wait->changeCount).copy == Copy::unread && hooks_.readNow) hooks_.readNow();
    ++waiting_;
    look(wait);
}

void NewestCopyPaste::look(const std::shared_ptr<Wait>& wait) {
    // Drops the handle of the poll now running, so a finish from this pass cancels nothing stale.
    wait->next.reset();
    const std::int64_t key = wait->changeCount;
    const CopyState state = stateOf(key);
    const std::string change = "change " + std::to_string(key);
    switch (state.copy) {
        // A copy being checked is pasted as read. Recorded and non-copy changes paste the newest
        // recorded clip, and the remaining states keep waiting.
        case Copy::inCheck:
            return finish(wait, Paste::copyAsRead);
        case Copy::recorded:
        case Copy::notACopy:
            return finish(wait, Paste::newestRecordedClip);
        case Copy::notKept:
            logLine(logAreas::paste, "the newest copy (" + change + ") is not kept: " + state.why +
                                         "; the newest clip recorded is pasted");
            return finish(wait, Paste::newestRecordedClip);
        case Copy::unread:
        case Copy::reading:
        case Copy::beside:
        case Copy::beingMade:
            break;
    }
    const Date now = loop_.now();
    // A change since the key that the user made (not a write of ours): the owner replaced its copy, went
    // away, or another program copied.
    const std::int64_t present = hooks_.changeCount ? hooks_.changeCount() : key;
    // A newer change count that this app wrote itself does not end the wait.
    if (present != key && !(hooks_.isOwnWrite && hooks_.isOwnWrite(present))) {
        logLine(logAreas::paste, "the clipboard changed (" + change + ", now " + std::to_string(present) +
                                     ") before the newest copy arrived; the newest clip recorded is pasted");
        return finish(wait, Paste::newestRecordedClip, true);
    }
    // The window the paste goes to is no longer the one in front: pasted there now, the copy would land
    // where the user no longer types.
    if (hooks_.windowInFront && wait->target) {
        const auto front = hooks_.windowInFront();
        // Example: target 5, with 7 in front at the key. Window 7 coming back in front does not
        // end the wait, but window 9 does.
        if (front && *front != *wait->target && front != wait->frontAtKey) {
            logLine(logAreas::paste,
                    "nothing pasted: another window came in front while the paste waited for "
                    "the newest copy (" +
                        change + "); the copy stays on the clipboard");
            return finish(wait, Paste::nothing, true);
        }
    }
    // Made by us, not sent by an owner: no silence to count.
    if (state.copy == Copy::beingMade) wait->lastPieceAt = now;
    if (hooks_.bytesReceived) {
        const auto bytes = hooks_.bytesReceived(key);
        // Any change in the received bytes restarts the silence clock, including a value appearing
        // or disappearing.
        if (bytes != wait->bytes) {
            wait->bytes = bytes;
            wait->lastPieceAt = now;
        }
    }
    if (now.secondsSince(wait->lastPieceAt) >= kSilenceLimit) {
        logLine(logAreas::paste, "the owner of the newest copy (" + change + ") has sent nothing of it for " +
                                     std::to_string(static_cast<int>(kSilenceLimit * 1000)) +
                                     " ms; the newest clip recorded is pasted");
        return finish(wait, Paste::newestRecordedClip, true);
    }
    if (!wait->cueShown && now.secondsSince(wait->keyAt) >= kCueDelay) {
        wait->cueShown = true;
        // cues_ counts the waits whose cue was shown; only the first of them turns the cue on.
        if (cues_++ == 0 && hooks_.showWaitCue) hooks_.showWaitCue(true);
        logLine(logAreas::paste,
                "the paste waits for the newest copy (" + change + "), which its owner is sending");
    }
    // Capturing the shared Wait keeps it alive while a poll is pending. The weak token stops the
    // poll after destruction.
    wait->next = loop_.postAfter(kLookInterval, [this, alive = liveness_.weak(), wait] {
        if (alive.expired()) return;
        look(wait);
    });
}

void NewestCopyPaste::finish(const std::shared_ptr<Wait>& wait, Paste paste, bool stillArriving) {
    if (wait->next) wait->next->cancel();
    wait->next.reset();
    --waiting_;
    if (wait->cueShown && --cues_ == 0 && hooks_.showWaitCue) hooks_.showWaitCue(false);
    if (wait->cueShown && paste != Paste::nothing)
        logLine(logAreas::paste,
                "the paste waited " +
                    std::to_string(static_cast<int>(loop_.now().secondsSince(wait->keyAt) * 1000)) +
                    " ms for the newest copy");
    auto then = std::exchange(wait->then, nullptr);
    if (!then) return;
    // Reports arriving only when the caller asked for it and the state, read again now, is still a
    // waiting state.
    const bool arriving = stillArriving && [&] {
        const Copy copy = stateOf(wait->changeCount).copy;
        return copy == Copy::unread || copy == Copy::reading || copy == Copy::beside ||
               copy == Copy::beingMade;
    }();
    then(Choice{paste, wait->changeCount, loop_.now(), arriving});
}

}  // namespace corvane
