// The text editor's state for one editing run: the text, its case, the trim option and the plain-text
// choice. Observers are told before a published field changes; the view redraws from it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editors/edit_case_mode.h"
#include "paste/edit_before_paste.h"

namespace corvane {

class EditBeforePasteState {
  public:
    EditBeforePasteState(std::string text, bool supportsRichPaste)
        : text_(std::move(text)), supportsRichPaste_(supportsRichPaste) {}
    EditBeforePasteState(const EditBeforePasteState&) = delete;
    EditBeforePasteState& operator=(const EditBeforePasteState&) = delete;

    const std::string& text() const { return text_; }
    EditCaseMode caseMode() const { return caseMode_; }
    bool trimCollapse() const { return trimCollapse_; }
    bool pasteAsPlainText() const { return pasteAsPlainText_; }
    bool supportsRichPaste() const { return supportsRichPaste_; }

    void setText(std::string text);
    void setTrimCollapse(bool on);
    void setPasteAsPlainText(bool on);
    // The picker's choice. A change rewrites the text at once in the new case; `original` writes it
    // back unchanged, so an earlier conversion stays. Choosing the current mode changes nothing.
    void chooseCaseMode(EditCaseMode mode);

    // Runs before each change of a published field, for as long as the state lives.
    void observeWillChange(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

    // What Paste gives: the text trimmed and collapsed when asked (before the case), in the chosen
    // case, with the plain-text choice (always plain when the clip cannot be pasted rich).
    EditedText pasteResult() const;

  private:
    void willChange();

    std::string text_;
    EditCaseMode caseMode_ = EditCaseMode::original;
    bool trimCollapse_ = false;
    bool pasteAsPlainText_ = true;
    const bool supportsRichPaste_;
    std::vector<std::function<void()>> observers_;
};

// Trims white space and line breaks at both ends, then replaces every run of white space (line
// breaks included) by one space.
std::string trimAndCollapse(const std::string& text);

}  // namespace corvane
