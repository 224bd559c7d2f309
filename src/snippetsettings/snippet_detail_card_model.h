// The editing rules of the snippet detail card, without any display: the texts the two editors hold,
// which of them has the focus, when an edit is handed back to the page, and the shortcut line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "snippets/snippet.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

enum class FocusedField { title, body };

// A shortcut with Linux modifier names and the key upper-cased: "Super+Shift+V".
std::string snippetShortcutText(const SnippetShortcut& shortcut);

// The line of the shortcut card: the recording prompt, the custom shortcut, the default one marked as
// such, or the no-shortcut text, in that order.
std::string shortcutDisplayText(bool recording, const std::optional<SnippetShortcut>& customShortcut,
                                const std::optional<SnippetShortcut>& defaultShortcut);

// The edit to report for a typed text: the text trimmed, or nothing when it is blank or canonically
// equal to the stored one.
std::optional<std::string> editToCommit(const std::string& typed, const std::string& stored);

class SnippetDetailCardModel {
  public:
    struct Callbacks {
        std::function<void(const std::string&)> onTitleChanged;
        std::function<void(const std::string&)> onTextChanged;
        std::function<void()> onDeleteTapped;
        std::function<void()> onRecordTapped;
        std::function<void()> onClearShortcut;
    };

    SnippetDetailCardModel(Snippet snippet, std::optional<SnippetShortcut> defaultShortcut, bool recording,
                           bool isReadOnly, Callbacks callbacks);

    const Snippet& snippet() const { return snippet_; }
    const std::optional<SnippetShortcut>& defaultShortcut() const { return defaultShortcut_; }
    bool recording() const { return recording_; }
    bool isReadOnly() const { return isReadOnly_; }
    const Callbacks& callbacks() const { return callbacks_; }

    // A newer value from the page. The editors reload only when another snippet (another id) comes
    // after the card has appeared; a new title or text of the same snippet leaves what is typed alone.
    void setSnippet(Snippet snippet);
    void setDefaultShortcut(std::optional<SnippetShortcut> shortcut) {
        defaultShortcut_ = std::move(shortcut);
    }
    void setRecording(bool recording) { recording_ = recording; }
    void setReadOnly(bool readOnly) { isReadOnly_ = readOnly; }

    std::string titleText;
    std::string bodyText;
    const std::optional<FocusedField>& focusedField() const { return focusedField_; }

    // Shown: fills the editors from the snippet.
    void appear();
    void syncFromSnippet();
    std::string shortcutDisplayText() const;
    void commitTitle();
    void commitBody();
    // Leaving a field commits it; entering one commits nothing.
    void setFocusedField(std::optional<FocusedField> field);
    // Return in the title field.
    void submitTitle() { commitTitle(); }
    // The commit to run once after the card has gone: the text, then the title, with the texts, the
    // snippet and the callbacks the card holds now.
    std::function<void()> disappearCommit() const;

  private:
    Snippet snippet_;
    std::optional<SnippetShortcut> defaultShortcut_;
    bool recording_;
    bool isReadOnly_;
    Callbacks callbacks_;
    std::optional<FocusedField> focusedField_;
    bool appeared_ = false;
};

}  // namespace corvane
