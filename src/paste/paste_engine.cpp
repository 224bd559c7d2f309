/*
 * Pastes a clip, a text or an edited picture into the window that was in front: the content is
 * written to the clipboard, that window is brought forward and given the keyboard focus, a paste
 * chord is posted, and what the clipboard held before can be given back afterwards. Only one paste
 * holds the turn at a time: takeTurn queues the others, and each paste runs startPasteWrite, then
 * securePasteWrite (after any read of the content to keep), writeAndPaste, pasteIntoFrontmostApp
 * and chordFinished, which passes the turn on once the target fetched or a deadline passed. A
 * shared Run carries one paste through these callbacks. inFlight_ counts runs written but not
 * settled, pendingRestore_ holds at most one run whose clipboard is still to be given back, and
 * whenPasteSettled callbacks run once no paste is in flight. Each delayed callback returns early
 * when the liveness weak reference has expired.
 */
#include "paste/paste_engine.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "paste/chord_key_wait.h"
#include "paste/edited_image_item.h"

namespace corvane {
namespace {

// "Firefox (pid 412, window 0x3a00007)": the application a paste goes to, as the debug lines name it.
std::string describedApplication(const RunningApplication& app) {
    // Hex digits for the window id, which is built from its low four bits upward.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string window;
    // Each step puts the lowest hex digit in front: 0x3a00007 gives "7", then "07", and so on to
    // "3a00007". A window id of 0 skips the loop, so the window part is left out of the name.
    for (std::uint64_t id = app.windowId; id != 0; id >>= 4) window.insert(window.begin(), kHex[id & 0xF]);
    return (app.localizedName.empty() ? std::string("an application") : app.localizedName) + " (pid " +
           std::to_string(app.processIdentifier) + (window.empty() ? "" : ", window 0x" + window) + ")";
}

}  // namespace

// One paste's state, shared by the callbacks of its write, chord and restore. It is settled, and
// counted out of inFlight_, once its chord is done and no restore is pending.
struct PasteEngine::Run {
    PasteRecord record;
    OutcomeHandler done;
    // Set by chordFinished whether or not a chord was posted.
    bool chordDone = false;
    // Guards settleIfDone, so inFlight_ goes down once per run.
    bool settled = false;
    // Keep-clipboard state: the saved pasteboard and the count our write produced.
    bool restorePending = false;
    ClipboardSnapshot snapshot;
    // The change count our write produced: the clipboard is given back only while it still has
    // this count.
    std::int64_t expected = 0;
    // The clipboard's served-request count taken before the chord; giving back waits for it to
    // rise.
    std::optional<std::uint64_t> servedAtChord;
    // Uptime after which the clipboard is given back even if the target has not fetched.
    double restoreDeadline = 0;
    // Cancelled when a later paste's write takes the restore over.
    WorkItemPtr restoreTimer;
};

// Images with plainText paste nothing; with withEdit they go through the image editor. Text with
// withEdit goes through the edit panel, and plainText without an edit pastes the text alone.
// Anything else is written from its payload items and text. Only this last path passes waitEnds
// on.
void PasteEngine::pasteEntry(const PasteClip& entry, bool withEdit, bool keepClipboard, bool plainText,
                             OutcomeHandler done, std::optional<Date> waitEnds) {
    // Logs why, and reports nothingWritten when a handler is given.
    const auto nothing = [&done](const char* why) {
        logLine(logAreas::paste, std::string("nothing pasted: ") + why);
        if (done) done(PasteOutcome::nothingWritten);
    };
    if (entry.imagePNGData) {
        // An image has no plain-text form.
        if (plainText) return nothing("an image has no plain text");
        if (withEdit) {
            auto edited = ports_.editor.presentImageEditBeforePaste(*entry.imagePNGData);
            if (edited.copied)
                return nothing("the image editor's Copy put the edited picture on the clipboard");
            if (!edited.pngToPaste) return nothing("the image editor was closed without a paste");
            // An edited picture is pasted without waitEnds.
            return pasteEditedImage(*edited.pngToPaste, keepClipboard, std::move(done));
        }
    } else if (withEdit) {
        // A clip with payload items counts as rich; the panel is told so.
        const bool rich = !entry.payloadItems.empty();
        auto edited = ports_.editor.presentEditBeforePastePanel(entry.text, rich);
        if (!edited) return nothing("the editor was cancelled");
        // Only an unchanged rich clip keeps its formatting; any edit pastes the text as it now reads.
        if (edited->pasteAsPlainText || edited->text != entry.text || !rich)
            return pasteText(edited->text, false, keepClipboard, std::move(done));
    } else if (plainText) {
        return pasteText(entry.text, false, keepClipboard, std::move(done));
    }
    // An image clip pasted without an edit also reaches this point, and is written from its
    // payload items.
    if (entry.payloadItems.empty() && entry.text.empty()) return nothing("the clip is empty");
    const bool rich = !entry.payloadItems.empty();
    // Characters counted as graphemes, plain when the clip has no payload items, rich otherwise:
    // "héllo" with no items gives 5, plain, not rich.
    const PasteRecord record{static_cast<std::int64_t>(graphemeCount(entry.text)), !rich, rich};
    // Items and text are copied into the write, which may run only when this paste's turn comes.
    runPasteWrite([this, items = entry.payloadItems, text = entry.text] { return writeClip(items, text); },
                  keepClipboard, record, std::move(done), waitEnds);
}

// Without an edit the text is pasted as plain; with one, the panel's text and its plain-text
// choice are used.
void PasteEngine::pasteText(const SharedText& original, bool withEdit, bool keepClipboard,
                            OutcomeHandler done) {
    SharedText text = original;
    bool plain = true;
    if (withEdit) {
        // The panel is told the text is not rich.
        auto edited = ports_.editor.presentEditBeforePastePanel(text, false);
        if (!edited) {
            logLine(logAreas::paste, "nothing pasted: the editor was cancelled");
            if (done) done(PasteOutcome::nothingWritten);
            return;
        }
        text = SharedText(std::move(edited->text));
        plain = edited->pasteAsPlainText;
    }
    // Checked after the edit, so an edit that empties the text pastes nothing.
    if (text.empty()) {
        logLine(logAreas::paste, "nothing pasted: the text is empty");
        if (done) done(PasteOutcome::nothingWritten);
        return;
    }
    // Text pasted here is never counted as rich.
    const PasteRecord record{static_cast<std::int64_t>(graphemeCount(text)), plain, false};
    // Written as a string through the pasteboard, not through writeClip.
    runPasteWrite([this, text] { return ports_.pasteboard.writeString(text); }, keepClipboard, record,
                  std::move(done));
}

// Builds one pasteboard item from the PNG data and pastes it as a clip with no text.
void PasteEngine::pasteEditedImage(const Bytes& pngData, bool keepClipboard, OutcomeHandler done) {
    const PasteboardItem item = editedImageItem(pngData);
    // Written the way a clip is (with no text), so the poll takes it as our own write.
    runPasteWrite([this, item] { return writeClip({item}, ""); }, keepClipboard, {0, false, true},
                  std::move(done));
}

// Pastes the copy read for change `changeCount`. Unlike runPasteWrite it records that change and
// the fallback `otherwise`, so startPasteWrite can drop to the fallback if the clipboard has moved
// on by the time the turn comes.
void PasteEngine::pasteReadCopy(std::int64_t changeCount, const PasteClip& copy, bool keepClipboard,
                                OtherPaste otherwise, OutcomeHandler done) {
    const bool rich = !copy.payloadItems.empty();
    const PasteRecord record{static_cast<std::int64_t>(graphemeCount(copy.text)), !rich, rich};
    // The wait end is set to the time this paste is queued.
    takeTurn(WaitingPaste{
        [this, items = copy.payloadItems, text = copy.text] { return writeClip(items, text); }, keepClipboard,
        record, std::move(done), ports_.loop.now(), changeCount, std::move(otherwise)});
}

// Without the hook the write is refused, so writeAndPaste reports nothingWritten and passes the
// turn.
PasteboardWriteResult PasteEngine::writeClip(const std::vector<PasteboardItem>& items,
                                             const SharedText& text) {
    if (!hooks_.writeClipToPasteboard)
        return PasteboardWriteResult::refused("nothing writes clips to the clipboard");
    return hooks_.writeClipToPasteboard(items, text);
}

// A paste with no chosen change and no fallback; waitEnds is passed on to beforeOwnWrite.
void PasteEngine::runPasteWrite(std::function<PasteboardWriteResult()> write, bool keepClipboard,
                                PasteRecord record, OutcomeHandler done, std::optional<Date> waitEnds) {
    takeTurn(WaitingPaste{std::move(write), keepClipboard, record, std::move(done), waitEnds, std::nullopt,
                          nullptr});
}

// While another paste holds the turn, this one is queued, first in first out; passTurn starts it
// later.
void PasteEngine::takeTurn(WaitingPaste paste) {
    if (turnTaken_) {
        logDebug(logAreas::paste, "the paste waits for the one before it to reach its window");
        waitingPastes_.push_back(std::move(paste));
        return;
    }
    startPasteWrite(std::move(paste));
}

void PasteEngine::startPasteWrite(WaitingPaste paste) {
    Pasteboard& pasteboard = ports_.pasteboard;
    // A read copy is pasted while it is the clipboard's newest: one that moved on (to a copy the user made
    // meanwhile, or a password manager's) leaves the choice to the clips recorded.
    // A paste of ours made meanwhile, which replaced that copy, is no copy the user made.
    if (paste.chosenChange) {
        // The settled count, so a change that was made but not yet noticed still counts.
        const auto now = pasteboard.settledChangeCount();
        // Example: the copy was change 40 and an earlier paste of ours replaced it, writing 41.
        // lastPasteWritten_ is then 41 and lastPasteReplaced_ is 40, so with 41 now the copy still
        // counts as the newest.
        const bool ourPasteSince = now == lastPasteWritten_ && lastPasteReplaced_ == *paste.chosenChange;
        if (now != *paste.chosenChange && !ourPasteSince) {
            logLine(logAreas::paste, "the clipboard changed while the paste waited its turn (change " +
                                         std::to_string(*paste.chosenChange) + ", now " +
                                         std::to_string(now) +
                                         "); the newest clip recorded is pasted instead");
            // The fallback gets the handler, so its own paste reports through it.
            if (paste.otherwise) {
                paste.otherwise(std::move(paste.done));
            } else if (paste.done) {
                paste.done(PasteOutcome::nothingWritten);
            }
            // Nothing took the turn (nothing to paste): the pastes behind go on.
            if (!turnTaken_) passTurn();
            return;
        }
    }
    // Held from here until passTurn, on every path below.
    turnTaken_ = true;
    auto run = std::make_shared<Run>();
    run->record = paste.record;
    run->done = std::move(paste.done);
    if (!paste.keepClipboard)
        return securePasteWrite(run, std::move(paste.write), false, std::nullopt, paste.waitEnds);
    // A quick second paste finds the first one's clip on the pasteboard: what the user had is the first
    // paste's snapshot, not that clip.
    if (pendingRestore_ && pasteboard.changeCount() == pendingRestore_->expected) {
        // The earlier paste's snapshot is reused. No read is passed on, so securePasteWrite leaves
        // this copy in place, and writeAndPaste takes the pending restore over.
        run->snapshot = pendingRestore_->snapshot;
        return securePasteWrite(run, std::move(paste.write), true, std::nullopt, paste.waitEnds);
    }
    if (!hooks_.readClipboardToKeep) {
        // With no way to read the clipboard, the snapshot holds no items, so giving it back leaves
        // the clipboard empty.
        PasteboardContentRead empty;
        empty.snapshot.emplace().changeCount = pasteboard.changeCount();
        return securePasteWrite(run, std::move(paste.write), true, std::move(empty), paste.waitEnds);
    }
    // The turn stays taken while the owner sends: a later paste waits for this one's write.
    hooks_.readClipboardToKeep([this, weak = liveness_.weak(), run, write = std::move(paste.write),
                                waitEnds = paste.waitEnds](PasteboardContentRead kept) mutable {
        if (weak.expired()) return;
        securePasteWrite(run, std::move(write), true, std::move(kept), waitEnds);
    });
}

void PasteEngine::securePasteWrite(const RunPtr& run, std::function<PasteboardWriteResult()> write,
                                   bool keepClipboard, std::optional<PasteboardContentRead> kept,
                                   std::optional<Date> waitEnds) {
    // The read made for this paste, if any; it is also handed to beforeOwnWrite.
    std::optional<PasteboardSnapshot> read;
    if (kept) {
        if (kept->snapshot) {
            read = std::move(kept->snapshot);
            // The run keeps the items and the change count of what it read.
            run->snapshot = {read->items, read->changeCount};
        } else {
            // Written back, "nothing" would empty what the user had.
            logLine(logAreas::paste, "the clipboard could not be read (" + kept->whyNot +
                                         "); the pasted content stays on it after the paste");
            // With no snapshot, nothing is given back after the paste.
            keepClipboard = false;
        }
    }
    if (!hooks_.beforeOwnWrite) {
        // Without beforeOwnWrite, the current count goes to adoptPasteboardChangeCount and the
        // write runs at once.
        if (hooks_.adoptPasteboardChangeCount)
            hooks_.adoptPasteboardChangeCount(ports_.pasteboard.changeCount());
        return writeAndPaste(run, write, keepClipboard);
    }
    // The write waits for the read of a copy it would replace; the main thread does not. The read of
    // the whole content made for this paste serves as that copy's read when it is of the same change.
    hooks_.beforeOwnWrite(read ? &*read : nullptr, waitEnds,
                          [this, weak = liveness_.weak(), run, write = std::move(write), keepClipboard] {
                              if (weak.expired()) return;
                              writeAndPaste(run, write, keepClipboard);
                          });
}

void PasteEngine::writeAndPaste(const RunPtr& run, const std::function<PasteboardWriteResult()>& write,
                                bool keepClipboard) {
    Pasteboard& pasteboard = ports_.pasteboard;
    const PasteRecord& record = run->record;
    // The change this write replaces, kept for startPasteWrite's check on a queued read copy.
    const auto replaced = pasteboard.changeCount();
    const auto written = write();
    if (!written) {
        // The clipboard holds what it held: pasting now would paste that instead.
        logError(logAreas::paste, "nothing pasted: the clipboard could not be written: " + written.whyNot());
        if (run->done) run->done(PasteOutcome::nothingWritten);
        // A failed write never raises inFlight_, so only the turn has to be passed on.
        return passTurn();
    }
    // Any earlier restore is now either taken over or moot (the write made its count stale).
    if (pendingRestore_) {
        // The earlier run's timer is stopped, and it settles now if its chord is done.
        RunPtr earlier = std::move(pendingRestore_);
        pendingRestore_.reset();
        if (earlier->restoreTimer) earlier->restoreTimer->cancel();
        earlier->restorePending = false;
        settleIfDone(earlier);
    }
    // The write's own count: a program that took the clipboard straight back may be counted already.
    run->expected = written.changeCount().value_or(pasteboard.changeCount());
    // Lets clipboardStillHoldsPaste accept the latest write of ours for an earlier run that is
    // still waiting.
    lastPasteWritten_ = run->expected;
    lastPasteReplaced_ = replaced;
    logDebug(logAreas::paste,
             std::string("wrote the ") +
                 (record.rich ? (record.characters > 0 ? "rich text" : "image") : "plain text") + " of " +
                 std::to_string(record.characters) + " characters to the clipboard (change " +
                 std::to_string(run->expected) + ")" +
                 (keepClipboard ? "; the " + std::to_string(run->snapshot.items.size()) +
                                      " item(s) it held are given back after the paste"
                                : ""));
    // The change our write made is reported to markPasteboardChangeIgnored.
    if (hooks_.markPasteboardChangeIgnored) hooks_.markPasteboardChangeIgnored(run->expected);
    // Matched by settleIfDone's decrement once the chord is done and no restore is pending.
    ++inFlight_;
    if (keepClipboard) {
        run->restorePending = true;
        // This run is now the only one whose clipboard is still to be given back.
        pendingRestore_ = run;
    }
    pasteIntoFrontmostApp(run);
}

// Without permission the run finishes as failed. Otherwise, once the chord's key is up, the
// remembered window is brought forward, or the chord is posted after a short delay to whatever
// window is active.
void PasteEngine::pasteIntoFrontmostApp(const RunPtr& run) {
    if (!ensureAccessibilityPermission())
        return chordFinished(
            run, ChordResult::failed,
            "key events may not be posted (no permission); the content stays on the clipboard");
    // The hot key that asked for this paste may still hold the chord's V down.
    whenChordKeyIsUp(
        ports_.loop, ports_.keyEvents, StandardChord::paste, [this, weak = liveness_.weak(), run](bool up) {
            if (weak.expired()) return;
            if (!up) {
                logError(logAreas::paste,
                         "no paste chord is posted: the V key is still held down, and the window would "
                         "not take the chord's V; the content stays on the clipboard");
                // An empty reason: the error was just logged.
                return chordFinished(run, ChordResult::failed, "");
            }
            // true means the chord is posted later, from waitForActivation.
            if (refocusLastFocusedApp(run)) return;
            ports_.loop.postAfter(kFallbackKeystrokeDelay, [this, weak = liveness_.weak(), run] {
                if (weak.expired()) return;
                // When false, the run is already finished by that check.
                if (!clipboardStillHoldsPaste(run)) return;
                chordFinished(run, postCommandKeyStroke(9));
            });
        });
}

bool PasteEngine::ensureAccessibilityPermission() {
    // Clearing the flag while trusted means a later loss of permission shows the alert again.
    if (ports_.accessibility.isProcessTrusted()) {
        hasShownPastePermissionAlert_ = false;
        return true;
    }
    // The alert is shown once for each stretch without permission.
    if (!hasShownPastePermissionAlert_) {
        hasShownPastePermissionAlert_ = true;
        if (hooks_.showPastePermissionAlert) hooks_.showPastePermissionAlert();
    }
    return false;
}

bool PasteEngine::refocusLastFocusedApp(const RunPtr& run) {
    auto app = hooks_.lastFocusedApplication ? hooks_.lastFocusedApplication() : std::nullopt;
    // No remembered application, or our own process, means there is nothing to bring forward.
    if (!app || app->processIdentifier == ports_.workspace.currentProcessIdentifier()) {
        logDebug(logAreas::paste,
                 "no other application was in front before; the paste chord goes to the active window");
        return false;
    }
    const auto running = ports_.workspace.runningApplications();
    const bool alive = std::any_of(running.begin(), running.end(), [&](const RunningApplication& other) {
        return other.processIdentifier == app->processIdentifier;
    });
    // A process no longer running is not activated; a failed activation also falls back to the
    // active window.
    if (!alive || !ports_.workspace.activate(*app)) {
        logDebug(logAreas::paste, describedApplication(*app) +
                                      (alive ? " could not be activated" : " is no longer running") +
                                      "; the paste chord goes to the active window");
        return false;
    }
    logDebug(logAreas::paste, "activating " + describedApplication(*app) + ", which was in front before");
    auto element = hooks_.lastFocusedElement ? hooks_.lastFocusedElement() : std::nullopt;
    // The deadline is counted from now, before the first check after the settle delay.
    const double deadline = ports_.loop.uptime() + kActivationDeadline;
    ports_.loop.postAfter(kActivationSettleDelay,
                          [this, weak = liveness_.weak(), run, app = *app, element, deadline] {
                              if (weak.expired()) return;
                              waitForActivation(run, app, element, deadline);
                          });
    return true;
}

// Polls until the remembered application, and its window when the id is not 0, is in front, or the
// deadline passes. Each wait is the poll interval or the time left, whichever is less, so the last
// check falls on the deadline.
void PasteEngine::waitForActivation(const RunPtr& run, RunningApplication app,
                                    std::optional<AccessibilityElement> element, double deadline) {
    const auto front = ports_.workspace.frontmostApplication();
    const bool active = front && front->processIdentifier == app.processIdentifier &&
                        (app.windowId == 0 || front->windowId == app.windowId);
    const double now = ports_.loop.uptime();
    if (!active && now < deadline) {
        ports_.loop.postAfter(std::min(kActivationPollInterval, deadline - now),
                              [this, weak = liveness_.weak(), run, app, element, deadline] {
                                  if (weak.expired()) return;
                                  waitForActivation(run, app, element, deadline);
                              });
        return;
    }
    if (!active) {
        // Looked up again for the log line only.
        const auto front = ports_.workspace.frontmostApplication();
        logDebug(logAreas::paste,
                 "in front after " + std::to_string(static_cast<int>(kActivationDeadline * 1000)) +
                     " ms: " + (front ? describedApplication(*front) : std::string("no application")));
        logLine(logAreas::paste,
                "the remembered window did not become active; pasting into the active window");
        // The chord is still posted after the deadline, into the active window.
        if (!clipboardStillHoldsPaste(run)) return;
        return chordFinished(run, focusElementAndPaste(element, app.processIdentifier));
    }
    // Active as the window manager sees it, but the keyboard may still be where a window of ours left
    // it when it went: the chord would reach whatever window the pointer is over.
    KeyEvents& keys = ports_.keyEvents;
    // A window that was given the focus is waited for. If it could not be given the focus, the
    // chord is posted at once.
    if (app.windowId != 0 && !keys.isKeyboardFocusIn(app.windowId) && keys.giveKeyboardFocus(app.windowId)) {
        logDebug(logAreas::paste,
                 describedApplication(app) + " is active; giving its window the keyboard focus");
        return waitForKeyboardFocus(run, std::move(app), std::move(element), now + kKeyboardFocusDeadline);
    }
    logDebug(logAreas::paste, describedApplication(app) + " is active and has the keyboard focus");
    if (!clipboardStillHoldsPaste(run)) return;
    chordFinished(run, focusElementAndPaste(element, app.processIdentifier));
}

// Gives the remembered window the keyboard focus again, but only when that window is in front and
// does not have the focus already.
void PasteEngine::returnKeyboardFocus() {
    const auto app = hooks_.lastFocusedApplication ? hooks_.lastFocusedApplication() : std::nullopt;
    if (!app || app->windowId == 0) return;
    const auto front = ports_.workspace.frontmostApplication();
    if (!front || front->windowId != app->windowId) return;
    if (!ports_.keyEvents.isKeyboardFocusIn(app->windowId)) ports_.keyEvents.giveKeyboardFocus(app->windowId);
}

// Polls like waitForActivation, and posts the chord whether or not the window took the focus.
void PasteEngine::waitForKeyboardFocus(const RunPtr& run, RunningApplication app,
                                       std::optional<AccessibilityElement> element, double deadline) {
    const bool focused = ports_.keyEvents.isKeyboardFocusIn(app.windowId);
    const double now = ports_.loop.uptime();
    if (!focused && now < deadline) {
        ports_.loop.postAfter(std::min(kActivationPollInterval, deadline - now),
                              [this, weak = liveness_.weak(), run, app, element, deadline] {
                                  if (weak.expired()) return;
                                  waitForKeyboardFocus(run, app, element, deadline);
                              });
        return;
    }
    if (!focused)
        logLine(logAreas::paste, "the remembered window did not take the keyboard focus; pasting anyway");
    if (!clipboardStillHoldsPaste(run)) return;
    chordFinished(run, focusElementAndPaste(element, app.processIdentifier));
}

ChordResult PasteEngine::focusElementAndPaste(const std::optional<AccessibilityElement>& element,
                                              std::int32_t pid) {
    Accessibility& ax = ports_.accessibility;
    // Trust is checked again, as the accessibility calls need it.
    if (element && ax.isProcessTrusted()) {
        // Failures are of no consequence: the chord still goes to the focused window.
        ax.setAttributeValue(ax.applicationElement(pid), AccessibilityAttribute::focusedElement, *element);
        ax.setAttributeValue(*element, AccessibilityAttribute::focused, 1.0);
    }
    // Key code 9, which postCommandKeyStroke maps to the paste chord.
    return postCommandKeyStroke(9);
}

// Key codes 9 and 8 map to the paste and copy chords; any other code posts nothing and fails.
ChordResult PasteEngine::postCommandKeyStroke(int keyCode) {
    StandardChord chord;
    if (keyCode == 9) {
        chord = StandardChord::paste;
    } else if (keyCode == 8) {
        chord = StandardChord::copy;
    } else {
        return ChordResult::failed;
    }
    // Hot keys are suspended only while the chord is posted, and resumed whatever it returns.
    if (hooks_.suspendHotKeys) hooks_.suspendHotKeys(true);
    // Taken before posting, so a fetch made while the chord goes counts as after it.
    servedBeforeChord_ = ports_.pasteboard.servedDataRequestCount();
    const ChordResult result = ports_.keyEvents.postChord(chord);
    if (hooks_.suspendHotKeys) hooks_.suspendHotKeys(false);
    return result;
}

bool PasteEngine::clipboardStillHoldsPaste(const RunPtr& run) {
    // Every change of owner or content raises the count, so an unchanged count is our write. A newer
    // paste's write replaced it when pastes come quickly one after another: each still gets its chord.
    // Settled: a program that took the clipboard back before this moment is counted, however late its
    // notice would otherwise come in.
    const auto count = ports_.pasteboard.settledChangeCount();
    if (count == run->expected || count == lastPasteWritten_) return true;
    logError(logAreas::paste,
             "no paste chord: another program took the clipboard back after the paste was "
             "written (change " +
                 std::to_string(run->expected) + ", now " + std::to_string(count) +
                 "); the chord would paste its content");
    // Nothing is given back either: the newer content is the other program's.
    chordFinished(run, ChordResult::failed, "");
    // The run is finished already, so callers only return.
    return false;
}

// A non-null reason is logged unless it is empty, which means it was logged already. A null reason
// logs by result. Only a posted chord counts as pasted; notTaken and failed report written, since
// the content was written.
void PasteEngine::chordFinished(const RunPtr& run, ChordResult result, const char* whyNoChord) {
    run->chordDone = true;
    const bool pasted = result == ChordResult::posted;
    if (whyNoChord != nullptr) {
        if (*whyNoChord != '\0') logLine(logAreas::paste, whyNoChord);
    } else if (result == ChordResult::notTaken) {
        logLine(logAreas::paste,
                "the window in front takes no paste chord; the content stays on the clipboard");
    } else if (result == ChordResult::failed) {
        logError(logAreas::paste, "no paste chord could be posted; the content stays on the clipboard");
    } else {
        logDebug(logAreas::paste, "the paste chord was posted");
    }
    const double now = ports_.loop.uptime();
    if (pasted) {
        ports_.achievements.recordPaste(run->record.characters, run->record.plain, run->record.rich);
        // Before `done`: what it asks to wait for the paste to be taken waits for this chord's.
        noteChordOnItsWay(now);
    }
    // Called before the restore is armed. A whenPasteTaken from this handler waits for this chord,
    // since noteChordOnItsWay ran first.
    if (run->done) run->done(pasted ? PasteOutcome::pasted : PasteOutcome::written);
    if (run->restorePending && pendingRestore_ == run) {
        if (pasted) {
            // Counted before the chord, as for the turn: a window that fetches as the chord goes (a text
            // window that reads the clipboard on its paste event) has fetched by now.
            armRestore(run, now + kRestoreMinimumDelay, servedBeforeChord_, now + kRestoreDeadline);
        } else {
            // Nothing was pasted: the clip is left on the clipboard for the user to paste by hand, so the
            // previous content is not put back.
            pendingRestore_.reset();
            run->restorePending = false;
        }
    }
    // Settles now only if no restore is pending.
    settleIfDone(run);
    if (pasted) {
        // Counted before the chord: a target quick to fetch may have fetched by now.
        passTurnOnceFetched(servedBeforeChord_, now + kNextPasteDeadline);
    } else {
        // Nothing was pasted, so the next paste need not wait for a fetch.
        passTurn();
    }
}

// Only one paste is on its way at a time: a later chord moves the baseline and the deadline to its
// own.
void PasteEngine::noteChordOnItsWay(double now) {
    // What waits for an earlier chord's paste waits for this one's too: both are then taken.
    if (!pasteOnItsWay_) pasteOnItsWay_.emplace();
    pasteOnItsWay_->servedBeforeChord = servedBeforeChord_;
    pasteOnItsWay_->deadline = now + kRestoreDeadline;
}

void PasteEngine::whenPasteTaken(std::function<void()> callback) {
    // With no chord on its way, the callback runs at once.
    if (!pasteOnItsWay_) return callback();
    pasteOnItsWay_->whenTaken.push_back(std::move(callback));
    checkPasteTaken();
}

void PasteEngine::checkPasteTaken() {
    if (!pasteOnItsWay_) return;
    PasteOnItsWay& way = *pasteOnItsWay_;
    const auto served = ports_.pasteboard.servedDataRequestCount();
    const double now = ports_.loop.uptime();
    // Counted as fetched when either count is unknown (a clipboard that counts no fetches), or
    // when the count rose past the one taken before the chord.
    const bool fetched = !way.servedBeforeChord || !served || *served > *way.servedBeforeChord;
    if (!fetched && now < way.deadline) {
        // Only one poll is pending at a time.
        if (way.poll) return;
        way.poll = ports_.loop.postAfter(std::min(kRestorePollInterval, way.deadline - now),
                                         [this, weak = liveness_.weak()] {
                                             if (weak.expired() || !pasteOnItsWay_) return;
                                             pasteOnItsWay_->poll.reset();
                                             checkPasteTaken();
                                         });
        return;
    }
    if (way.poll) way.poll->cancel();
    // The state is cleared before the callbacks run, so a whenPasteTaken called from one of them
    // runs at once.
    auto callbacks = std::move(way.whenTaken);
    pasteOnItsWay_.reset();
    for (auto& callback : callbacks) callback();
}

// Passes the turn once the served count rises past the count taken at the chord, when a count is
// unknown, or at the deadline.
void PasteEngine::passTurnOnceFetched(std::optional<std::uint64_t> servedAtChord, double deadline) {
    const auto served = ports_.pasteboard.servedDataRequestCount();
    const double now = ports_.loop.uptime();
    const bool fetched = !servedAtChord || !served || *served > *servedAtChord;
    if (fetched || now >= deadline) return passTurn();
    ports_.loop.postAfter(std::min(kRestorePollInterval, deadline - now),
                          [this, weak = liveness_.weak(), servedAtChord, deadline] {
                              if (weak.expired()) return;
                              passTurnOnceFetched(servedAtChord, deadline);
                          });
}

// Starts the next queued paste, which may pass the turn straight on if its copy moved on. With
// none queued, the settled callbacks may run.
void PasteEngine::passTurn() {
    turnTaken_ = false;
    if (!waitingPastes_.empty()) {
        WaitingPaste next = std::move(waitingPastes_.front());
        waitingPastes_.pop_front();
        return startPasteWrite(std::move(next));
    }
    runSettledCallbacksIfIdle();
}

// The first check waits until notBefore; a time already past checks on the next turn of the loop.
void PasteEngine::armRestore(const RunPtr& run, double notBefore, std::optional<std::uint64_t> servedAtChord,
                             double deadline) {
    run->servedAtChord = servedAtChord;
    run->restoreDeadline = deadline;
    run->restoreTimer = ports_.loop.postAfter(std::max(0.0, notBefore - ports_.loop.uptime()),
                                              [this, weak = liveness_.weak(), run] {
                                                  if (weak.expired()) return;
                                                  checkRestore(run);
                                              });
}

void PasteEngine::checkRestore(const RunPtr& run) {
    // A later write took the restore over, so this run has nothing more to give back.
    if (pendingRestore_ != run) return;
    const double now = ports_.loop.uptime();
    const auto served = ports_.pasteboard.servedDataRequestCount();
    const bool fetched = !run->servedAtChord || !served || *served > *run->servedAtChord;
    if (fetched || now >= run->restoreDeadline) {
        logDebug(logAreas::paste,
                 !run->servedAtChord || !served
                     ? "giving the clipboard back (this clipboard counts no fetches)"
                 : fetched ? "the application fetched the pasted content; giving the clipboard back"
                           : "the application did not fetch the pasted content within " +
                                 std::to_string(static_cast<int>(kRestoreDeadline * 1000)) +
                                 " ms; giving the clipboard back anyway");
        return finishRestore(run);
    }
    // Polls as passTurnOnceFetched does, until a fetch or the restore deadline.
    run->restoreTimer = ports_.loop.postAfter(std::min(kRestorePollInterval, run->restoreDeadline - now),
                                              [this, weak = liveness_.weak(), run] {
                                                  if (weak.expired()) return;
                                                  checkRestore(run);
                                              });
}

void PasteEngine::finishRestore(const RunPtr& run) {
    // Cleared before the restore, so settleIfDone finds no restore pending.
    pendingRestore_.reset();
    run->restorePending = false;
    restoreClipboardSnapshot(run->snapshot, run->expected);
    settleIfDone(run);
}

void PasteEngine::restoreClipboardSnapshot(const ClipboardSnapshot& snapshot, std::int64_t expected) {
    Pasteboard& pasteboard = ports_.pasteboard;
    // Anyone's newer write wins, also one made a moment ago.
    if (pasteboard.settledChangeCount() != expected) {
        logLine(logAreas::paste, "the clipboard is not given back: it was changed after the paste");
        return;
    }
    // The current count goes to adoptPasteboardChangeCount before the write.
    if (hooks_.adoptPasteboardChangeCount) hooks_.adoptPasteboardChangeCount(pasteboard.changeCount());
    // No items empties the clipboard, as it was before the paste.
    const auto written = pasteboard.writeItems(snapshot.items);
    if (!written) {
        logError(logAreas::paste, "the clipboard is not given back: " + written.whyNot());
        return;
    }
    if (hooks_.markPasteboardChangeIgnored)
        hooks_.markPasteboardChangeIgnored(written.changeCount().value_or(pasteboard.changeCount()));
    logLine(logAreas::paste, "the clipboard is given back");
}

// Settles a run only once, only after its chord, and only when no restore is pending.
void PasteEngine::settleIfDone(const RunPtr& run) {
    if (run->settled || !run->chordDone || run->restorePending) return;
    run->settled = true;
    --inFlight_;
    runSettledCallbacksIfIdle();
}

// Runs the settled callbacks only when isPasteInFlight reports none; they are moved out first, so
// one that registers again is kept for later.
void PasteEngine::runSettledCallbacksIfIdle() {
    if (isPasteInFlight()) return;
    auto callbacks = std::move(settledCallbacks_);
    settledCallbacks_.clear();
    for (auto& callback : callbacks) callback();
}

void PasteEngine::whenPasteSettled(std::function<void()> callback) {
    // Runs at once when no paste is in flight; otherwise it waits for runSettledCallbacksIfIdle.
    if (!isPasteInFlight()) return callback();
    settledCallbacks_.push_back(std::move(callback));
}

void PasteEngine::incrementUsage(const Uuid& id) {
    // Does nothing when no hook is set.
    if (hooks_.incrementUsage) hooks_.incrementUsage(id);
}

}  // namespace corvane
