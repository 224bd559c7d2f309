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
    const Date askedAt = loop_.now();
    if (!hooks_.settleCaptures) return afterSettling(askedAt, std::move(then));
    hooks_.settleCaptures([this, alive = liveness_.weak(), askedAt, then = std::move(then)]() mutable {
        if (alive.expired()) return;
        afterSettling(askedAt, std::move(then));
    });
}

void NewestCopyPaste::afterSettling(Date askedAt, std::function<void(Paste)> then) {
    const double left = kReadWait - loop_.now().secondsSince(askedAt);
    if (present() != PresentCopy::readUnderWay || !hooks_.whenReadEnds || left <= 0)
        return decide(std::move(then));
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
    pending->deadline = loop_.postAfter(left, once);
    hooks_.whenReadEnds(left, once);
}

void NewestCopyPaste::decide(std::function<void(Paste)> then) {
    switch (present()) {
        case PresentCopy::acceptedInCheck:
            return then(Paste::clipboardAsItIs);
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
