/*
 * Runs the append as a chain of main-loop callbacks. appendSelectionToClipboard takes the turn and
 * reads the clipboard. appendAfterReading keeps what the clipboard held as Previous and reads the
 * selection. appendAfterSelection joins that selection at once or takes a copy road, whose result
 * pollForCopiedSelection and lookAtCopiedText look for. turnTaken_ and waitingCalls_ hold later
 * calls back until the current one has read both, and passTurn starts the next. Each posted
 * callback holds a weak liveness token and does nothing once the object is gone.
 */
#include "paste/append_selection.h"

#include <memory>
#include <utility>

#include "base/log.h"
#include "base/text.h"

namespace corvane {
namespace {

// Blank is text that collapseWhitespace leaves empty.
bool isBlank(const std::string& text) {
    return collapseWhitespace(text).empty();
}

}  // namespace

void AppendSelection::appendSelectionToClipboard() {
    // An empty permission hook counts as granted; only a hook that answers false blocks.
    if (hooks_.ensureAccessibilityPermission && !hooks_.ensureAccessibilityPermission()) {
        logLine(logAreas::appendCopy, "blocked: Accessibility is unavailable");
        return;
    }
    if (!hooks_.readClipboardContent) {
        logError(logAreas::appendCopy,
                 "failed: the clipboard could not be read (nothing reads it); nothing is appended");
        return;
    }
    // Read before the earlier action joined its texts, the clipboard would lose that join.
    if (turnTaken_) {
        logDebug(logAreas::appendCopy, "the append waits for the one before it to read the selection");
        // The call is only counted: passTurn reposts one call per count, so each held-back press
        // runs later.
        ++waitingCalls_;
        return;
    }
    turnTaken_ = true;
    hooks_.readClipboardContent([this, weak = liveness_.weak()](PasteboardContentRead read) {
        if (weak.expired()) return;
        appendAfterReading(std::move(read));
    });
}

void AppendSelection::passTurn() {
    turnTaken_ = false;
    if (waitingCalls_ == 0) return;
    --waitingCalls_;
    ports_.loop.post([this, weak = liveness_.weak()] {
        if (!weak.expired()) appendSelectionToClipboard();
    });
}

void AppendSelection::appendAfterReading(PasteboardContentRead read) {
    if (!read.snapshot) {
        // Joined to nothing, the user's text would be lost.
        logError(logAreas::appendCopy,
                 "failed: the clipboard could not be read (" + read.whyNot + "); nothing is appended");
        return passTurn();
    }
    // Shared, because the selection and look callbacks all hold the same Previous.
    auto previous = std::make_shared<Previous>(previousOf(std::move(*read.snapshot)));
    // Only a copy road replaces the clipboard before the join, and so puts its items back.
    auto items = std::exchange(previous->items, std::nullopt);
    if (hooks_.suppressClipboardCapture) hooks_.suppressClipboardCapture(kCaptureSuppression);
    // Without a selection reader the action goes straight to the copy roads.
    if (!hooks_.readSelectedText) return appendAfterSelection(previous, std::move(items), std::nullopt);
    // The application may take long to answer: the main loop runs on, the turn stays taken.
    hooks_.readSelectedText([this, weak = liveness_.weak(), previous,
                             items = std::move(items)](std::optional<SelectedText> selection) mutable {
        if (weak.expired()) return;
        appendAfterSelection(previous, std::move(items), selection);
    });
}

void AppendSelection::appendAfterSelection(const std::shared_ptr<Previous>& previous,
                                           std::optional<std::vector<PasteboardItem>> items,
                                           const std::optional<SelectedText>& selection) {
    // A blank selection falls through to the copy roads like a missing one.
    if (selection && !isBlank(selection->text)) {
        logLine(logAreas::appendCopy, selection->source == SelectedTextSource::primarySelection
                                          ? "captured selection from the terminal's PRIMARY selection"
                                          : "captured selection through Accessibility");
        appendTextToClipboard(selection->text, *previous);
        return passTurn();
    }
    logDebug(logAreas::appendCopy, selection ? "the selection read without a copy is blank"
                                             : "no selection could be read without a copy");

    // Restoring the items lets putBackPrevious undo the application's copy if the append then
    // fails.
    previous->items = std::move(items);
    // The copy roads below write nothing before their looks: a waiting call may read the clipboard now.
    passTurn();
    const auto front = ports_.workspace.frontmostApplication();
    // Copy is pressed only in another process, never in this one.
    if (front && front->processIdentifier != ports_.workspace.currentProcessIdentifier() &&
        ports_.accessibility.pressCopyMenuItem(front->processIdentifier)) {
        logDebug(logAreas::appendCopy, "invoked the application's Copy menu item");
        pollForCopiedSelection(previous, kMenuItemLooks);
        return;
    }

    logLine(logAreas::appendCopy, "falling back to a synthetic Command-C");
    auto look = [this, weak = liveness_.weak(),
                 previous = std::shared_ptr<const Previous>(previous)](bool /*arrived*/) {
        if (weak.expired()) return;
        pollForCopiedSelection(previous, kCopyBridgeLooks);
    };
    if (hooks_.copySelectionFromFrontmostApp) {
        hooks_.copySelectionFromFrontmostApp(std::move(look));
    } else {
        // Without a bridge the looks still run, and they find a change only if something else
        // wrote the clipboard.
        look(false);
    }
}

void AppendSelection::pollForCopiedSelection(const std::shared_ptr<const Previous>& previous,
                                             int attemptsLeft) {
    const auto count = ports_.pasteboard.changeCount();
    // The copy accounts for one change: with a count of 5 at the start, 6 is the copy and 7 means
    // another write followed.
    if (count > previous->changeCount + 1) {
        logError(logAreas::appendCopy,
                 "failed: the clipboard changed " + std::to_string(count - previous->changeCount) +
                     " times after the copy (another program took it back); the selection "
                     "cannot be told apart from what came after it");
        return;
    }
    const bool changed = count != previous->changeCount;
    // An unchanged clipboard holds no copy yet, so its text is not read; without a text reader
    // every look sees no text.
    if (!changed || !hooks_.readClipboardText)
        return lookAtCopiedText(previous, attemptsLeft, changed, std::nullopt);
    hooks_.readClipboardText(
        [this, weak = liveness_.weak(), previous, attemptsLeft](const std::optional<std::string>& copied) {
            if (weak.expired()) return;
            lookAtCopiedText(previous, attemptsLeft, true, copied);
        });
}

void AppendSelection::lookAtCopiedText(const std::shared_ptr<const Previous>& previous, int attemptsLeft,
                                       bool changed, const std::optional<std::string>& copied) {
    if (copied && !isBlank(*copied)) {
        appendTextToClipboard(*copied, *previous);
        return;
    }
    // attemptsLeft counts the looks still to come: a look at 0 is the last, so a start of 10 gives
    // 11 looks.
    if (attemptsLeft >= 1) {
        ports_.loop.postAfter(kLookInterval, [this, weak = liveness_.weak(), previous, attemptsLeft] {
            if (weak.expired()) return;
            pollForCopiedSelection(previous, attemptsLeft - 1);
        });
        return;
    }
    logDebug(logAreas::appendCopy,
             !changed ? "the clipboard did not change after the copy"
                      : "the clipboard changed after the copy but holds no text that is not blank");
    // Blanks copied (a double click between two words) are no selection, and never stay on the
    // clipboard in place of what it held. Anything else that arrived (an image) is the user's copy.
    if (copied) {
        // A set copied here means the change held only blanks; an empty putBack means there was
        // nothing to restore, and nothing is logged for it.
        if (auto putBack = putBackPrevious(*previous); putBack && *putBack) {
            logLine(logAreas::appendCopy, "the copied blanks gave way to what the clipboard held before");
        } else if (putBack) {
            logError(logAreas::appendCopy, "the copied blanks stay on the clipboard: " + putBack->whyNot());
        }
    }
    // Logged on every path that runs out of looks, whether or not the clipboard was put back.
    logError(logAreas::appendCopy, "failed: selection did not reach the pasteboard");
}

void AppendSelection::appendTextToClipboard(const std::string& selection, const Previous& previous) {
    const std::string p = collapseWhitespace(previous.text);
    const std::string s = collapseWhitespace(selection);
    if (s.empty()) return;
    // With a previous text of "a" and a selection of "b", the result is "a b"; an empty previous
    // gives the selection alone.
    const std::string joined = p.empty() ? s : p + " " + s;

    // The write replaces the whole content; a refused one leaves it as it was.
    auto written = ports_.pasteboard.writeString(joined);
    if (!written) {
        std::string line = "failed: the clipboard could not be written: " + written.whyNot();
        // A failed write still undoes any copy road's replacement, so the clipboard ends as it
        // was.
        if (auto putBack = putBackPrevious(previous); putBack && *putBack) {
            line += "; what it held before the copy is put back";
        } else if (putBack) {
            line += "; the copied selection stays on it, what it held before could not be put back: " +
                    putBack->whyNot();
        }
        logError(logAreas::appendCopy, line);
        return;
    }
    // The write's own count: a program that took the clipboard straight back may be counted already,
    // and its change is no append of ours.
    if (hooks_.recordAppended)
        hooks_.recordAppended(written.changeCount().value_or(ports_.pasteboard.changeCount()), joined);
    // These run only after a successful write, so a failed append is never counted or confirmed.
    if (hooks_.recordAppendCopy) hooks_.recordAppendCopy();
    if (hooks_.showAppendCopyHUD) hooks_.showAppendCopyHUD(joined);
    logLine(logAreas::appendCopy, "appended " + std::to_string(graphemeCount(s)) + " characters");
}

std::optional<PasteboardWriteResult> AppendSelection::putBackPrevious(const Previous& previous) {
    // Without items (the selection road) or with an unchanged count (no copy replaced anything),
    // there is nothing to restore.
    if (!previous.items || ports_.pasteboard.changeCount() == previous.changeCount) return std::nullopt;
    auto written = ports_.pasteboard.writeItems(*previous.items);
    // The restoring write is marked so that the clipboard poll adopts it without a new clip.
    if (written && hooks_.markPasteboardChangeIgnored)
        hooks_.markPasteboardChangeIgnored(written.changeCount().value_or(ports_.pasteboard.changeCount()));
    return written;
}

AppendSelection::Previous AppendSelection::previousOf(PasteboardSnapshot snapshot) {
    Previous previous;
    previous.changeCount = snapshot.changeCount;
    // A concealed snapshot gives no text to join, but its items are still kept for putting back.
    if (!snapshot.concealed)
        for (const auto& item : snapshot.items)
            if (const SharedBytes* text = item.dataForType(PasteboardType::String)) {
                previous.text = stringFromBytes(*text);
                break;
            }
    previous.items = std::move(snapshot.items);
    return previous;
}

}  // namespace corvane
