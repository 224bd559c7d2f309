#include "capture/clipboard_text_service.h"

#include <string>

#include "base/log.h"
#include "base/text.h"

namespace corvane {

ClipboardTextService::ClipboardTextService(MainLoop& loop, Pasteboard& pasteboard, SerialQueue& captureQueue,
                                           const SmartPluginRegistry& registry,
                                           std::shared_ptr<ReadsAhead> readsAhead, Callbacks callbacks)
    : loop_(loop),
      pasteboard_(pasteboard),
      captureQueue_(captureQueue),
      registry_(registry),
      readsAhead_(std::move(readsAhead)),
      callbacks_(std::move(callbacks)) {}

std::optional<ClipboardText> ClipboardTextService::knownClipboardText() const {
    if (known_ && known_->first == pasteboard_.changeCount()) return known_->second;
    return std::nullopt;
}

void ClipboardTextService::clipboardText(std::function<void(const ClipboardText&)> then) {
    const auto count = pasteboard_.changeCount();
    if (known_ && known_->first == count && !known_->second.letGo) {
        then(known_->second);
        return;
    }
    auto& waiting = waiters_[count];
    waiting.push_back(std::move(then));
    if (waiting.size() > 1) return;  // asked for already
    checkWaitersAfter(count);
    // The capture's read of it is due (or under way): that read tells.
    if (readUnderWay(count)) return;
    readOnQueue(count);
}

bool ClipboardTextService::readUnderWay(std::int64_t changeCount) const {
    return isReading(changeCount) || (callbacks_.captureReads && callbacks_.captureReads(changeCount));
}

void ClipboardTextService::readOnQueue(std::int64_t count) {
    readsQueued_.insert(count);
    // One read on the capture queue, kept there as a read made ahead: the capture takes it too, should
    // the change be its to record after all.
    auto alive = liveness_.weak();
    captureQueue_.async([this, alive, loop = &loop_, pasteboard = &pasteboard_, registry = &registry_,
                         reads = readsAhead_, count] {
        const ReadAhead* kept = reads->find(count);
        std::optional<CaptureOutcome> atLaunch;
        if (!kept && reads->claim(count)) {
            reads->keep(count, ReadAhead{readCapture(*pasteboard, *registry, count, &reads->lastWhole()),
                                         loop->now()});
            kept = reads->find(count);
        } else if (!kept && reads->isLaunchChange(count)) {
            // Not kept as a read made ahead: the next copy's step would record it as a copy. Nor as the
            // last whole read: no copy of this session holds its data.
            atLaunch = readCapture(*pasteboard, *registry, count);
        }
        // Not kept: a step of the capture's took the read, and tells the text before this comes back.
        const bool told = !kept && !atLaunch;
        auto text = std::make_shared<ClipboardText>(
            told ? ClipboardText{std::nullopt, "the clipboard changed during the read"}
                 : clipboardTextOf(atLaunch ? *atLaunch : kept->outcome));
        const bool keep = !atLaunch;
        loop->post([this, alive, count, text, told, keep] {
            if (alive.expired()) return;
            readsQueued_.erase(count);
            if (told && known_ && known_->first == count) return;
            textKnown(count, std::move(*text), keep);
        });
    });
}

void ClipboardTextService::checkWaitersAfter(std::int64_t changeCount) {
    auto alive = liveness_.weak();
    loop_.postAfter(kTextWaitCheck, [this, alive, changeCount] {
        if (alive.expired() || waiters_.count(changeCount) == 0) return;
        if (readUnderWay(changeCount)) return checkWaitersAfter(changeCount);
        // Still the clipboard's, but nothing reads it (it was adopted without a read): read it now.
        if (pasteboard_.changeCount() == changeCount) {
            readOnQueue(changeCount);
            return checkWaitersAfter(changeCount);
        }
        auto waiting = waiters_.extract(changeCount);
        logLine(logAreas::pasteboard,
                "the text of change " + std::to_string(changeCount) +
                    " was not read: a newer copy replaced it first; whoever waited for it "
                    "is told so");
        const ClipboardText gone{
            std::nullopt, "a newer copy replaced the clipboard's content before its text could be read"};
        for (auto& then : waiting.mapped()) then(gone);
    });
}

void ClipboardTextService::textKnown(std::int64_t changeCount, ClipboardText text, bool keep) {
    if (!known_ || known_->first <= changeCount) {
        if (keep || !text.text || text.text->size() <= kLaunchTextKept) {
            known_.emplace(changeCount, text);
        } else {
            // What the save rows need, whether there is text to save, and no byte of it.
            const bool blank = isBlank(*text.text);
            known_.emplace(changeCount,
                           ClipboardText{std::nullopt,
                                         blank ? "the clipboard holds nothing but white space" : "", !blank});
        }
    }
    auto waiting = waiters_.extract(changeCount);
    if (waiting.empty()) return;
    for (auto& then : waiting.mapped()) then(text);
}

}  // namespace corvane
