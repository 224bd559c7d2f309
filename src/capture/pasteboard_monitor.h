// Watches the general pasteboard: a quick step after each change the pasteboard announces (or, where it
// cannot announce them, a 0.8 s poll) compares change counts, lets our own writes and the
// capture-suppression window pass, and hands every other change to the recorder. The pasteboard is read
// on a queue of its own, so an owner that is slow to answer never holds up the main thread; the clip
// comes back to the main loop. Where the pasteboard notices changes on a thread of its own, each change
// is read on the queue as it happens, also while the main thread is busy for seconds, and kept there
// until the main loop's step takes it: copies made one after another meanwhile are then all recorded, in
// order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "capture/capture_read.h"
#include "capture/clipboard_text_service.h"
#include "capture/handovers.h"
#include "capture/pasteboard_io.h"
#include "capture/picture_check.h"
#include "capture/reads_ahead.h"
#include "clips/clip_model.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/pending_pasteboard_item.h"
#include "platform/workspace.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane {

class PasteboardMonitor {
  public:
    static constexpr double kPollInterval = 0.8;
    // A change the pasteboard announces is looked at this long after the announcement, so a burst of
    // writes by one application gives one capture.
    static constexpr double kAnnouncedChangeDelay = 0.05;
    // Own write counts kept: once this many are held, only the highest kKeptIgnoredCounts stay.
    static constexpr std::size_t kIgnoredCountsTrimAt = 13;
    static constexpr std::size_t kKeptIgnoredCounts = 12;
    // How long one step on the capture queue waits for the data of reads going on beside newer ones.
    static constexpr std::chrono::milliseconds kBesideStep{100};
    // Changes read as they happened and not yet taken by the main loop: at most this many are kept, the
    // oldest given up (and logged) first.
    static constexpr std::size_t kReadsAheadKept = ReadsAhead::kKept;
    // How long an own write waits at most for the read of the change it replaces.
    static constexpr double kOwnWriteWait = 1.0;
    // A paste that keeps the clipboard, or an append, waits at most this long for the read of what the
    // clipboard holds: that read's own limit, and as much again for a read queued before it (the
    // capture's read of the same change, which it then takes).
    static constexpr double kContentToKeepWait = 4.0;
    // A quit gives the clipboard's copies at most this long, so that with the history written after it
    // it ends within the few seconds a session's end allows: the reads under way (an owner still sending a
    // big picture in pieces) until kQuitReadsPart of it, the checks of the pictures read until
    // kQuitChecksPart, and a picture whose check has not ended by then is looked over (its chunks whole)
    // and kept as it was read in the rest.
    static constexpr double kQuitWait = 3.5;
    static constexpr double kQuitReadsPart = 2.5 / 3.5;
    static constexpr double kQuitChecksPart = 3.0 / 3.5;
    // A queue not done this soon after the quit has reads under way (a line for whoever follows them).
    static constexpr double kQuitBusyLook = 0.05;

    struct Callbacks {
        // Records the clip (the history's recorder).
        std::function<void(const CapturedClip&)> record;
        // Starts the translation of a text clip when translation is on.
        std::function<void(const SharedText& text, bool force)> translateClipboardIfNeeded;
    };

    // `captureQueue` reads the pasteboard; `registry` tags the captured text there. `pictureQueue` checks
    // and re-encodes the pictures read (the capture queue when none is given): a newer copy is read and
    // recorded meanwhile, and the picture goes below it once checked.
    PasteboardMonitor(MainLoop& loop, Pasteboard& pasteboard, Workspace& workspace, SerialQueue& captureQueue,
                      const SmartPluginRegistry& registry, Callbacks callbacks,
                      SerialQueue* pictureQueue = nullptr);
    ~PasteboardMonitor();

    // Starts watching; whatever the pasteboard holds now is adopted, not captured. A pasteboard that
    // announces its changes is read when it does (nothing runs meanwhile); another is polled.
    void startClipboardTimer();
    void stopClipboardTimer();
    bool isPolling() const { return watching_; }

    // One poll step.
    void checkPasteboard();
    // Adopts the present change count and reads the pasteboard on the capture queue; the clip is
    // recorded on the main loop once read. `force` is handed to the translation.
    void captureClipboard(bool force);

