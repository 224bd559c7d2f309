/*
 * Holds the shortcut text helpers and the detail card model, which keeps its two editor texts
 * apart from the snippet it was given. The editors are filled by appear, or by setSnippet when a
 * snippet with another id arrives after that. Edits reach the page only through the callbacks:
 * when a field loses the focus, on Return in the title, or through the closure that
 * disappearCommit returns. editToCommit decides whether an edit is reported at all.
 */
#include "snippetsettings/snippet_detail_card_model.h"

#include "base/text.h"
#include "platform/modifiers.h"
#include "texts/catalogue.h"

namespace corvane {

std::string snippetShortcutText(const SnippetShortcut& shortcut) {
    // Only the device-independent modifier bits reach the prefix, so other bits in the raw value
    // do not change the text.
    return modifierDisplayPrefix(shortcut.modifiersRawValue & ModifierFlag::DeviceIndependentMask) +
           uppercased(shortcut.key);
}

std::string shortcutDisplayText(bool recording, const std::optional<SnippetShortcut>& customShortcut,
                                const std::optional<SnippetShortcut>& defaultShortcut) {
    // Recording takes precedence even over a custom shortcut, so the prompt shows whatever is set.
    if (recording) return texts::settingsPressShortcut();
    if (customShortcut) return snippetShortcutText(*customShortcut);
    if (defaultShortcut) return texts::settingsDefaultShortcutFormat(snippetShortcutText(*defaultShortcut));
    return texts::settingsNoShortcut();
}

std::optional<std::string> editToCommit(const std::string& typed, const std::string& stored) {
    // A text of only whitespace trims to empty and is never reported.
    std::string result = trimmed(typed);
    // One canonical comparison, so a long text costs one pass.
    if (result.empty() || canonicallyEqual(result, stored)) return std::nullopt;
    return result;
}

SnippetDetailCardModel::SnippetDetailCardModel(Snippet snippet,
                                               std::optional<SnippetShortcut> defaultShortcut, bool recording,
                                               bool isReadOnly, Callbacks callbacks)
    : snippet_(std::move(snippet)),
      defaultShortcut_(std::move(defaultShortcut)),
      recording_(recording),
      isReadOnly_(isReadOnly),
      callbacks_(std::move(callbacks)) {}

void SnippetDetailCardModel::setSnippet(Snippet snippet) {
    // Computed before the move, because `snippet` is moved from on the next line.
    const bool otherSnippet = snippet.id != snippet_.id;
    snippet_ = std::move(snippet);
    // Before appear the editors are left alone; appear then fills them from the latest snippet.
    if (appeared_ && otherSnippet) syncFromSnippet();
}

void SnippetDetailCardModel::appear() {
    appeared_ = true;
    syncFromSnippet();
}

void SnippetDetailCardModel::syncFromSnippet() {
    titleText = snippet_.title;
    bodyText = snippet_.text;
}

std::string SnippetDetailCardModel::shortcutDisplayText() const {
    return corvane::shortcutDisplayText(recording_, snippet_.customShortcut, defaultShortcut_);
}

void SnippetDetailCardModel::commitTitle() {
    if (auto edit = editToCommit(titleText, snippet_.title); edit && callbacks_.onTitleChanged)
        callbacks_.onTitleChanged(*edit);
}

void SnippetDetailCardModel::commitBody() {
    if (auto edit = editToCommit(bodyText, snippet_.text); edit && callbacks_.onTextChanged)
        callbacks_.onTextChanged(*edit);
}

void SnippetDetailCardModel::setFocusedField(std::optional<FocusedField> field) {
    const auto old = focusedField_;
    focusedField_ = field;
    // Moving from title to body commits only the title, moving to nullopt commits whichever field
    // had the focus, and setting the same field again commits nothing.
    if (old == FocusedField::title && field != FocusedField::title) commitTitle();
    if (old == FocusedField::body && field != FocusedField::body) commitBody();
}

std::function<void()> SnippetDetailCardModel::disappearCommit() const {
    // Everything is captured by value and nothing refers to the card, so the closure can run after
    // the model is destroyed.
    return [title = titleText, body = bodyText, storedTitle = snippet_.title, storedText = snippet_.text,
            onTitle = callbacks_.onTitleChanged, onText = callbacks_.onTextChanged] {
        // The text is committed before the title.
        if (auto edit = editToCommit(body, storedText); edit && onText) onText(*edit);
        if (auto edit = editToCommit(title, storedTitle); edit && onTitle) onTitle(*edit);
    };
}

}  // namespace corvane
