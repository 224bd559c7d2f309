/*
 * Implements the text editor's state. Each setter returns early when the value is unchanged;
 * otherwise it tells the observers and then stores the value. The paste result is derived on
 * demand from the stored text and options.
 */
#include "editors/edit_before_paste_state.h"

#include "base/regex.h"
#include "base/text.h"

namespace corvane {

void EditBeforePasteState::willChange() {
    // An observer may add another; the ones present now are told.
    const auto count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) observers_[i]();
}

void EditBeforePasteState::setText(std::string text) {
    if (text == text_) return;
    willChange();
    text_ = std::move(text);
}

void EditBeforePasteState::setTrimCollapse(bool on) {
    if (on == trimCollapse_) return;
    willChange();
    trimCollapse_ = on;
}

void EditBeforePasteState::setPasteAsPlainText(bool on) {
    if (on == pasteAsPlainText_) return;
    willChange();
    pasteAsPlainText_ = on;
}

void EditBeforePasteState::chooseCaseMode(EditCaseMode mode) {
    if (mode == caseMode_) return;
    willChange();
    caseMode_ = mode;
    // Observers can hear twice here: once for the mode, and once more through setText when the
    // converted text differs.
    setText(applyCase(mode, text_));
}

EditedText EditBeforePasteState::pasteResult() const {
    // Trimming comes before the case, e.g. "  ab\n c " collapses to "ab c" and upper case then
    // gives "AB C".
    std::string text = trimCollapse_ ? trimAndCollapse(text_) : text_;
    text = applyCase(caseMode_, text);
    return {std::move(text), supportsRichPaste_ ? pasteAsPlainText_ : true};
}

std::string trimAndCollapse(const std::string& text) {
    return regexReplacingAll("\\s+", trimmed(text), " ");
}

}  // namespace corvane
