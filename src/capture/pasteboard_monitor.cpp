#include "capture/pasteboard_monitor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "base/log.h"
#include "history/auto_tags.h"

namespace corvane {

namespace {

using QuitClock = std::chrono::steady_clock;

QuitClock::time_point after(QuitClock::time_point start, double seconds) {
    return start + std::chrono::duration_cast<QuitClock::duration>(std::chrono::duration<double>(seconds));
}

// 12345678 bytes as "11.8 MB" (mebibytes, one decimal), as a log line gives a size.
std::string megabytes(std::size_t bytes) {
    const auto tenths = static_cast<unsigned long long>(bytes * 10 / (1 << 20));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// A size as a log line gives it: in bytes below a tenth of a megabyte, else as megabytes() does.
std::string sizeInWords(std::size_t bytes) {
    if (bytes * 10 < (std::size_t{1} << 20)) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    return megabytes(bytes);
}

}  // namespace

PasteboardMonitor::PasteboardMonitor(MainLoop& loop, Pasteboard& pasteboard, Workspace& workspace,
                                     SerialQueue& captureQueue, const SmartPluginRegistry& registry,
                                     Callbacks callbacks, SerialQueue* pictureQueue)
    : loop_(loop),
      pasteboard_(pasteboard),
      workspace_(workspace),
      captureQueue_(captureQueue),
      pictureQueue_(pictureQueue ? *pictureQueue : captureQueue),
      registry_(registry),
      io_(pasteboard),
      callbacks_(std::move(callbacks)),
      pasteboardChangeCount_(pasteboard.changeCount()),
      pictureChecks_(loop, pictureQueue_),
      handovers_(loop),
      readsAhead_(std::make_shared<ReadsAhead>(pasteboardChangeCount_)),
      texts_(loop, pasteboard, captureQueue, registry, readsAhead_,
             {.captureReads = [this](std::int64_t changeCount) { return captureReadsText(changeCount); }}) {}

PasteboardMonitor::~PasteboardMonitor() {
    stopClipboardTimer();
    pasteboard_.setChangeAnnouncementHandler(nullptr);
}

void PasteboardMonitor::startClipboardTimer() {
    const auto found = std::exchange(pasteboardChangeCount_, pasteboard_.changeCount());
    rereadPending_ = false;
    // A copy made since the construction, while the launch went on, is adopted as the launch's by the
    // reads on the capture queue too, before any read made ahead of a later change: it is then never
    // taken for a copy made since, whether or not its text was read meanwhile.
    if (!std::exchange(startedOnce_, true) && pasteboardChangeCount_ != found)
        captureQueue_.async(
            [reads = readsAhead_, count = pasteboardChangeCount_] { reads->adoptLaunchChange(count); });
    if (clipboardTimer_) clipboardTimer_->invalidate();
    clipboardTimer_.reset();
    watching_ = true;
    auto alive = liveness_.weak();
    const bool announced = pasteboard_.setChangeAnnouncementHandler([this, alive] {
        if (alive.expired()) return;
        changeAnnounced();
    });
    // Every change is announced: a poll would only wake the process while nothing happens.
    if (announced) {
        // Noticed on the pasteboard's own thread too: read at once, whatever the main thread is doing. The
        // pasteboard stops calling before this monitor goes (stopClipboardTimer).
        readsAheadOn_ = pasteboard_.setImmediateChangeHandler([this] { queueReadAhead(loop_.now()); });
        return;
    }
    clipboardTimer_ = loop_.scheduleRepeating(kPollInterval, [this, alive] {
        if (alive.expired()) return;
        checkPasteboard();
    });
}

void PasteboardMonitor::stopClipboardTimer() {
    watching_ = false;
    readsAheadOn_ = false;
    pasteboard_.setImmediateChangeHandler(nullptr);
    if (clipboardTimer_) clipboardTimer_->invalidate();
    for (WorkItemPtr* item : {&pendingAnnouncedCheck_, &followUpCheck_}) {
        if (*item) (*item)->cancel();
        item->reset();
    }
    pasteboard_.setChangeAnnouncementHandler(nullptr);
}

void PasteboardMonitor::scheduleFollowUpCheck(double seconds) {
    if (clipboardTimer_ || !watching_) return;
    if (followUpCheck_) followUpCheck_->cancel();
    auto alive = liveness_.weak();
    followUpCheck_ = loop_.postAfter(seconds, [this, alive] {
        if (alive.expired()) return;
        followUpCheck_.reset();
        if (isPolling()) checkPasteboard();
    });
}

void PasteboardMonitor::changeAnnounced() {
    // One pending step at a time: later announcements of the same burst ride on it.
    if (pendingAnnouncedCheck_ && !pendingAnnouncedCheck_->isCancelled()) return;
    auto alive = liveness_.weak();
    pendingAnnouncedCheck_ = loop_.postAfter(kAnnouncedChangeDelay, [this, alive] {
        if (alive.expired()) return;
        pendingAnnouncedCheck_.reset();
        if (isPolling()) checkPasteboard();
    });
}

void PasteboardMonitor::checkPasteboard() {
    const auto count = pasteboard_.changeCount();
    if (auto it = ignoredPasteboardChangeCounts_.find(count); it != ignoredPasteboardChangeCounts_.end()) {
        ignoredPasteboardChangeCounts_.erase(it);
        pasteboardChangeCount_ = count;
        rereadPending_ = false;
        collectReadsAhead(count);
        return;
    }
    if (loop_.now() < suppressClipboardCaptureUntil_) {
        // What changed meanwhile is looked at once the window is over, as a poll would.
        scheduleFollowUpCheck(suppressClipboardCaptureUntil_.secondsSince(loop_.now()) + 0.001);
        return;
    }
    if (count != pasteboardChangeCount_ || rereadPending_) captureClipboard(false);
}

void PasteboardMonitor::queueReadAhead(Date noticedAt) {
    // As long after the change as the announced step, so that a burst of writes is read once.
    captureQueue_.asyncAfter(kAnnouncedChangeDelay, [pasteboard = &pasteboard_, registry = &registry_,
                                                     reads = readsAhead_, noticedAt] {
        const auto count = pasteboard->changeCount();
        if (!reads->claim(count)) return;
        // When the change was made, not when the queue came to it: whether it was made inside a
        // capture-suppression window is judged by this.
        ReadAhead read{CaptureOutcome{}, noticedAt};
        read.outcome = readCapture(*pasteboard, *registry, count, &reads->lastWhole());
        // Kept whatever came of it: the step reads its own change again where the read told nothing,
        // but an older change that only this read saw is gone by then, and is accounted for from this.
        reads->keep(count, std::move(read));
        reads->capKept();
    });
}

void PasteboardMonitor::finishReadsAhead(ReadsAheadHanded& reads, const Source& source) {
    for (auto& [count, read] : reads) {
        // Our own writes, and what was copied while capture was suppressed, a step would have let pass.
        // Every other change is a copy the user made, adopted or not meanwhile: it is recorded, or logged
        // as not captured.
        if (ignoredPasteboardChangeCounts_.erase(count) > 0 || ownWriteCounts_.count(count) > 0 ||
            (count > suppressAdoptedCount_ && suppressClipboardCaptureFrom_ <= read.seenAt &&
             read.seenAt < suppressClipboardCaptureUntil_)) {
            texts_.textKnown(count, clipboardTextOf(read.outcome));
            continue;
        }
        if (logShows(LogLevel::debug, logAreas::pasteboard))
            logDebug(logAreas::pasteboard, "change " + std::to_string(count) +
                                               ": read as it happened, while the main thread was busy");
        // The application in front is known only now.
        Source seen{source.appName, source.bundleIdentifier, read.seenAt};
        seen.readAhead = true;
        finishCapture(count, std::move(read.outcome), std::move(seen), false);
    }
}

void PasteboardMonitor::captureClipboard(bool force) {
    // Adopted first, so a change is read at most once even when it yields no clip.
    const auto count = pasteboard_.changeCount();
    if (count != pasteboardChangeCount_) unansweredRereads_ = 0;
    // A change due to be read again (its owner changed under the read, or did not answer) that a newer
    // copy has replaced meanwhile: nobody can read it any more.
    if (rereadPending_ && readingChangeCount_ && *readingChangeCount_ != count)
        namedLost(*readingChangeCount_);
    pasteboardChangeCount_ = count;
    rereadPending_ = false;
    readingChangeCount_ = count;

    if (logShows(LogLevel::debug, logAreas::pasteboard))
        logDebug(logAreas::pasteboard, "change " + std::to_string(count) + ": queued for reading");
    queueStep(count, true, std::nullopt, sourceNow(), force);
}

void PasteboardMonitor::collectReadsAhead(std::int64_t changeCount) {
    if (readsAheadOn_) queueStep(changeCount, false, std::nullopt, sourceNow(), false);
}

void PasteboardMonitor::adoptPasteboardChangeCount(std::int64_t changeCount) {
    pasteboardChangeCount_ = changeCount;
    collectReadsAhead(changeCount);
}

void PasteboardMonitor::queueStep(std::int64_t changeCount, bool readIt,
                                  std::optional<PasteboardSnapshot> readAlready, Source source, bool force,
                                  std::function<void()> then) {
    // The queued read holds no reference to this monitor: only the ports, which outlive it.
    auto alive = liveness_.weak();
    if (readIt) ++readingSteps_[changeCount];
    captureQueue_.async([this, alive, pasteboard = &pasteboard_, registry = &registry_, count = changeCount,
                         readIt, readAlready = std::move(readAlready), reads = readsAhead_,
                         handovers = handovers_, source = std::move(source), force,
                         then = std::move(then)]() mutable {
        // Every read made ahead up to this change is handed over: the main loop knows which were our own
        // writes or the suppression window's.
        auto taken = reads->takeUpTo(count, readIt);
        auto ahead = std::make_shared<ReadsAheadHanded>(std::move(taken.handed));
        std::shared_ptr<CaptureOutcome> outcome;
        if (readIt) {
            if (readAlready) {
                outcome = std::make_shared<CaptureOutcome>(
                    captureOutcomeOf(std::move(*readAlready), *registry, count));
            } else {
                outcome = std::make_shared<CaptureOutcome>(
                    taken.own ? std::move(*taken.own)
                              : readCapture(*pasteboard, *registry, count, &reads->lastWhole()));
            }
            reads->noteStepRead(count);
        }
        handovers.handOver([this, alive, count, readIt, outcome, ahead, source = std::move(source), force,
                            then = std::move(then)]() mutable {
            if (alive.expired()) return;
            if (readIt) {
                if (auto steps = readingSteps_.find(count);
                    steps != readingSteps_.end() && --steps->second <= 0)
                    readingSteps_.erase(steps);
            }
            finishReadsAhead(*ahead, source);
            if (outcome) finishCapture(count, std::move(*outcome), std::move(source), force);
            // Nothing is written to the clipboard on the way out.
            if (then && !quitting_) then();
        });
    });
}

PasteboardMonitor::Source PasteboardMonitor::sourceNow() const {
    Source source;
    if (auto front = workspace_.frontmostApplication()) {
        if (!front->localizedName.empty()) source.appName = front->localizedName;
        source.bundleIdentifier = front->bundleIdentifier;
    }
    source.adoptedAt = loop_.now();
    return source;
}

void PasteboardMonitor::beforeOwnWrite(const PasteboardSnapshot* readAlready, std::function<void()> then,
                                       std::optional<Date> waitEnds) {
    const auto count = pasteboard_.changeCount();
    // Not yet adopted, or adopted with its read still to end (queued, running or due again): the
    // write would leave that read nothing but a later change.
    const CopyRead state = copyRead(count).read;
    const bool unread = state == CopyRead::unread || state == CopyRead::reading;
    // A step of the capture's has its read queued or running; a reread that is only due, or a change
    // not yet adopted, has none.
    const bool stepUnderWay =
        count == pasteboardChangeCount_ && readingChangeCount_ == count && !rereadPending_;
    // Read already, but its picture is still being checked: the copy is not recorded yet, and a paste
    // chosen now would pick the clip before it.
    const bool pictureInCheck = state == CopyRead::inCheck;
    if (count != pasteboardChangeCount_) unansweredRereads_ = 0;
    pasteboardChangeCount_ = count;
    rereadPending_ = false;
    if (!unread && !pictureInCheck) {
        if (then) then();
        return;
    }
    if (logShows(LogLevel::debug, logAreas::pasteboard))
        logDebug(logAreas::pasteboard,
                 "change " + std::to_string(count) +
                     (pictureInCheck ? ": its picture is checked before an own write replaces it"
                                     : ": read before an own write replaces it"));
    // Whichever read ends for it, it may end after the write: then nobody can read it any more.
    replacedByOwnWrite_.insert(count);
    while (replacedByOwnWrite_.size() > kReadsAheadKept)
        replacedByOwnWrite_.erase(replacedByOwnWrite_.begin());
    // The write goes ahead when the read has ended, or after kOwnWriteWait (or at `waitEnds`): whichever
    // comes first.
    struct Pending {
        std::function<void()> then;
        WorkItemPtr deadline;
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(then), nullptr});
    auto alive = liveness_.weak();
    auto runOnce = [alive, pending] {
        if (auto deadline = std::exchange(pending->deadline, nullptr)) deadline->cancel();
        if (alive.expired() || !pending->then) return;
        std::exchange(pending->then, nullptr)();
    };
    const double wait =
        waitEnds ? std::clamp(waitEnds->secondsSince(loop_.now()), 0.0, kOwnWriteWait) : kOwnWriteWait;
    pending->deadline = loop_.postAfter(wait, runOnce);
    // A picture among the copy is checked apart after the read: the write waits for that too.
    auto readEnded = [this, alive, count, runOnce] {
        if (alive.expired()) return;
        if (!pictureChecks_.contains(count)) return runOnce();
        pictureWaiters_[count].push_back(runOnce);
    };
    if (pictureInCheck) return readEnded();
    if (stepUnderWay) {
        // The queue is serial and that step posts its end before this block runs.
        captureQueue_.async([loop = &loop_, readEnded] { loop->post(readEnded); });
        return;
    }
    readingChangeCount_ = count;
    Source source = sourceNow();
    source.replacedByOwnWrite = true;
    std::optional<PasteboardSnapshot> read;
    if (readAlready && readAlready->changeCount == count && !readAlready->ownerChanged &&
        readAlready->lateType.empty())
        read = *readAlready;
    queueStep(count, true, std::move(read), std::move(source), false, readEnded);
}

void PasteboardMonitor::captureOwnWrite(std::int64_t changeCount, std::vector<PasteboardItem> items,
                                        bool force) {
    recordOwnWrite(changeCount, std::move(items), force, sourceNow());
}

void PasteboardMonitor::recordOwnWrite(std::int64_t changeCount, std::vector<PasteboardItem> items,
                                       bool force, Source source) {
    rememberOwnWrite(changeCount);
    if (pasteboard_.changeCount() == changeCount) {
        pasteboardChangeCount_ = changeCount;
        rereadPending_ = false;
    }
    PasteboardSnapshot written;
    written.changeCount = changeCount;
    written.items = std::move(items);
    queueStep(changeCount, true, std::move(written), std::move(source), force);
}

void PasteboardMonitor::captureOwnWriteOnceMade(std::int64_t changeCount,
                                                std::shared_ptr<PendingPasteboardItem> item) {
    Source source = sourceNow();
    if (item->isFulfilled()) {
        if (auto made = item->item())
            recordOwnWrite(changeCount, {std::move(*made)}, false, std::move(source));
        return;
    }
    // Ours from now on: neither a step nor a read made ahead takes it for a copy while it is made.
    markPasteboardChangeIgnored(changeCount);
    ownWritesBeingMade_.insert(changeCount);
    // Fulfilled on the thread that makes it: recorded on the main loop.
    item->whenFulfilled([this, alive = liveness_.weak(), loop = &loop_, changeCount, item,
                         source = std::move(source)]() mutable {
        loop->post([this, alive, changeCount, item, source = std::move(source)]() mutable {
            if (alive.expired()) return;
            ownWritesBeingMade_.erase(changeCount);
            auto made = item->item();
            if (!made) {
                logError(logAreas::pasteboard, "the data of change " + std::to_string(changeCount) +
                                                   " could not be made: the clipboard offers nothing, and "
                                                   "nothing is captured");
                return;
            }
            if (logShows(LogLevel::debug, logAreas::pasteboard))
                logDebug(logAreas::pasteboard, "change " + std::to_string(changeCount) + ": its data made " +
                                                   std::to_string(static_cast<long long>(
                                                       loop_.now().secondsSince(source.adoptedAt) * 1000)) +
                                                   " ms after it was written");
            // Copies made meanwhile were recorded first: it goes below them, as written when it was.
            if (pasteboard_.changeCount() != changeCount) source.endedBeside = true;
            recordOwnWrite(changeCount, {std::move(*made)}, false, std::move(source));
        });
    });
}

void PasteboardMonitor::scheduleBesideStep() {
    if (besideStepQueued_) return;
    besideStepQueued_ = true;
    auto alive = liveness_.weak();
    captureQueue_.async(
        [this, alive, handovers = handovers_, pasteboard = &pasteboard_, registry = &registry_] {
            bool goingOn = false;
            auto ended = pasteboard->readsEndedBeside(kBesideStep, goingOn);
            auto outcomes = std::make_shared<std::vector<std::pair<std::int64_t, CaptureOutcome>>>();
            for (auto& snap : ended) {
                const auto count = snap.changeCount;
                outcomes->emplace_back(count, captureOutcomeOf(std::move(snap), *registry, count));
            }
            // Through the hand-overs: what a step took is recorded by a quit too, which runs them at once.
            handovers.handOver([this, alive, outcomes, goingOn] {
                if (alive.expired()) return;
                besideStepQueued_ = false;
                for (auto& [count, outcome] : *outcomes) {
                    auto source = besideSources_.extract(count);
                    // Nobody waits for it on purpose: the quit ended the reads, or it was copied while
                    // capture was suppressed. Every other read going on beside has its source here, also
                    // one read as it happened and handed over after an own write was adopted.
                    if (source.empty()) continue;
                    finishCapture(count, std::move(outcome), std::move(source.mapped()), false);
                }
                // Each step holds the queue briefly, so a newer copy's read waits little behind it.
                if (goingOn && !besideSources_.empty() && !quitting_) scheduleBesideStep();
            });
        });
}

void PasteboardMonitor::finishReadsBesideUntil(std::chrono::steady_clock::time_point end) {
    // Each step waits a moment for the owners' pieces, so the quit looks at the clock between them.
    constexpr auto kStep = std::chrono::milliseconds(50);
    while (!besideSources_.empty() && QuitClock::now() < end) {
        auto ended = std::make_shared<std::vector<PasteboardSnapshot>>();
        auto goingOn = std::make_shared<bool>(false);
        if (!captureQueue_.syncUntil(end, [ended, goingOn, pasteboard = &pasteboard_, kStep] {
                *ended = pasteboard->readsEndedBeside(kStep, *goingOn);
            }))
            return;
        handovers_.runWaiting();
        finishReadsBeside(*ended);
        if (!*goingOn) return;
    }
}

void PasteboardMonitor::finishReadsBeside(std::vector<PasteboardSnapshot>& ended) {
    for (auto& snap : ended) {
        const auto count = snap.changeCount;
        auto source = besideSources_.extract(count);
        if (source.empty()) continue;
        finishCapture(count, captureOutcomeOf(std::move(snap), registry_, count), std::move(source.mapped()),
                      false);
    }
}

void PasteboardMonitor::finishCapture(std::int64_t changeCount, CaptureOutcome outcome, Source source,
                                      bool force) {
    auto text = clipboardTextOf(outcome);
    // What noteReadEnd needs of it: the outcome itself goes to the recorder.
    CaptureOutcome ended;
    ended.kind = outcome.kind;
    ended.shortfall = outcome.shortfall;
    ended.clip.copiedAt = source.endedBeside ? std::optional<Date>(source.adoptedAt) : std::nullopt;
    finishCaptureOutcome(changeCount, std::move(outcome), std::move(source), force);
    noteReadEnd(changeCount, ended);
    // Unless the change is read again, what the read told of its text is known now, to every asker.
    if (readingChangeCount_ != changeCount) texts_.textKnown(changeCount, std::move(text));
}

void PasteboardMonitor::finishCaptureOutcome(std::int64_t changeCount, CaptureOutcome outcome, Source source,
                                             bool force) {
    using Kind = CaptureOutcome::Kind;
    // A reread scheduled below hands the change back to the capture.
    if (readingChangeCount_ == changeCount) readingChangeCount_.reset();
    if (replacedByOwnWrite_.erase(changeCount) > 0) source.replacedByOwnWrite = true;
    // Our own write replaces it (or has replaced it already): it cannot be read again, by anybody.
    if (source.replacedByOwnWrite && (outcome.kind == Kind::unanswered || outcome.kind == Kind::readerBusy ||
                                      outcome.kind == Kind::ownerChanged ||
                                      outcome.kind == Kind::superseded || outcome.kind == Kind::dataLate)) {
        givenUpChangeCount_ = changeCount;
        logError(logAreas::pasteboard,
                 "change " + std::to_string(changeCount) +
                     " could not be read before Corvane wrote to the clipboard" +
                     (outcome.kind == Kind::dataLate
                          ? " (its " + mimeTypeForPasteboardType(outcome.lateType) + " came late)"
                          : std::string()) +
                     "; it is not captured");
        return;
    }
    // Ended beside newer copies, whose clips were recorded first: it goes below them.
    const bool endedBeside = source.endedBeside;
    if (logShows(LogLevel::debug, logAreas::pasteboard))
        logDebug(
            logAreas::pasteboard,
            "change " + std::to_string(changeCount) +
                (source.pictureChecked ? ": its picture checked" : ": read") +
                (endedBeside ? " beside newer copies" : "") + ", " + captureOutcomeName(outcome.kind) + ", " +
                std::to_string(static_cast<long long>(loop_.now().secondsSince(source.adoptedAt) * 1000)) +
                " ms after it was adopted");
    switch (outcome.kind) {
        case Kind::unanswered:
        case Kind::readerBusy:
            // An owner busy with a big copy (a large image being encoded on a loaded machine) can miss
            // the deadline once or twice, and a read for a paste can hold the clipboard as long; either
            // costs a bounded number of reads.
            if (pasteboardChangeCount_ == changeCount && unansweredRereads_ < kUnansweredRereads) {
                ++unansweredRereads_;
                rereadPending_ = true;
                readingChangeCount_ = changeCount;
                scheduleFollowUpCheck(kPollInterval);
                return;
            }
            givenUpChangeCount_ = changeCount;
            if (outcome.kind == Kind::readerBusy) {
                logError(logAreas::pasteboard, "another read held the clipboard for over " +
                                                   std::to_string(PasteboardIO::kSnapshotDeadline.count()) +
                                                   " ms, so its owner was not asked; change " +
                                                   std::to_string(changeCount) + " is not captured");
                return;
            }
            logError(logAreas::pasteboard, "the clipboard owner did not list its types within " +
                                               std::to_string(PasteboardIO::kSnapshotDeadline.count()) +
                                               " ms; change " + std::to_string(changeCount) +
                                               " is not captured");
            return;
        case Kind::readsEnded:
            // Ended by the quit before its owner said what it offers: a copy the user made, named once.
            if (quitting_ && lastRecordedChangeCount_ != changeCount && quitNamed_.insert(changeCount).second)
                logLine(logAreas::pasteboard, "change " + std::to_string(changeCount) +
                                                  " is not captured: the quit came before its owner had said "
                                                  "what it offers");
            return;
        case Kind::dataLate: {
            givenUpChangeCount_ = changeCount;
            const std::string change = "change " + std::to_string(changeCount) + " is not captured";
            const std::string late = mimeTypeForPasteboardType(outcome.lateType);
            using Shortfall = PasteboardSnapshot::Shortfall;
            switch (outcome.shortfall) {
                case Shortfall::newerCopy:
                    logError(logAreas::pasteboard, "the clipboard owner had not sent all of its " + late +
                                                       " data when a newer copy was made; " + change);
                    return;
                case Shortfall::ownerGone:
                    logError(logAreas::pasteboard,
                             "the clipboard owner went away before it had sent all of its " + late +
                                 " data; " + change);
                    return;
                case Shortfall::tooLarge:
                    logError(logAreas::pasteboard, "the clipboard owner's " + late +
                                                       " data passed the largest clip Corvane keeps (" +
                                                       std::to_string(kLargestClipBytes >> 20) + " MiB); " +
                                                       change);
                    return;
                case Shortfall::quitEnded:
                    if (quitNamed_.insert(changeCount).second)
                        logLine(logAreas::pasteboard,
                                change + ": the quit came while its owner was still sending its " + late +
                                    " (" + megabytes(outcome.bytesRead) + " of it read)");
                    return;
                case Shortfall::timedOut:
                    break;
            }
            logError(logAreas::pasteboard,
                     "the clipboard owner listed its types but did not send all of its " + late +
                         " data within " + std::to_string(PasteboardIO::kCaptureTransfer.count() / 1000) +
                         " s; " + change);
            return;
        }
        case Kind::ownerChanged:
            // Only while nothing newer was adopted meanwhile (an own write, a suppression window).
            if (pasteboardChangeCount_ == changeCount) {
                rereadPending_ = true;
                readingChangeCount_ = changeCount;
                scheduleFollowUpCheck(kPollInterval);
                return;
            }
            [[fallthrough]];
        case Kind::superseded:
            // A newer copy replaced it before any of its data came: no step reads it again, and nobody
            // can ask for it any more. Named once, whichever read found it so: the read made as it
            // happened, or the step's own (an owner slow to answer, overtaken a moment later).
            namedLost(changeCount, source.readAhead);
            return;
        case Kind::continuesBeside:
            source.endedBeside = true;
            besideSources_.insert_or_assign(changeCount, std::move(source));
            scheduleBesideStep();
            return;
        case Kind::concealed:
        case Kind::nothing:
            return;
        case Kind::clip:
            break;
    }
    if (outcome.clip.pictureToCheck) {
        pictureChecks_.check(
            changeCount, std::move(outcome),
            [this, source = std::move(source), force](std::int64_t count, CaptureOutcome checked) mutable {
                finishPicture(count, std::move(checked), std::move(source), force);
            });
        return;
    }
    auto& clip = outcome.clip;
    clip.sourceAppName = std::move(source.appName);
    clip.sourceAppBundleIdentifier = std::move(source.bundleIdentifier);
    if (endedBeside) {
        clip.copiedAt = source.adoptedAt;
        if (callbacks_.record) callbacks_.record(clip);
        return;
    }
    if (lastRecordedChangeCount_ == changeCount) return;
    lastRecordedChangeCount_ = changeCount;
    if (callbacks_.record) callbacks_.record(clip);
    if (quitting_) return;
    // A copy finished after a newer one was made is history only: the clipboard is the newer copy's.
    if (pasteboardChangeCount_ != changeCount ||
        (source.replacedByOwnWrite && pasteboard_.changeCount() != changeCount))
        return;
    // What was recorded outlives the application that copied it, as users expect of a clipboard.
    pasteboard_.keepCopyWhenOwnerLeaves(changeCount, clip.items);
    if (!clip.text.empty() && !clip.imagePNGData && callbacks_.translateClipboardIfNeeded)
        callbacks_.translateClipboardIfNeeded(clip.text, force);
}

std::optional<PasteboardMonitor::ClipboardText> PasteboardMonitor::knownClipboardText() {
    return texts_.knownClipboardText();
}

void PasteboardMonitor::clipboardText(std::function<void(const ClipboardText&)> then) {
    texts_.clipboardText(std::move(then));
}

bool PasteboardMonitor::captureReadsText(std::int64_t changeCount) const {
    // A read going on beside tells its text to nobody who waits: the change is no longer the clipboard's.
    const CopyRead read = copyRead(changeCount).read;
    return read == CopyRead::unread || read == CopyRead::reading;
}

void PasteboardMonitor::readContentToKeep(std::function<void(PasteboardContentRead)> then) {
    // Answered once: by the read, or by kContentToKeepWait, whichever comes first. A slow owner of an
    // earlier change, read on the queue before this, never holds the paste up for its whole transfer.
    struct Pending {
        std::function<void(PasteboardContentRead)> then;
        WorkItemPtr deadline;
        std::atomic<bool> abandoned = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->then = std::move(then);
    auto answer = [alive = liveness_.weak(), pending](PasteboardContentRead read) {
        if (auto deadline = std::exchange(pending->deadline, nullptr)) deadline->cancel();
        if (alive.expired() || !pending->then) return;
        std::exchange(pending->then, nullptr)(std::move(read));
    };
    pending->deadline = loop_.postAfter(kContentToKeepWait, [pending, answer] {
        pending->abandoned = true;
        logLine(logAreas::pasteboard, "the clipboard's content could not be read within " +
                                          std::to_string(static_cast<int>(kContentToKeepWait)) +
                                          " s: earlier reads held it up");
        answer({std::nullopt, "the clipboard could not be read within " +
                                  std::to_string(static_cast<int>(kContentToKeepWait)) + " s"});
    });
    captureQueue_.async([loop = &loop_, pasteboard = &pasteboard_, registry = &registry_, reads = readsAhead_,
                         pending, answer] {
        // Nobody waits for it any more: the owner is not asked.
        if (pending->abandoned) return;
        std::shared_ptr<PasteboardContentRead> read;
        // The capture read this very change whole already: its owner is not asked to send it all again.
        if (reads->lastWhole() && reads->lastWhole()->changeCount == pasteboard->settledChangeCount()) {
            read = std::make_shared<PasteboardContentRead>(PasteboardContentRead{reads->lastWhole(), {}});
        } else {
            read = std::make_shared<PasteboardContentRead>(PasteboardIO(*pasteboard).readContentToKeep());
        }
        // Kept as a read made ahead, the capture's step for that change takes it: the owner sends once.
        if (read->snapshot) {
            const auto count = read->snapshot->changeCount;
            if (!reads->find(count) && reads->claim(count))
                reads->keep(count,
                            ReadAhead{captureOutcomeOf(*read->snapshot, *registry, count), loop->now()});
            if (!read->snapshot->concealed && !read->snapshot->ownerChanged &&
                read->snapshot->lateType.empty())
                reads->lastWhole() = read->snapshot;
        }
        loop->post([read, answer] { answer(std::move(*read)); });
    });
}

void PasteboardMonitor::finishPicture(std::int64_t changeCount, CaptureOutcome outcome, Source source,
                                      bool force) {
    // Copies made after it were recorded while its picture was checked: it goes below them.
    if (lastRecordedChangeCount_ && *lastRecordedChangeCount_ > changeCount) source.endedBeside = true;
    source.pictureChecked = true;
    finishCapture(changeCount, std::move(outcome), std::move(source), force);
    auto waiting = pictureWaiters_.extract(changeCount);
    if (!waiting.empty() && !quitting_)
        for (auto& then : waiting.mapped()) then();
}

void PasteboardMonitor::finishBeforeQuit(double seconds) {
    const auto start = QuitClock::now();
    const auto readsEnd = after(start, seconds * kQuitReadsPart);
    const auto checksEnd = after(start, seconds * kQuitChecksPart);
    const auto deadline = after(start, seconds);
    quitting_ = true;
    // A read under way, or queued before the quit, ends on its own while there is time: a copy its owner
    // has sent, or is still sending, is not lost because the quit came a moment later (on a busy machine
    // the capture queue may not have come to it yet). Then the reads end, so that an owner that stalls
    // holds the quit up no longer.
    if (!captureQueue_.syncUntil(std::min(readsEnd, after(start, kQuitBusyLook)), [] {}) &&
        logShows(LogLevel::debug, logAreas::pasteboard))
        logDebug(logAreas::pasteboard, "the quit waits up to " +
                                           std::to_string(static_cast<int>(seconds * kQuitReadsPart * 1000)) +
                                           " ms for the clipboard's reads under way");
    if (captureQueue_.syncUntil(readsEnd, [] {})) {
        handovers_.runWaiting();
        finishReadsBesideUntil(readsEnd);
    }
    endReads();
    // What the capture queue has read and not handed over yet: the reads made as changes happened that
    // no step took, and the steps it has ended (their hand-overs wait on the main loop, which runs no
    // more). Its reads end at once now; a block of its own, after theirs, takes what they kept, and the
    // reads beside newer copies that the end of the reads cut short.
    auto ahead = std::make_shared<ReadsAheadHanded>();
    auto besideEnded = std::make_shared<std::vector<PasteboardSnapshot>>();
    const bool queueDone = captureQueue_.syncUntil(
        checksEnd, [ahead, besideEnded, pasteboard = &pasteboard_, reads = readsAhead_] {
            *ahead = reads->takeAll();
            bool goingOn = false;
            *besideEnded = pasteboard->readsEndedBeside(std::chrono::milliseconds(0), goingOn);
        });
    handovers_.runWaiting();
    if (queueDone) {
        finishReadsAhead(*ahead, sourceNow());
        finishReadsBeside(*besideEnded);
    } else {
        // A block still runs there (a long text's tags, a starved thread): what it holds is named from
        // here, each copy once, with what is known of it. The reads kept ahead say their type and how
        // much had come; a step's read, or a change not adopted yet, has told nothing so far.
        const std::string late = "its reads not handed over within " +
                                 std::to_string(static_cast<int>(seconds * kQuitChecksPart * 1000)) +
                                 " ms of the quit";
        std::map<std::int64_t, std::string> held;
        // Every change read already, named below or not (a secret copy, an own write).
        std::set<std::int64_t> readCounts;
        using Kind = CaptureOutcome::Kind;
        for (const auto& read : readsAhead_->keptNow()) {
            readCounts.insert(read.changeCount);
            const bool notACopy =
                ignoredPasteboardChangeCounts_.count(read.changeCount) > 0 ||
                ownWriteCounts_.count(read.changeCount) > 0 ||
                (read.changeCount > suppressAdoptedCount_ && suppressClipboardCaptureFrom_ <= read.seenAt &&
                 read.seenAt < suppressClipboardCaptureUntil_);
            if (notACopy || read.kind == Kind::concealed || read.kind == Kind::nothing) continue;
            const std::string type = mimeTypeForPasteboardType(read.type);
            if (read.kind == Kind::clip)
                held[read.changeCount] = "it was read whole, its " + type + " (all " +
                                         sizeInWords(read.bytes) + " of it), but " + late;
            else if (read.kind == Kind::dataLate)
                held[read.changeCount] = "its owner had not sent all of its " + type + " (" +
                                         sizeInWords(read.bytes) + " of it read), and " + late;
            else if (read.kind == Kind::continuesBeside)
                held[read.changeCount] = "its owner was still sending it, beside a newer copy, and " + late;
            else if (read.kind == Kind::ownerChanged || read.kind == Kind::superseded)
                held[read.changeCount] = "a newer copy replaced it before its content could be read";
            else
                held[read.changeCount] = "its owner had not said what it offers, and " + late;
        }
        const std::string unread = "its read had not ended, nothing of it known yet, and " + late;
        for (const auto& [count, steps] : readingSteps_)
            if (ownWriteCounts_.count(count) == 0 && readCounts.count(count) == 0)
                held.emplace(count, unread);
        const auto present = pasteboard_.changeCount();
        if (copyRead(present).read == CopyRead::unread && readCounts.count(present) == 0)
            held.emplace(present, unread);
        bool named = false;
        for (const auto& [count, why] : held) {
            if (lastRecordedChangeCount_ == count || !quitNamed_.insert(count).second) continue;
            logLine(logAreas::pasteboard, "change " + std::to_string(count) + " is not captured: " + why);
            named = true;
        }
        if (!named)
            logLine(logAreas::pasteboard,
                    "the clipboard's reads did not end within " +
                        std::to_string(static_cast<int>(seconds * kQuitChecksPart * 1000)) +
                        " ms of the quit; no copy it knows of was among them");
    }
    // Reads beside newer copies that nothing told the end of: named all the same.
    for (const auto& [count, source] : std::exchange(besideSources_, {}))
        logLine(logAreas::pasteboard, "change " + std::to_string(count) +
                                          " is not captured: the quit came while its owner was still "
                                          "sending it, beside a newer copy");
    // The pictures still being checked, oldest first: each checked in time, or kept as it was read.
    const std::string leftOut = pictureChecks_.finishAll(checksEnd, deadline);
    if (!leftOut.empty())
        logError(logAreas::pasteboard, "not kept at the quit, its check not ended within " +
                                           std::to_string(static_cast<int>(seconds * 1000)) +
                                           " ms and not a whole PNG: " + leftOut);
}

bool PasteboardMonitor::isLeftToCapture(std::int64_t changeCount) const {
    if (givenUpChangeCount_ == changeCount) return true;
    const CopyRead read = copyRead(changeCount).read;
    return read == CopyRead::unread || read == CopyRead::reading || read == CopyRead::beside;
}

void PasteboardMonitor::namedLost(std::int64_t changeCount, bool asError) {
    if (readEnds_.count(changeCount) > 0 || lastRecordedChangeCount_ == changeCount ||
        isOwnWrite(changeCount))
        return;
    givenUpChangeCount_ = changeCount;
    const std::string why = "a newer copy replaced it before its content could be read";
    const std::string line = "change " + std::to_string(changeCount) + " is not captured: " + why;
    if (asError) {
        logError(logAreas::pasteboard, line);
    } else {
        logLine(logAreas::pasteboard, line);
    }
    readEnds_.insert_or_assign(changeCount, ReadEnd{false, why});
    while (readEnds_.size() > kReadsAheadKept) readEnds_.erase(readEnds_.begin());
}

bool PasteboardMonitor::isUnadoptedCopy(std::int64_t changeCount) const {
    // Our own writes, and what is copied while capture is suppressed, are never read as copies.
    return watching_ && changeCount != pasteboardChangeCount_ && changeCount > pasteboardChangeCount_ &&
           loop_.now() >= suppressClipboardCaptureUntil_ && !isOwnWrite(changeCount) &&
           lastRecordedChangeCount_ != changeCount;
}

PasteboardMonitor::CopyReadState PasteboardMonitor::copyRead(std::int64_t changeCount) const {
    if (ownWritesBeingMade_.count(changeCount) > 0) return {CopyRead::beingMade, {}};
    if (isOwnWrite(changeCount)) return {CopyRead::notACopy, {}};
    if (pictureChecks_.contains(changeCount)) return {CopyRead::inCheck, {}};
    if (besideSources_.count(changeCount) > 0) return {CopyRead::beside, {}};
    // A step queued or running; or a reread due, while the change is still the clipboard's (a newer copy's
    // step reads that one instead).
    if (readingSteps_.count(changeCount) > 0 ||
        (readingChangeCount_ == changeCount && pasteboard_.changeCount() == changeCount))
        return {CopyRead::reading, {}};
    if (const auto ended = readEnds_.find(changeCount); ended != readEnds_.end())
        return {ended->second.recorded ? CopyRead::recorded : CopyRead::notKept, ended->second.why};
    if (lastRecordedChangeCount_ == changeCount) return {CopyRead::recorded, {}};
    if (pasteboard_.changeCount() == changeCount && isUnadoptedCopy(changeCount))
        return {CopyRead::unread, {}};
    return {CopyRead::notACopy, {}};
}

void PasteboardMonitor::readPresentChangeNow() {
    if (isUnadoptedCopy(pasteboard_.changeCount())) checkPasteboard();
}

void PasteboardMonitor::noteReadEnd(std::int64_t changeCount, const CaptureOutcome& outcome) {
    // Read again, going on beside, or in its check: not ended yet.
    if (readingChangeCount_ == changeCount || besideSources_.count(changeCount) > 0 ||
        pictureChecks_.contains(changeCount))
        return;
    using Kind = CaptureOutcome::Kind;
    using Shortfall = PasteboardSnapshot::Shortfall;
    ReadEnd end;
    switch (outcome.kind) {
        case Kind::clip:
            end.recorded = true;
            break;
        case Kind::concealed:
            end.why = "it is marked secret";
            break;
        case Kind::nothing:
            end.why = "it holds neither text nor a picture Corvane keeps";
            break;
        case Kind::unanswered:
            end.why = "its owner did not list its types";
            break;
        case Kind::readerBusy:
            end.why = "another read held the clipboard";
            break;
        case Kind::readsEnded:
            end.why = "the quit ended its read";
            break;
        case Kind::ownerChanged:
        case Kind::superseded:
            end.why = "a newer copy replaced it before it could be read";
            break;
        case Kind::continuesBeside:
            return;
        case Kind::dataLate:
            switch (outcome.shortfall) {
                case Shortfall::newerCopy:
                    end.why = "a newer copy was made before its owner had sent all of it";
                    break;
                case Shortfall::ownerGone:
                    end.why = "its owner went away before it had sent all of it";
                    break;
                case Shortfall::tooLarge:
                    end.why = "it is larger than the largest clip Corvane keeps";
                    break;
                case Shortfall::quitEnded:
                    end.why = "the quit ended its read";
                    break;
                case Shortfall::timedOut:
                    end.why = "its owner did not send all of it in time";
                    break;
            }
            break;
    }
    // Recorded only when it was: a copy replaced by our own write before its read ended is not.
    if (end.recorded && lastRecordedChangeCount_ != changeCount && !outcome.clip.copiedAt) {
        end.recorded = false;
        end.why = "its read could not end before Corvane wrote to the clipboard";
    }
    readEnds_.insert_or_assign(changeCount, std::move(end));
    while (readEnds_.size() > kReadsAheadKept) readEnds_.erase(readEnds_.begin());
}

void PasteboardMonitor::endReads() {
    // The reads going on beside newer copies end with the rest; the quit names what they leave out.
    pasteboard_.endReads();
}

void PasteboardMonitor::rememberOwnWrite(std::int64_t changeCount) {
    ownWriteCounts_.insert(changeCount);
    while (ownWriteCounts_.size() > kReadsAheadKept) ownWriteCounts_.erase(ownWriteCounts_.begin());
}

void PasteboardMonitor::markPasteboardChangeIgnored(std::int64_t changeCount) {
    rememberOwnWrite(changeCount);
    ignoredPasteboardChangeCounts_.insert(changeCount);
    while (ignoredPasteboardChangeCounts_.size() >= kIgnoredCountsTrimAt) {
        // Drop the lowest until the 12 highest remain.
        while (ignoredPasteboardChangeCounts_.size() > kKeptIgnoredCounts)
            ignoredPasteboardChangeCounts_.erase(ignoredPasteboardChangeCounts_.begin());
    }
}

void PasteboardMonitor::suppressClipboardCapture(double seconds) {
    suppressClipboardCaptureFrom_ = loop_.now();
    suppressClipboardCaptureUntil_ = loop_.now().adding(seconds);
    pasteboardChangeCount_ = pasteboard_.changeCount();
    suppressAdoptedCount_ = pasteboardChangeCount_;
    rereadPending_ = false;
    collectReadsAhead(pasteboardChangeCount_);
}

}  // namespace corvane
