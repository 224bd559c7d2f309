/*
 * Finds pasteboard changes by comparing change counts. They come from two sources: a repeating
 * poll, and one delayed check after each announced change. checkPasteboard is the shared step. It
 * adopts counts marked as own writes and holds back during a suppression window. Otherwise it
 * calls captureClipboard, which reads text, items and an image through PasteboardIO and tags the
 * frontmost application. It passes the clip to the record callback, and clips with text and no
 * image also go to the translation callback. Every scheduled closure checks a weak liveness token,
 * so none runs after destruction.
 */
#include "app/pasteboard_monitor.h"

namespace corvane {

PasteboardMonitor::PasteboardMonitor(MainLoop& loop, Pasteboard& pasteboard, Workspace& workspace,
                                     Callbacks callbacks)
    : loop_(loop),
      pasteboard_(pasteboard),
      workspace_(workspace),
      io_(pasteboard),
      callbacks_(std::move(callbacks)),
      pasteboardChangeCount_(pasteboard.changeCount()) {}

PasteboardMonitor::~PasteboardMonitor() {
    stopClipboardTimer();
    pasteboard_.setChangeAnnouncementHandler(nullptr);
}

void PasteboardMonitor::startClipboardTimer() {
    // Adopting the present count means whatever was copied before the poll started is never
    // captured.
    pasteboardChangeCount_ = pasteboard_.changeCount();
    // A restart replaces the earlier timer, so only one poll runs.
    if (clipboardTimer_) clipboardTimer_->invalidate();
    auto alive = liveness_.weak();
    clipboardTimer_ = loop_.scheduleRepeating(kPollInterval, [this, alive] {
        if (alive.expired()) return;
        checkPasteboard();
    });
    pasteboard_.setChangeAnnouncementHandler([this, alive] {
        if (alive.expired()) return;
        changeAnnounced();
    });
}

void PasteboardMonitor::stopClipboardTimer() {
    if (clipboardTimer_) clipboardTimer_->invalidate();
    if (pendingAnnouncedCheck_) pendingAnnouncedCheck_->cancel();
    pendingAnnouncedCheck_.reset();
    pasteboard_.setChangeAnnouncementHandler(nullptr);
}

void PasteboardMonitor::changeAnnounced() {
    // One pending step at a time: later announcements of the same burst ride on it.
    if (pendingAnnouncedCheck_ && !pendingAnnouncedCheck_->isCancelled()) return;
    auto alive = liveness_.weak();
    pendingAnnouncedCheck_ = loop_.postAfter(kAnnouncedChangeDelay, [this, alive] {
        if (alive.expired()) return;
        // Cleared before checking, so an announcement arriving after this point schedules a fresh
        // step.
        pendingAnnouncedCheck_.reset();
        if (isPolling()) checkPasteboard();
    });
}

void PasteboardMonitor::checkPasteboard() {
    const auto count = pasteboard_.changeCount();
    // Each ignored count matches once: it is erased and adopted without a clip.
    if (auto it = ignoredPasteboardChangeCounts_.find(count); it != ignoredPasteboardChangeCounts_.end()) {
        ignoredPasteboardChangeCounts_.erase(it);
        pasteboardChangeCount_ = count;
        return;
    }
    // The count is not adopted here, so a change made during the window is captured by the first
    // step after it ends.
    if (loop_.now() < suppressClipboardCaptureUntil_) return;
    if (count != pasteboardChangeCount_) captureClipboard(false);
}

void PasteboardMonitor::captureClipboard(bool force) {
    // Adopted before the early returns, so a concealed or empty change is not read again on every
    // poll.
    pasteboardChangeCount_ = pasteboard_.changeCount();
    // A password manager's copy is adopted and never kept: no clip, nothing written, no translation.
    if (pasteboard_.isConcealed()) return;

    CapturedClip clip;
    clip.text = io_.currentPasteboardTrimmedString().value_or(std::string());
    clip.items = io_.capturePasteboardItems();
    clip.imagePNGData = io_.capturePasteboardPNGData(clip.items);
    if (clip.text.empty() && !clip.imagePNGData) return;

    if (auto front = workspace_.frontmostApplication()) {
        if (!front->localizedName.empty()) clip.sourceAppName = front->localizedName;
        clip.sourceAppBundleIdentifier = front->bundleIdentifier;
    }
    if (callbacks_.record) callbacks_.record(clip);
    if (!clip.text.empty() && !clip.imagePNGData && callbacks_.translateClipboardIfNeeded)
        callbacks_.translateClipboardIfNeeded(clip.text, force);
}

void PasteboardMonitor::markPasteboardChangeIgnored(std::int64_t changeCount) {
    ignoredPasteboardChangeCounts_.insert(changeCount);
    // Inserting a 13th count drops the lowest, leaving the 12 highest.
    while (ignoredPasteboardChangeCounts_.size() >= kIgnoredCountsTrimAt) {
        // Drop the lowest until the 12 highest remain.
        while (ignoredPasteboardChangeCounts_.size() > kKeptIgnoredCounts)
            ignoredPasteboardChangeCounts_.erase(ignoredPasteboardChangeCounts_.begin());
    }
}

void PasteboardMonitor::suppressClipboardCapture(double seconds) {
    suppressClipboardCaptureUntil_ = loop_.now().adding(seconds);
    pasteboardChangeCount_ = pasteboard_.changeCount();
}

}  // namespace corvane
