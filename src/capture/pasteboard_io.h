// Reading the general pasteboard into the clip model and writing a clip back to it.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "clips/clip_model.h"
#include "platform/pasteboard.h"

namespace corvane {

class PasteboardIO {
  public:
    // How long one read of the pasteboard waits for the owner to list its types.
    static constexpr std::chrono::milliseconds kSnapshotDeadline{1000};
    // A capture, off the main thread, waits for the data of an owner alone on the clipboard for up to
    // kCaptureTransfer: a Qt program takes seconds of CPU to encode a 4K picture as PNG, many more on a
    // busy machine. Only where newer copies go unseen does silence for kCaptureStall end it sooner.
    static constexpr std::chrono::milliseconds kCaptureStall{10000};
    static constexpr std::chrono::milliseconds kCaptureTransfer{60000};
    // The capture collects the reads that go on beside newer copies.
    static constexpr SnapshotDeadlines kCaptureDeadlines{kSnapshotDeadline, kCaptureStall, kCaptureTransfer,
                                                         true};

    explicit PasteboardIO(Pasteboard& pasteboard) : pasteboard_(pasteboard) {}

    // Every item with the data of each of its types, in pasteboard order.
    std::vector<ClipboardSnapshotItem> capturePasteboardItems();
    // Replaces the pasteboard's content with the items (the text goes on the first item as its plain
    // string when not empty), or the text alone when there are no items, or nothing when there is
    // neither. The text is written from its own buffer. A refused write leaves the content as it was.
    [[nodiscard]] PasteboardWriteResult writeClipToPasteboard(const std::vector<ClipboardSnapshotItem>& items,
                                                              const SharedText& text);
    // The plain string of one snapshot of the pasteboard, unchanged; nothing when there is none, it is
    // empty, the content is concealed or the owner did not answer.
    std::optional<std::string> currentPasteboardString();
    // The same string trimmed, or nothing when nothing is left.
    std::optional<std::string> currentPasteboardTrimmedString();

    // The plain string to paste, read as currentPasteboardString does, but read again (up to
    // kTextReadAttempts times in all) while the owner changes during the read; when there is none, why
    // not, in words fit for a log line.
    static constexpr int kTextReadAttempts = 3;
    struct TextRead {
        std::optional<std::string> text;
        std::string whyNot;
    };
    TextRead readPasteboardTextForPaste();

    // How long a read of the whole content waits for the owner: every type is read, a picture too.
    static constexpr std::chrono::milliseconds kContentReadDeadline{2000};
    // The whole content, secret or not, read to be put back after a paste that keeps the clipboard: read
    // again while the owner changes during the read, as above. Nothing, with why not, when the read
    // failed: a clipboard that could not be read is never taken for an empty one.
    PasteboardContentRead readContentToKeep();

    Pasteboard& pasteboard() { return pasteboard_; }

  private:
    Pasteboard& pasteboard_;
};

// The plain string of captured items: the String data of the first item that has one.
std::optional<std::string> pasteboardString(const std::vector<ClipboardSnapshotItem>& items);
// The same as a shared text: the very buffer of data that holds a text's characters, a copy otherwise.
std::optional<SharedText> pasteboardText(const std::vector<ClipboardSnapshotItem>& items);

// Whether the type names an image representation. Only those are decoded: some plain texts happen to be
// valid images (a PBM header, say).
bool isImageType(const std::string& type);
// Whether any item offers an image representation (whether it decodes is not looked at).
bool carriesImage(const std::vector<ClipboardSnapshotItem>& items);

// The PNG bytes of a capture: a PNG pair that decodes as PNG, shared as it is; else the first other
// image representation that decodes, re-encoded as PNG; nothing when no image can be read. Bytes that
// merely claim to be PNG (an owner answering text) never count. A check that finds `stop` set gives up
// with nothing, and logs nothing.
std::optional<SharedBytes> capturePasteboardPNGData(const std::vector<ClipboardSnapshotItem>& items,
                                                    const std::atomic<bool>* stop = nullptr);

// The items as a clip keeps them: the image once, as a PNG pair sharing `png`'s buffer in the place of
// the first image representation, and no other image representation; without an image, only the PNG
// pairs that do not decode are left out. Every other pair stays as it is. Once `stop` is set, no PNG
// pair counts as decoding (and none is decoded any more).
std::vector<ClipboardSnapshotItem> itemsKeepingOneImage(std::vector<ClipboardSnapshotItem> items,
                                                        const std::optional<SharedBytes>& png,
                                                        const std::atomic<bool>* stop = nullptr);

// Whether the bytes are a PNG within the image caps whose whole stream decodes (checked at a small scale);
// false once `stop` is set.
bool decodesAsPNG(ByteView data, const std::atomic<bool>* stop = nullptr);
// The PNG pair of the items whose header states a size within the image caps and whose chunks are all
// whole, found without decoding its pixels: the picture as it was read, when there was no time to check
// that it decodes. Nothing once `stop` is set.
std::optional<SharedBytes> wholePNGDataAsRead(const std::vector<ClipboardSnapshotItem>& items,
                                              const std::atomic<bool>* stop = nullptr);

// Decodes any image format Qt can read and encodes it as PNG; nothing when it cannot, or when the
// picture is past the image caps. Only the picture is encoded, nothing else of its file (no text or time
// chunks, no resolution), so the same picture always gives the same bytes.
std::optional<Bytes> reencodeAsPNG(ByteView imageData);
// The same for a capture's check, which a quit may stop: a decode cannot be interrupted, so with `stop`
// it runs on a thread of its own, which the check leaves to finish alone (and to drop its result) once
// `stop` is set. Nothing then.
std::optional<Bytes> reencodeAsPNGUnlessStopped(const SharedBytes& imageData, const std::atomic<bool>* stop);
// How many such conversions are still running, left by checks that were stopped. The process must then
// end without running static destructors (std::_Exit), which their threads may still use.
std::size_t conversionsLeftRunning();

}  // namespace corvane
