/*
 * Copies the user's selection by re-activating the remembered application, focusing its remembered
 * element, waiting for the copy chord's key to go up, posting the chord, and then watching the
 * pasteboard's change count. Control passes from copySelectionFromFrontmostApp through
 * focusElementAndCopy, copyNow, postCopyChord and startLooks to look. Each step after the first
 * runs from the main loop, and every callback first checks the liveness weak reference, so nothing
 * runs once the bridge is gone. The change count read at the very start travels through every
 * step, and the completion gets true only when the count differs from it.
 */
#include "paste/copy_bridge.h"

#include <algorithm>

#include "base/log.h"
#include "paste/chord_key_wait.h"

namespace corvane {

void CopyBridge::copySelectionFromFrontmostApp(Completion completion) {
    // Read before activation and before the chord, so a write made by the terminal read below also
    // counts as an arrival.
    const std::int64_t countBefore = ports_.pasteboard.changeCount();
    auto app = hooks_.lastFocusedApplication ? hooks_.lastFocusedApplication() : std::nullopt;
    auto element = hooks_.lastFocusedElement ? hooks_.lastFocusedElement() : std::nullopt;
    // A note that names this very process is never re-activated, and both the application and the
    // element must be known.
    bool targeted = app && element && app->processIdentifier != ports_.workspace.currentProcessIdentifier();
    if (targeted) {
        const auto running = ports_.workspace.runningApplications();
        // The remembered application must still be among the running ones, or activating it is not
        // attempted.
        targeted = std::any_of(running.begin(), running.end(), [&](const RunningApplication& other) {
            return other.processIdentifier == app->processIdentifier;
        });
    }
    // Untargeted or failed activation skips both the activation delay and the focusing: the chord
    // goes to whatever window is in front.
    if (!targeted || !ports_.workspace.activate(*app)) return copyNow(countBefore, std::move(completion));
    // If the bridge is destroyed during the delay, the weak reference has expired, and the
    // completion is dropped without ever being called.
    ports_.loop.postAfter(kActivationDelay,
                          [this, weak = liveness_.weak(), element = *element, pid = app->processIdentifier,
                           countBefore, completion = std::move(completion)]() mutable {
                              if (weak.expired()) return;
                              focusElementAndCopy(element, pid, countBefore, std::move(completion));
                          });
}

void CopyBridge::focusElementAndCopy(const AccessibilityElement& element, std::int32_t pid,
                                     std::int64_t countBefore, Completion completion) {
    Accessibility& ax = ports_.accessibility;
    // Focusing needs accessibility trust. Without it the chord is still posted.
    if (ax.isProcessTrusted()) {
        // Failures are of no consequence: the chord goes to whatever window has the focus.
        ax.setAttributeValue(ax.applicationElement(pid), AccessibilityAttribute::focusedElement, element);
        ax.setAttributeValue(element, AccessibilityAttribute::focused, 1.0);
    }
    copyNow(countBefore, std::move(completion));
}

void CopyBridge::copyNow(std::int64_t countBefore, Completion completion) {
    // The hot key that asked for this copy may still hold the chord's C down.
    whenChordKeyIsUp(
        ports_.loop, ports_.keyEvents, StandardChord::copy,
        [this, weak = liveness_.weak(), countBefore, completion = std::move(completion)](bool up) mutable {
            if (weak.expired()) return;
            if (!up) {
                logError(logAreas::copyBridge,
                         "no copy chord is posted: the C key is still held down, and the window "
                         "would not take the chord's C");
                // A key still held down ends the request as "nothing arrived", and no looks are
                // made.
                return completion(false);
            }
            postCopyChord(countBefore, std::move(completion));
        });
}

void CopyBridge::postCopyChord(std::int64_t countBefore, Completion completion) {
    // The suspension brackets only the synchronous chord post; both calls are skipped together
    // when the hook is empty.
    if (hooks_.suspendHotKeys) hooks_.suspendHotKeys(true);
    const ChordResult result = ports_.keyEvents.postChord(StandardChord::copy);
    if (hooks_.suspendHotKeys) hooks_.suspendHotKeys(false);
    // Only a chord that was not taken falls back to the read without a copy, and only when that
    // hook exists.
    if (result == ChordResult::notTaken && hooks_.selectionReadWithoutCopy) {
        // A terminal: its selection as Accessibility reads it, if it gives one. The looks wait for it.
        hooks_.selectionReadWithoutCopy(
            [this, weak = liveness_.weak(), countBefore,
             completion = std::move(completion)](const std::optional<std::string>& text) mutable {
                if (weak.expired()) return;
                if (text && !text->empty()) {
                    // A refusal leaves the clipboard unchanged, so the looks report that nothing arrived.
                    if (auto written = ports_.pasteboard.writeString(*text); !written)
                        logError(logAreas::copyBridge,
                                 "the terminal's selection is not copied: " + written.whyNot());
                }
                // The looks start even for an empty read or a refused write; the count then stays
                // the same, and the deadline answers false.
                startLooks(countBefore, std::move(completion));
            });
        return;
    }
    startLooks(countBefore, std::move(completion));
}

void CopyBridge::startLooks(std::int64_t countBefore, Completion completion) {
    // The deadline counts from the moment the chord was posted, not from the request.
    const double copiedAt = ports_.loop.uptime();
    ports_.loop.postAfter(kFirstLook, [this, weak = liveness_.weak(), countBefore, copiedAt,
                                       completion = std::move(completion)]() mutable {
        if (weak.expired()) return;
        look(countBefore, copiedAt, std::move(completion));
    });
}

void CopyBridge::look(std::int64_t countBefore, double copiedAt, Completion completion) {
    if (ports_.pasteboard.changeCount() != countBefore) return completion(true);
    // With the defaults, looks happen at 0.1, 0.16, … 0.46 s; then the wait is min(0.06, 0.04) =
    // 0.04, so the last look lands at 0.5 s, where left is about 0 and the answer is false.
    const double left = copiedAt + lookDeadline_ - ports_.loop.uptime();
    // Half a nanosecond of slack: the virtual clock lands on the deadline exactly.
    if (left <= 1e-9) return completion(false);
    ports_.loop.postAfter(
        std::min(kLookInterval, left),
        [this, weak = liveness_.weak(), countBefore, copiedAt, completion = std::move(completion)]() mutable {
            if (weak.expired()) return;
            look(countBefore, copiedAt, std::move(completion));
        });
}

}  // namespace corvane