    // An own write is about to replace the clipboard's content, and the present count is adopted. A
    // change the capture has not read yet (another application's copy made a moment ago) would go with
    // it, never recorded: it is read first, on the capture queue, and recorded as the capture records a
    // copy; `then`, which makes the write, runs once that read has ended and its clip is recorded, or
    // after kOwnWriteWait at the latest, and no later than `waitEnds` when given (a paste that has had
    // its wait already); the read then goes on, and is recorded or logged when it ends.
    // One read serves every asker: a read of that change already made or under way on the queue (read as
    // it happened, or a step's) is taken, and so is `readAlready` (the writer's own read of the whole
    // content) when it is of that change. Nothing is read on the main thread, which never waits for an
    // owner. Within the capture-suppression window nothing is read: that window's own flow decides about
    // its changes. `then` runs at once when nothing is left to read.
    void beforeOwnWrite(const PasteboardSnapshot* readAlready, std::function<void()> then,
                        std::optional<Date> waitEnds = std::nullopt);
    // Records our own write of `items`, the change `changeCount`, as a copy (adopting the count while the
    // clipboard holds it): what was written, never what the clipboard holds by the time it is read.
    // `force` is handed to the translation.
    void captureOwnWrite(std::int64_t changeCount, std::vector<PasteboardItem> items, bool force);
    // The same for our own write of an item whose data was still being made (Pasteboard::
    // writePendingItem): the change is ours from now on and never read as a copy, and its read counts as
    // under way (copyRead) until the item is fulfilled; then it is recorded as captureOwnWrite
    // records it, from the application in front at the write, and below the copies made since. An item
    // that could not be made is named in the log and recorded as nothing. copyRead tells it as beingMade
    // meanwhile.
    void captureOwnWriteOnceMade(std::int64_t changeCount, std::shared_ptr<PendingPasteboardItem> item);
    // Ends every read of the pasteboard in progress and fails the later ones, for the quit: no owner
    // still sending holds up the capture queue, which the quit waits for.
    void endReads();
    // For the quit, before the history is written, within `seconds`: lets the reads under way or queued
    // end (those going on beside newer copies too) while their owners send, for most of it, then ends the
    // reads (endReads) and records every copy read already: those the capture queue has read and not yet
    // handed over, and those whose pictures are still being checked. A check that has not ended by then is
    // stopped and its picture kept as it was read, looked over off the main thread; what cannot be kept so
    // is named in one log line, and so is each copy whose read the end cut short (its change, its type and
    // how much of it had come). Nothing is written to the clipboard any more, and no translation starts.
    void finishBeforeQuit(double seconds = kQuitWait);

    // Our own writes: the next poll step adopts this count without a clip.
    void markPasteboardChangeIgnored(std::int64_t changeCount);
    // Takes `changeCount` as seen (before an own write, so the poll never captures what came before it).
    // Copies read as they happened up to it are recorded (or logged) all the same.
    void adoptPasteboardChangeCount(std::int64_t changeCount);
    // Neither capture nor adopt changes for `seconds`; adopts the present count.
    void suppressClipboardCapture(double seconds);

