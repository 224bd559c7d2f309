// The editors shown before a paste: the text editor and the image editor, each a modal window that
// answers what to paste or nothing when the user cancels.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"

namespace corvane {

struct EditedText {
    std::string text;
    bool pasteAsPlainText = false;
};

// How the image editor closed: with the edited image as PNG data to paste (Paste), or with nothing to
// paste, and then whether its Copy put the edited picture on the clipboard.
struct EditedImage {
    std::optional<Bytes> pngToPaste;
    bool copied = false;
};

class EditBeforePaste {
  public:
    virtual ~EditBeforePaste() = default;
    // The edited text and the user's plain-text choice; nothing on Cancel. `supportsRichPaste` offers
    // pasting with the clip's formatting.
    virtual std::optional<EditedText> presentEditBeforePastePanel(const std::string& text,
                                                                  bool supportsRichPaste) = 0;
    // The edited image as PNG data to paste; nothing on Cancel, Escape or the editor's own Copy, which
    // says that it copied.
    virtual EditedImage presentImageEditBeforePaste(ByteView pngData) = 0;
};

// For a core started without the editors (the entry point gives it the real ones): the text comes
// back unchanged with plain text off (so the edit mode still pastes), and the image editor answers as
// a cancel.
class StandInEditBeforePaste : public EditBeforePaste {
  public:
    std::optional<EditedText> presentEditBeforePastePanel(const std::string& text, bool) override {
        return EditedText{text, false};
    }
    EditedImage presentImageEditBeforePaste(ByteView) override { return {}; }
};

}  // namespace corvane
