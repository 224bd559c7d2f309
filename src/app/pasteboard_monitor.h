// Watches the general pasteboard: a 0.8 s poll (plus a quick step after each change the desktop
// announces) compares change counts, lets our own writes and the capture-suppression window pass, and
// hands every other change to the recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clips/clip_model.h"
#include "app/pasteboard_io.h"
#include "base/liveness.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace corvane {

// What a capture read from the pasteboard.
struct CapturedClip {
    std::string text;
    std::vector<ClipboardSnapshotItem> items;
    std::optional<Bytes> imagePNGData;
    std::optional<std::string> sourceAppName;
    std::optional<std::string> sourceAppBundleIdentifier;
};

class PasteboardMonitor {
public:
    static constexpr double kPollInterval = 0.8;
    // A change the pasteboard announces is looked at this long after the announcement, so a burst of
    // writes by one application gives one capture.
    static constexpr double kAnnouncedChangeDelay = 0.05;
    // Own write counts kept: once this many are held, only the highest kKeptIgnoredCounts stay.
    static constexpr std::size_t kIgnoredCountsTrimAt = 13;
    static constexpr std::size_t kKeptIgnoredCounts = 12;

    struct Callbacks {
        // Records the clip (the history's recorder).
        std::function<void(const CapturedClip&)> record;
        // Starts the translation of a text clip when translation is on.
        std::function<void(const std::string& text, bool force)> translateClipboardIfNeeded;
    };

    PasteboardMonitor(MainLoop& loop, Pasteboard& pasteboard, Workspace& workspace, Callbacks callbacks);
    ~PasteboardMonitor();

    // Starts the poll; whatever the pasteboard holds now is adopted, not captured.
    void startClipboardTimer();
    void stopClipboardTimer();
    bool isPolling() const { return clipboardTimer_ && clipboardTimer_->isValid(); }

    // One poll step.
    void checkPasteboard();
    // Records the pasteboard's present content as a clip; `force` is handed to the translation.
    void captureClipboard(bool force);

    // Our own writes: the next poll step adopts this count without a clip.
    void markPasteboardChangeIgnored(std::int64_t changeCount);
    // Neither capture nor adopt changes for `seconds`; adopts the present count.
    void suppressClipboardCapture(double seconds);

    std::int64_t pasteboardChangeCount() const { return pasteboardChangeCount_; }
    const std::set<std::int64_t>& ignoredPasteboardChangeCounts() const { return ignoredPasteboardChangeCounts_; }
    Date suppressClipboardCaptureUntil() const { return suppressClipboardCaptureUntil_; }
    PasteboardIO& io() { return io_; }

private:
    void changeAnnounced();

    MainLoop& loop_;
    Pasteboard& pasteboard_;
    Workspace& workspace_;
    PasteboardIO io_;
    Callbacks callbacks_;
    std::int64_t pasteboardChangeCount_;
    std::set<std::int64_t> ignoredPasteboardChangeCounts_;
    Date suppressClipboardCaptureUntil_ = Date::distantPast();
    RepeatingTimerPtr clipboardTimer_;
    WorkItemPtr pendingAnnouncedCheck_;
    Liveness liveness_;
};

}  // namespace corvane