    std::int64_t pasteboardChangeCount() const { return pasteboardChangeCount_; }
    // What a read of a change told of its plain string.
    using ClipboardText = corvane::ClipboardText;
    // The plain string of the clipboard's present change, for whoever else wants it (the menus, the hot
    // keys): taken from the capture's read of that change, or from one read on the capture queue that the
    // capture and every later asker share. The main thread never asks an owner itself: `then` runs on the
    // main loop once the read has ended, at once when it is known already.
    void clipboardText(std::function<void(const ClipboardText&)> then);
    // The same, when it is known now; nothing otherwise (clipboardText reads it). The text found at
    // launch, no copy of this session, is kept only while short: a longer one is known as let go, and
    // clipboardText reads it again for whoever needs it.
    std::optional<ClipboardText> knownClipboardText();
    // A launch text longer than this is let go once read.
    static constexpr std::size_t kLaunchTextKept = ClipboardTextService::kLaunchTextKept;
    // The whole content, secret or not, read as PasteboardIO::readContentToKeep does, but on the capture
    // queue (after the reads queued before it): `then` runs on the main loop once the read has ended. A
    // paste that keeps the clipboard reads it so, and hands it to beforeOwnWrite; a step of the capture's
    // for that change takes it too: one read of the change.
    void readContentToKeep(std::function<void(PasteboardContentRead)> then);
    // What the capture knows of the change `changeCount`: whether it is a copy of the user's that the
    // capture reads, and how far its read has come. The one answer that the capture's steps, an own write,
    // the text asked for by the menus, the quit and a paste of the newest clip all go by.
    enum class CopyRead {
        // Our own write, copied while capture was suppressed, or not known (older than what is kept, the
        // change found at the start).
        notACopy,
        // Not adopted yet: the capture's next step reads it (an own write's wait reads it at once).
        unread,
        // A step of the capture's reads it (queued or running), or reads it again soon.
        reading,
        // Its owner was still sending when a newer change came: its read goes on beside.
        beside,
        // Read and accepted; its picture is being checked before it is recorded.
        inCheck,
        recorded,
        // Read and not kept (secret, neither text nor a picture that decodes, past a cap), or its read
        // was given up: `why` says which, in words fit for a log line.
        notKept,
        // Our own write of an item whose data is still being made (captureOwnWriteOnceMade): recorded
        // once made.
        beingMade,
    };
    struct CopyReadState {
        CopyRead read = CopyRead::notACopy;
        std::string why;
    };
    CopyReadState copyRead(std::int64_t changeCount) const;
    // Whether the change `changeCount` is the capture's to read: it is yet to be adopted, a read of it
    // is queued or running (or will run again, or goes on beside), or it was given up. Nobody else asks its
    // owner for it meanwhile: a second read makes the owner send everything twice, and one made on the
    // main thread stalls it for as long as the owner takes.
    bool isLeftToCapture(std::int64_t changeCount) const;
    // Whether the change was made by a write of ours.
    bool isOwnWrite(std::int64_t changeCount) const {
        return ownWriteCounts_.count(changeCount) > 0 ||
               ignoredPasteboardChangeCounts_.count(changeCount) > 0;
    }
    // The change the clipboard holds, not adopted yet, is read now rather than at the capture's next step.
    void readPresentChangeNow();
    // The copy of the change `changeCount` as the capture read it, while its picture is being checked
    // (inCheck): whoever pastes that copy pastes it from here, and its owner is not asked again.
    // Nothing for a change not in check.
    const CapturedClip* copyInCheck(std::int64_t changeCount) const {
        return pictureChecks_.clipAsRead(changeCount);
    }
    const std::set<std::int64_t>& ignoredPasteboardChangeCounts() const {
        return ignoredPasteboardChangeCounts_;
    }
    Date suppressClipboardCaptureUntil() const { return suppressClipboardCaptureUntil_; }
    PasteboardIO& io() { return io_; }

  private:
    void changeAnnounced();
    // Without a poll: one more step after `seconds`, for a reread or a change that came while capture
    // was suppressed.
    void scheduleFollowUpCheck(double seconds);
    // Where a copy came from, as known when its change was adopted.
    struct Source {
        std::optional<std::string> appName;
        std::optional<std::string> bundleIdentifier;
        Date adoptedAt;
        bool endedBeside = false;         // its read went on beside newer copies
        bool replacedByOwnWrite = false;  // read just before an own write, which may have replaced it
        bool readAhead = false;           // read as it happened, and handed over with a later change's step
        bool pictureChecked = false;      // read before, its picture checked since
    };
    Source sourceNow() const;
    // One step on the capture queue for the change `changeCount`: it takes every read made ahead up to
    // that change, so that each is recorded (or logged) in order; with `readIt`, the change itself is
    // then finished as its clip, from `readAlready`, else from a read made ahead of it that told
    // something, else from a read of the pasteboard made there. `then` runs on the main loop after.
    void queueStep(std::int64_t changeCount, bool readIt, std::optional<PasteboardSnapshot> readAlready,
                   Source source, bool force, std::function<void()> then = {});
    void finishCapture(std::int64_t changeCount, CaptureOutcome outcome, Source source, bool force);
    void finishCaptureOutcome(std::int64_t changeCount, CaptureOutcome outcome, Source source, bool force);
    // Whether a read of the capture's will tell the text of the change (the text service asks): a step
    // reading it queued or running, a reread due, or the next step, for a change not adopted yet.
    bool captureReadsText(std::int64_t changeCount) const;
    // Starts reading the pasteboard's present change on the capture queue (any thread).
    void queueReadAhead(Date noticedAt);
    // Reads taken ahead and handed over with a later change's step: recorded first, in order, unless they
    // were our own writes or made while capture was suppressed.
    void finishReadsAhead(ReadsAheadHanded& reads, const Source& source);
    // A change adopted without a step of its own: the reads made ahead up to it are handed over now.
    void collectReadsAhead(std::int64_t changeCount);
    // Our own writes, kept after the poll has adopted them, so that a read made ahead of one is known.
    void rememberOwnWrite(std::int64_t changeCount);
    // captureOwnWrite from where the write was made.
    void recordOwnWrite(std::int64_t changeCount, std::vector<PasteboardItem> items, bool force,
                        Source source);
    // Hands the reads going on beside newer ones their next step on the capture queue.
    void scheduleBesideStep();
    // For the quit: the reads going on beside newer copies are fed until `end`, and recorded as they end.
    void finishReadsBesideUntil(std::chrono::steady_clock::time_point end);
    void finishReadsBeside(std::vector<PasteboardSnapshot>& ended);
    // The picture of the change has been checked (or has to be kept as read): it is finished now.
    void finishPicture(std::int64_t changeCount, CaptureOutcome outcome, Source source, bool force);

