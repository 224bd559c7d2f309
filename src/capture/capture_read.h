// One read of the pasteboard for a change, and what it tells: the clip to record, or why there is none.
// Nothing here keeps state or touches a thread of its own: the capture queue reads with it, the main loop
// judges what came of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clips/clip_model.h"
#include "platform/pasteboard.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane {

// What a capture read from the pasteboard.
struct CapturedClip {
    SharedText text;
    std::vector<ClipboardSnapshotItem> items;
    // Shares its buffer with the PNG pair of `items`.
    std::optional<SharedBytes> imagePNGData;
    std::optional<std::string> sourceAppName;
    std::optional<std::string> sourceAppBundleIdentifier;
    // The content tags of `text`, detected with the read, off the main thread.
    std::vector<ClipboardAutoTag> textTags;
    // The user-perceived characters of `text`, counted there too.
    std::size_t characterCount = 0;
    // Set for a copy whose read ended after newer copies were recorded: when it was made, so that it
    // takes its place below them.
    std::optional<Date> copiedAt;
    // The items carry a picture not checked yet (checkCapturedPicture): `imagePNGData` is still unset
    // and every image representation is still there.
    bool pictureToCheck = false;
    // Its PNG was kept as it was read, unchecked (keepCapturedPictureAsRead): whether it decodes is
    // still to be found out.
    bool pictureKeptAsRead = false;
};

// How one read of the pasteboard for a change ended.
struct CaptureOutcome {
    enum class Kind {
        clip,          // `clip` holds what to record
        nothing,       // neither text nor image
        concealed,     // marked secret: never kept
        unanswered,    // the owner did not list its types in time
        readerBusy,    // another read held the pasteboard too long: the owner was never asked
        readsEnded,    // the process is quitting, and the read was ended
        dataLate,      // the owner listed its types but the data of `lateType` did not come in time
        ownerChanged,  // the owner changed during the read: read again
        superseded,    // the pasteboard already holds a later change, which its own step reads
        // the owner was still sending when a newer copy was made: the read goes on beside the newer
        // copy's, and its outcome comes later
        continuesBeside,
    };
    Kind kind = Kind::nothing;
    CapturedClip clip;
    // The plain string as the owner gave it (untrimmed), with `clip` and `nothing`.
    std::optional<SharedText> plainText;
    std::string lateType;
    PasteboardSnapshot::Shortfall shortfall = PasteboardSnapshot::Shortfall::timedOut;  // with dataLate
    std::size_t bytesRead = 0;  // with dataLate for the quit: how much of `lateType` had come
};

// Reads the pasteboard once for the change `changeCount` and turns it into a clip: the text, the
// items, the text's tags (its picture is left to check, as below). Touches only its arguments: runs on any
// thread. A whole read of a copy that is not secret is also left in `whole`, when given, as the owner
// sent it; any other read empties it.
CaptureOutcome readCapture(Pasteboard& pasteboard, const SmartPluginRegistry& registry,
                           std::int64_t changeCount, std::optional<PasteboardSnapshot>* whole = nullptr);
// The same for a snapshot read already. A picture among the items is left to check
// (`pictureToCheck`): decoding it may take seconds, which the read of a newer copy must not wait for.
CaptureOutcome captureOutcomeOf(PasteboardSnapshot snapshot, const SmartPluginRegistry& registry,
                                std::int64_t changeCount);
// What a read of a change told of its plain string.
struct ClipboardText {
    std::optional<SharedText> text;  // as the owner gave it (untrimmed); nothing when it has none
    std::string whyNot;              // with no text: why, in words fit for a log line
    // The change holds text that is not only white space, but it was let go after the read (a long text
    // of a change that is no copy, which nothing else keeps): whoever needs the text reads it again.
    bool letGo = false;
};
ClipboardText clipboardTextOf(const CaptureOutcome& outcome);
// How the read ended, in words fit for a log line.
const char* captureOutcomeName(CaptureOutcome::Kind kind);

}  // namespace corvane
