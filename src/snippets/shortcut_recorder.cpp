/*
 * Records one shortcut: start installs a local key-down monitor whose closure holds only a weak
 * pointer to self_, so events pass through untouched once the recorder is destroyed. Each key-down
 * goes to handleKeyDown, which builds a shortcut with shortcutOf and filters it through accepts_.
 * A valid key calls the handler and stops, while an invalid one beeps and keeps recording.
 * isRecordable checks stored shortcuts against the same key and modifier rules.
 */
#include "snippets/shortcut_recorder.h"

#include <string_view>

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"

namespace corvane {
namespace {

// Printable ASCII that Unicode counts as punctuation; "$+<=>^`|~" are symbols and the space is neither.
bool isAsciiPunctuation(char c) {
    static constexpr std::string_view punctuation = "!\"#%&'()*,-./:;?@[\\]_{}";
    return punctuation.find(c) != std::string_view::npos;
}

// Plain ASCII ranges, so the result does not depend on the locale.
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(EventMonitors& monitors, Application& application, Acceptance accepts)
    : monitors_(monitors),
      application_(application),
      accepts_(std::move(accepts)),
      self_(std::make_shared<ShortcutRecorder*>(this)) {}

// stop removes the monitor first, and resetting self_ then expires the weak pointer in any copy of
// the closure still held elsewhere.
ShortcutRecorder::~ShortcutRecorder() {
    stop();
    self_.reset();
}

// Stopping first keeps at most one monitor installed; the earlier handler is never called.
void ShortcutRecorder::start(Handler handler) {
    stop();
    isRecording = true;
    std::weak_ptr<ShortcutRecorder*> weak = self_;
    monitor_ = monitors_.addLocalMonitor(
        EventType::keyDown,
        [weak, handler = std::move(handler)](const KeyEvent& event) -> std::optional<KeyEvent> {
            auto self = weak.lock();
            // With the recorder gone, the event is returned so it reaches the application as
            // usual.
            if (!self) return event;
            return (*self)->handleKeyDown(event, handler);
        });
}

void ShortcutRecorder::stop() {
    if (monitor_) {
        monitors_.removeMonitor(*monitor_);
        monitor_.reset();
    }
    isRecording = false;
}

std::optional<SnippetShortcut> ShortcutRecorder::shortcutOf(const KeyEvent& event) {
    // Only the device-independent modifier bits count, so a key with none of them, such as a plain
    // "a", forms no shortcut.
    const std::uint64_t modifiers = event.modifierFlags & ModifierFlag::DeviceIndependentMask;
    if (modifiers == 0) return std::nullopt;
    char character = 0;
    // The key-code mapping takes priority; only keys it does not know fall back to the first byte
    // of charactersIgnoringModifiers.
    if (auto physical = characterForKeyCode(event.keyCode)) {
        character = physical->front();
    } else {
        if (event.charactersIgnoringModifiers.empty()) return std::nullopt;
        character = event.charactersIgnoringModifiers.front();
        // A first byte from 0x80 up starts a character beyond ASCII.
        if (static_cast<unsigned char>(character) >= 0x80) return std::nullopt;
    }
    if (!isAsciiLetterOrDigit(character) && !isAsciiPunctuation(character)) return std::nullopt;
    // Shift+A may report "A", which becomes "a" while the Shift flag stays in the modifiers.
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    return SnippetShortcut{std::string(1, character), modifiers};
}

bool ShortcutRecorder::isRecordable(const SnippetShortcut& shortcut) {
    const std::uint64_t modifiers = shortcut.modifiersRawValue;
    // Bits outside the mask and upper-case letters are refused because shortcutOf never produces
    // them.
    if (modifiers == 0 || (modifiers & ~ModifierFlag::DeviceIndependentMask) != 0) return false;
    if (shortcut.key.size() != 1) return false;
    const char character = shortcut.key.front();
    if (character >= 'A' && character <= 'Z') return false;
    return isAsciiLetterOrDigit(character) || isAsciiPunctuation(character);
}

std::optional<KeyEvent> ShortcutRecorder::handleKeyDown(const KeyEvent& event, const Handler& handler) {
    // Escape is checked before shortcutOf, so Escape with modifiers also cancels; the handler gets
    // none and the key is swallowed.
    if (event.keyCode == KeyCode::Escape) {
        if (handler) handler(std::nullopt);
        stop();
        return std::nullopt;
    }
    auto shortcut = shortcutOf(event);
    // A combination refused by accepts_ is handled like an unrecordable key: it beeps, is
    // swallowed, and recording goes on.
    if (shortcut && accepts_ && !accepts_(*shortcut)) shortcut.reset();
    if (!shortcut) {
        application_.beep();
        return std::nullopt;
    }
    if (handler) handler(shortcut);
    stop();
    return std::nullopt;
}

}  // namespace corvane