    MainLoop& loop_;
    Pasteboard& pasteboard_;
    Workspace& workspace_;
    SerialQueue& captureQueue_;
    SerialQueue& pictureQueue_;
    const SmartPluginRegistry& registry_;
    PasteboardIO io_;
    Callbacks callbacks_;
    std::int64_t pasteboardChangeCount_;
    // The adopted change was read while its owner changed, or its owner did not answer in time: the
    // next poll step reads it again.
    bool rereadPending_ = false;
    // Reads of the adopted change repeated because its owner did not answer; at most kUnansweredRereads.
    static constexpr int kUnansweredRereads = 2;
    int unansweredRereads_ = 0;
    // The change a capture read was handed for, until its outcome is back and no reread is due.
    std::optional<std::int64_t> readingChangeCount_;
    // The change whose read was given up last.
    std::optional<std::int64_t> givenUpChangeCount_;
    // The changes whose reads go on beside newer ones, with where each came from.
    std::map<std::int64_t, Source> besideSources_;
    // How the reads of the latest changes ended, for copyRead: recorded, or not kept and why.
    struct ReadEnd {
        bool recorded = false;
        std::string why;
    };
    std::map<std::int64_t, ReadEnd> readEnds_;
    void noteReadEnd(std::int64_t changeCount, const CaptureOutcome& outcome);
    // A copy of the user's that a newer copy replaced before it could be read: named once (a notice, or an
    // error for one read as it happened) and known as not kept.
    void namedLost(std::int64_t changeCount, bool asError = false);
    // Not adopted yet, and a copy the capture's next step reads.
    bool isUnadoptedCopy(std::int64_t changeCount) const;
    // The changes whose pictures the picture queue is checking.
    PictureChecks pictureChecks_;
    // Blocks handed from the capture queue to the main loop; a quit runs those still waiting at once.
    Handovers handovers_;
    // Set by finishBeforeQuit.
    bool quitting_ = false;
    // The changes the quit named as not captured, each once.
    std::set<std::int64_t> quitNamed_;
    // What waits for a change's picture to be checked (an own write that replaces that change).
    std::map<std::int64_t, std::vector<std::function<void()>>> pictureWaiters_;
    bool besideStepQueued_ = false;
    // The change count of the last recorded clip, so one change is never recorded twice.
    std::optional<std::int64_t> lastRecordedChangeCount_;
    std::set<std::int64_t> ignoredPasteboardChangeCounts_;
    // The watch has started before (the change it adopted then is the launch's).
    bool startedOnce_ = false;
    // The capture steps queued or running that read a change (by change count, how many).
    std::map<std::int64_t, int> readingSteps_;
    // Changes an own write was about to replace while their reads had yet to end.
    std::set<std::int64_t> replacedByOwnWrite_;
    // The highest kReadsAheadKept of our own writes' counts.
    std::set<std::int64_t> ownWriteCounts_;
    // Our own writes whose items are still being made.
    std::set<std::int64_t> ownWritesBeingMade_;
    // The count adopted when capture was suppressed last: only later changes are the window's.
    std::int64_t suppressAdoptedCount_ = 0;
    Date suppressClipboardCaptureFrom_ = Date::distantPast();
    Date suppressClipboardCaptureUntil_ = Date::distantPast();
    // What the capture queue keeps of the reads it made as changes happened; touched on that queue only.
    std::shared_ptr<ReadsAhead> readsAhead_;
    // The clipboard's text for whoever else asks, read with the capture's reads (after readsAhead_).
    ClipboardTextService texts_;
    RepeatingTimerPtr clipboardTimer_;
    WorkItemPtr pendingAnnouncedCheck_;
    WorkItemPtr followUpCheck_;
    bool watching_ = false;
    // The pasteboard notices changes on its own thread, and they are read as they happen.
    bool readsAheadOn_ = false;
    Liveness liveness_;
};

}  // namespace corvane
