#include "paste/append_selection.h"

#include <string_view>

#include "base/log.h"
#include "base/text.h"

namespace corvane {
namespace {

constexpr std::string_view kLogArea = "AppendCopy";

bool isBlank(const std::string& text) {
    return collapseWhitespace(text).empty();
}

}  // namespace

void AppendSelection::appendSelectionToClipboard() {
    if (hooks_.ensureAccessibilityPermission && !hooks_.ensureAccessibilityPermission()) {
        logLine(kLogArea, "blocked: Accessibility is unavailable");
        return;
    }
    const std::string previous = previousText();
    const std::int64_t before = ports_.pasteboard.changeCount();
    if (hooks_.suppressClipboardCapture) hooks_.suppressClipboardCapture(kCaptureSuppression);

    const auto selection = hooks_.selectedText ? hooks_.selectedText() : std::nullopt;
    if (selection && !isBlank(selection->text)) {
        logLine(kLogArea, selection->source == SelectedTextSource::primarySelection
                              ? "captured selection from the terminal's PRIMARY selection"
                              : "captured selection through Accessibility");
        appendTextToClipboard(selection->text, previous);
        return;
    }
    logDebug(kLogArea, selection ? "the selection read without a copy is blank"
                                 : "no selection could be read without a copy");

    const auto front = ports_.workspace.frontmostApplication();
    if (front && front->processIdentifier != ports_.workspace.currentProcessIdentifier() &&
        ports_.accessibility.pressCopyMenuItem(front->processIdentifier)) {
        logDebug(kLogArea, "invoked the application's Copy menu item");
        pollForCopiedSelection(previous, before, kMenuItemLooks);
        return;
    }

    logLine(kLogArea, "falling back to a synthetic Command-C");
    auto look = [this, weak = liveness_.weak(), previous, before](bool /*arrived*/) {
        if (weak.expired()) return;
        pollForCopiedSelection(previous, before, kCopyBridgeLooks);
    };
    if (hooks_.copySelectionFromFrontmostApp) {
        hooks_.copySelectionFromFrontmostApp(std::move(look));
    } else {
        look(false);
    }
}

void AppendSelection::pollForCopiedSelection(const std::string& previous, std::int64_t before,
                                             int attemptsLeft) {
    if (ports_.pasteboard.changeCount() != before) {
        const auto copied = ports_.pasteboard.string();
        if (copied && !isBlank(*copied)) {
            appendTextToClipboard(*copied, previous);
            return;
        }
    }
    if (attemptsLeft >= 1) {
        ports_.loop.postAfter(kLookInterval, [this, weak = liveness_.weak(), previous, before, attemptsLeft] {
            if (weak.expired()) return;
            pollForCopiedSelection(previous, before, attemptsLeft - 1);
        });
        return;
    }
    logDebug(kLogArea, ports_.pasteboard.changeCount() == before
                           ? "the clipboard did not change after the copy"
                           : "the clipboard changed after the copy but holds no text that is not blank");
    logError(kLogArea, "failed: selection did not reach the pasteboard");
}

void AppendSelection::appendTextToClipboard(const std::string& selection, const std::string& previous) {
    const std::string p = collapseWhitespace(previous);
    const std::string s = collapseWhitespace(selection);
    if (s.empty()) return;
    const std::string joined = p.empty() ? s : p + " " + s;

    ports_.pasteboard.clearContents();
    ports_.pasteboard.writeString(joined);
    if (hooks_.captureClipboardForced) hooks_.captureClipboardForced();
    if (hooks_.recordAppendCopy) hooks_.recordAppendCopy();
    if (hooks_.showAppendCopyHUD) hooks_.showAppendCopyHUD(joined);
    logLine(kLogArea, "appended " + std::to_string(graphemeCount(s)) + " characters");
}

std::string AppendSelection::previousText() {
    if (ports_.pasteboard.isConcealed()) return {};
    return ports_.pasteboard.string().value_or(std::string());
}

}  // namespace corvane
