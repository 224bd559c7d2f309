// Editors for tests: each answers what the test scripted and remembers what it was shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "paste/edit_before_paste.h"

namespace corvane::testing {

class ScriptedEditBeforePaste : public EditBeforePaste {
  public:
    struct TextCall {
        std::string text;
        bool supportsRichPaste = false;
    };

    std::optional<EditedText> presentEditBeforePastePanel(const std::string& text,
                                                          bool supportsRichPaste) override {
        textCalls.push_back({text, supportsRichPaste});
        return textAnswer;
    }
    EditedImage presentImageEditBeforePaste(ByteView pngData) override {
        imageCalls.emplace_back(pngData.begin(), pngData.end());
        return {imageAnswer, imageCopied};
    }

    // What the editors answer (nothing = the user cancels).
    std::optional<EditedText> textAnswer;
    std::optional<Bytes> imageAnswer;
    // The image editor's Copy put the picture on the clipboard (with no answer).
    bool imageCopied = false;
    std::vector<TextCall> textCalls;
    std::vector<Bytes> imageCalls;
};

}  // namespace corvane::testing
