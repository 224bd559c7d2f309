// What a paste of the newest clip pastes while the copy the clipboard holds may still be on its way to the
// history: that copy's clip once it is recorded, that copy as the capture read it while its picture is
// being checked, and otherwise the newest clip recorded.
#pragma once

#include <functional>

#include "base/liveness.h"
#include "platform/main_loop.h"

namespace corvane {

class NewestCopyPaste {
  public:
    // How long a paste waits at most for the read of the copy the clipboard holds, from its ask. It is the
    // paste's whole wait: the write that follows the choice waits no longer than this either.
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
        copyInCheck,  // the copy the clipboard holds, as the capture read it (its picture in check)
    };

    struct Hooks {
        std::function<PresentCopy()> presentCopy;
        // Runs `then` once the present copy's read has ended, or after `seconds`. A copy not read yet is
        // handed to the capture's read at once; nothing but that read asks the owner meanwhile, and
        // nothing is taken as replaced by a write (the paste may write nothing at all).
        std::function<void(double seconds, std::function<void()> then)> whenReadEnds;
    };

    NewestCopyPaste(MainLoop& loop, Hooks hooks);
    NewestCopyPaste(const NewestCopyPaste&) = delete;
    NewestCopyPaste& operator=(const NewestCopyPaste&) = delete;

    // Decides what a paste of the newest clip pastes and hands it to `then`, at once when the copy the
    // clipboard holds is recorded already or its picture is in check. That copy is pasted before it is
    // recorded only once its read has ended and was accepted: it is known not to be secret, and it is
    // pasted from that read, so the window the paste goes to never asks its owner. While the read is under
    // way (or yet to start), the paste waits for it, kReadWait at most from the ask: a request of that
    // window's would reach an owner still sending to the capture (one that serves one requestor at a
    // time leaves the capture's transfer, or the window, waiting), and the copy may yet turn out secret,
    // too big or refused. A read that has not ended by then leaves the paste to the newest clip recorded,
    // older than that copy.
    void choose(std::function<void(Paste)> then);

  private:
    void decide(std::function<void(Paste)> then);
    PresentCopy present() const;

    MainLoop& loop_;
    Hooks hooks_;
    Liveness liveness_;
};

}  // namespace corvane
