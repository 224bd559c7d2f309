// What a paste of the newest clip pastes while the copy the clipboard holds may still be on its way to the
// history: that copy's clip once it is recorded, the clipboard as it is while its picture is being
// checked, and otherwise the newest clip recorded.
#pragma once

#include <functional>

#include "base/liveness.h"
#include "platform/main_loop.h"

namespace corvane {

class NewestCopyPaste {
  public:
    // How long a paste waits at most for the read of the copy the clipboard holds.
    static constexpr double kReadWait = 2.0;

    // What the capture's read of the copy the clipboard holds has come to.
    enum class PresentCopy {
        ended,            // nothing left to read (recorded, refused, secret, ours)
        readUnderWay,     // not known yet whether it is secret, too big or refused; its owner may be sending
        acceptedInCheck,  // read and accepted, its picture being checked before it is recorded
    };

    // What to paste in the end.
    enum class Paste {
        newestRecordedClip,
        clipboardAsItIs,
    };

    struct Hooks {
        std::function<PresentCopy()> presentCopy;
        // Runs `then` once a copy not read yet has been read and recorded (its picture checked), or once
        // a bounded wait for it is over; at once when there is none. The read is the capture's.
        std::function<void(std::function<void()> then)> settleCaptures;
        // Runs `then` once the present copy's read has ended, or after `seconds`; nothing but that read
        // asks the owner meanwhile.
        std::function<void(double seconds, std::function<void()> then)> whenReadEnds;
    };

    NewestCopyPaste(MainLoop& loop, Hooks hooks);
    NewestCopyPaste(const NewestCopyPaste&) = delete;
    NewestCopyPaste& operator=(const NewestCopyPaste&) = delete;

    // Decides what a paste of the newest clip pastes and hands it to `then`, at once when the copy the
    // clipboard holds is recorded already. The captures settle first (a copy made a moment ago is read
    // and recorded, so that the newest clip is that copy). The clipboard is pasted as it is only for a
    // copy whose read has ended and was accepted: the window the paste goes to then asks an owner
    // nobody else is reading from, for a copy known not to be secret. While the read is under way, the
    // paste waits for it, kReadWait at most from the ask: a request of that window's would reach an
    // owner still sending to the capture (one that serves one requestor at a time leaves the capture's
    // transfer, or the window, waiting), and the copy may yet turn out secret, too big or refused. A
    // read that has not ended by then leaves the paste to the newest clip recorded, older than that copy.
    void choose(std::function<void(Paste)> then);

  private:
    void afterSettling(Date askedAt, std::function<void(Paste)> then);
    void decide(std::function<void(Paste)> then);
    PresentCopy present() const;

    MainLoop& loop_;
    Hooks hooks_;
    Liveness liveness_;
};

}  // namespace corvane
