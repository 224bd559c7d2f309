#include "paste/newest_copy_paste.h"

#include <memory>
#include <utility>

#include "base/log.h"

namespace corvane {

NewestCopyPaste::NewestCopyPaste(MainLoop& loop, Hooks hooks) : loop_(loop), hooks_(std::move(hooks)) {}

NewestCopyPaste::PresentCopy NewestCopyPaste::present() const {
    return hooks_.presentCopy ? hooks_.presentCopy() : PresentCopy::ended;
}

void NewestCopyPaste::choose(std::function<void(Paste)> then) {
    if (present() != PresentCopy::readUnderWay || !hooks_.whenReadEnds) return decide(std::move(then));
    // Whichever comes first: the read's end, or the bound (also when the wait's own answer comes late).
    struct Pending {
        std::function<void(Paste)> then;
        WorkItemPtr deadline;
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(then), nullptr});
    auto once = [this, alive = liveness_.weak(), pending] {
        if (auto deadline = std::exchange(pending->deadline, nullptr)) deadline->cancel();
        if (alive.expired() || !pending->then) return;
        decide(std::exchange(pending->then, nullptr));
    };
    pending->deadline = loop_.postAfter(kReadWait, once);
    hooks_.whenReadEnds(kReadWait, once);
}

void NewestCopyPaste::decide(std::function<void(Paste)> then) {
    switch (present()) {
        case PresentCopy::acceptedInCheck:
            return then(Paste::copyInCheck);
        case PresentCopy::readUnderWay:
            // Its owner may still be sending, and what it is is not known: neither pasted nor asked for.
            logLine(logAreas::paste, "the newest copy's read has not ended within " +
                                         std::to_string(static_cast<int>(kReadWait * 1000)) +
                                         " ms; the newest clip recorded is pasted");
            return then(Paste::newestRecordedClip);
        case PresentCopy::ended:
            break;
    }
    then(Paste::newestRecordedClip);
}

}  // namespace corvane
