// Reading the general pasteboard into the clip model and writing a clip back to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clips/clip_model.h"
#include "platform/pasteboard.h"

namespace corvane {

class PasteboardIO {
public:
    explicit PasteboardIO(Pasteboard& pasteboard) : pasteboard_(pasteboard) {}

    // Every item with the data of each of its types, in pasteboard order.
    std::vector<ClipboardSnapshotItem> capturePasteboardItems();
    // The PNG bytes of a capture: a PNG pair unchanged when there is one, else any image the items
    // hold, re-encoded as PNG; nothing when no image can be read.
    std::optional<Bytes> capturePasteboardPNGData(const std::vector<ClipboardSnapshotItem>& items);
    // Clears the pasteboard and writes the items (the text goes on the first item as its plain
    // string when not empty), or the text alone when there are no items.
    void writeClipToPasteboard(const std::vector<ClipboardSnapshotItem>& items, const std::string& text);
    // The plain string unchanged, or nothing when there is none or it is empty.
    std::optional<std::string> currentPasteboardString();
    // The plain string trimmed, or nothing when nothing is left.
    std::optional<std::string> currentPasteboardTrimmedString();

    Pasteboard& pasteboard() { return pasteboard_; }

private:
    Pasteboard& pasteboard_;
};

// Decodes any image format Qt can read and encodes it as PNG; nothing when it cannot.
std::optional<Bytes> reencodeAsPNG(const Bytes& imageData);

}  // namespace corvane
