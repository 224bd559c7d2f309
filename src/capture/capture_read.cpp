/*
 * Turns one read of the pasteboard into a CaptureOutcome, and puts outcomes into words for logs
 * and for those who ask for the text. readCapture takes a snapshot within the capture deadlines
 * and maps a failed snapshot to readerBusy, readsEnded or unanswered. It can leave a copy of a
 * whole read in `whole`, then hands the snapshot to captureOutcomeOf. That function checks the
 * ways a read can fail in a fixed order before it builds the clip: its text, its picture flag, its
 * items, its tags and its character count. clipboardTextOf and captureOutcomeName only read an
 * outcome and keep no state.
 */
#include "capture/capture_read.h"

#include <utility>

#include "base/text.h"
#include "capture/pasteboard_io.h"
#include "history/auto_tags.h"

namespace corvane {

// Every Kind has a case; the empty string after the switch is reached only by a value outside the
// enumerators.
const char* captureOutcomeName(CaptureOutcome::Kind kind) {
    using Kind = CaptureOutcome::Kind;
    switch (kind) {
        case Kind::clip:
            return "a clip";
        case Kind::nothing:
            return "neither text nor image";
        case Kind::concealed:
            return "concealed";
        case Kind::unanswered:
            return "its types not listed in time";
        case Kind::readerBusy:
            return "not read: another read held the clipboard";
        case Kind::readsEnded:
            return "not read: the reads were ended for the quit";
        case Kind::dataLate:
            return "its data given up";
        case Kind::ownerChanged:
            return "its owner changed during the read";
        case Kind::superseded:
            return "superseded by a later change";
        case Kind::continuesBeside:
            return "its owner still sending: the read goes on beside newer copies";
    }
    return "";
}

// What a read of a change tells of its plain string.
ClipboardText clipboardTextOf(const CaptureOutcome& outcome) {
    using Kind = CaptureOutcome::Kind;
    switch (outcome.kind) {
        case Kind::clip:
        case Kind::nothing:
            // Both clip and nothing carry plainText: an empty string counts as no text, like a
            // missing one, while a string of only white space is returned as the owner gave it.
            if (outcome.plainText && !outcome.plainText->empty()) return {outcome.plainText, {}};
            return {std::nullopt, "the clipboard holds no text"};
        case Kind::concealed:
            return {std::nullopt, "the clipboard holds a concealed copy"};
        case Kind::unanswered:
        case Kind::readerBusy:
            return {std::nullopt, "the clipboard's owner did not answer in time"};
        case Kind::readsEnded:
            return {std::nullopt, "the clipboard is no longer read"};
        case Kind::dataLate:
            return {std::nullopt, "the clipboard's owner did not send its " +
                                      mimeTypeForPasteboardType(outcome.lateType) + " in time"};
        case Kind::ownerChanged:
        case Kind::superseded:
        case Kind::continuesBeside:
            return {std::nullopt, "the clipboard changed during the read"};
    }
    return {std::nullopt, {}};
}

CaptureOutcome readCapture(Pasteboard& pasteboard, const SmartPluginRegistry& registry,
                           std::int64_t changeCount, std::optional<PasteboardSnapshot>* whole) {
    // Whatever read was left there is of an older change by now: it holds no memory past this read.
    if (whole) whole->reset();
    // Starts as typesNotListed; any failure other than readerBusy or readsEnded becomes unanswered
    // below.
    SnapshotFailure failure = SnapshotFailure::typesNotListed;
    auto snapshot = pasteboard.snapshot(PasteboardIO::kCaptureDeadlines, &failure);
    if (!snapshot) {
        using Kind = CaptureOutcome::Kind;
        CaptureOutcome outcome;
        outcome.kind = failure == SnapshotFailure::readerBusy   ? Kind::readerBusy
                       : failure == SnapshotFailure::readsEnded ? Kind::readsEnded
                                                                : Kind::unanswered;
        return outcome;
    }
    // The items share their data: the copy costs no bytes.
    if (whole && !snapshot->concealed && !snapshot->ownerChanged && !snapshot->continuesBeside &&
        snapshot->lateType.empty())
        *whole = *snapshot;
    // `whole` is filled only when the read will not end as continuesBeside, dataLate, ownerChanged
    // or concealed; a read that ends as superseded or nothing can still leave it set.
    return captureOutcomeOf(std::move(*snapshot), registry, changeCount);
}

// The checks run in this order and the first match decides: a snapshot that is both late and
// concealed ends as dataLate, and concealed is tested only once the change count matches.
CaptureOutcome captureOutcomeOf(PasteboardSnapshot snapshot, const SmartPluginRegistry& registry,
                                std::int64_t changeCount) {
    using Kind = CaptureOutcome::Kind;
    CaptureOutcome outcome;
    if (snapshot.continuesBeside) {
        outcome.kind = Kind::continuesBeside;
        return outcome;
    }
    if (!snapshot.lateType.empty()) {
        outcome.kind = Kind::dataLate;
        outcome.lateType = snapshot.lateType;
        // shortfall and bytesRead are filled only here; every other kind leaves their defaults.
        outcome.shortfall = snapshot.shortfall;
        outcome.bytesRead = snapshot.bytesRead;
        return outcome;
    }
    if (snapshot.ownerChanged) {
        outcome.kind = Kind::ownerChanged;
        return outcome;
    }
    // A later change's content must not be recorded under this one: that change has a step of its
    // own, which applies the rules for own writes and the suppression window to it.
    if (snapshot.changeCount != changeCount) {
        outcome.kind = Kind::superseded;
        return outcome;
    }
    if (snapshot.concealed) {
        outcome.kind = Kind::concealed;
        return outcome;
    }
    auto& clip = outcome.clip;
    // plainText keeps the owner's string; clip.text is what trimmedShared makes of it, or empty
    // when there was none.
    outcome.plainText = pasteboardText(snapshot.items);
    clip.text = trimmedShared(outcome.plainText.value_or(SharedText()));
    clip.pictureToCheck = carriesImage(snapshot.items);
    // A read whose trimmed text is empty and that has no picture ends as nothing, though plainText
    // stays set for clipboardTextOf.
    if (clip.text.empty() && !clip.pictureToCheck) {
        outcome.kind = Kind::nothing;
        return outcome;
    }
    // Before the tags are looked for: a plain text read apart from the clip's text goes now.
    sharePayloadPlainText(snapshot.items, clip.text);
    // The items are moved only after sharePayloadPlainText has used them; the snapshot is not read
    // past this point.
    clip.items = std::move(snapshot.items);
    // Tags and the character count both work on the trimmed text, so the count leaves out whatever
    // trimming removed.
    clip.textTags = detectTextTags(registry, clip.text);
    clip.characterCount = graphemeCount(clip.text);
    outcome.kind = Kind::clip;
    return outcome;
}

}  // namespace corvane
