// Records one key combination the user types and hands it to its owner as a shortcut, or hands over
// none on Escape. While it records it takes every key-down of the application through a local monitor,
// so the keys reach no control; keys that cannot form a shortcut beep and the recording goes on. Each
// owner (a hot-key row, the snippet page) has its own recorder. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/published.h"
#include "platform/application.h"
#include "platform/event_monitors.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

class ShortcutRecorder {
  public:
    using Handler = std::function<void(const std::optional<SnippetShortcut>&)>;
    // A further test a combination must pass; one it fails is refused like a key without a modifier.
    using Acceptance = std::function<bool(const SnippetShortcut&)>;

    ShortcutRecorder(EventMonitors& monitors, Application& application, Acceptance accepts = {});
    // Stops, so the monitor is removed.
    ~ShortcutRecorder();
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    // True between `start` and the end of the recording.
    Published<bool> isRecording{false};
    // The installed key-down monitor; none when not recording.
    const std::optional<MonitorToken>& monitor() const { return monitor_; }

    // Ends a running recording without telling its handler, then records anew; `handler` is called once
    // when the recording ends by a key (unless `stop` comes first).
    void start(Handler handler);
    // Ends any recording without calling a handler.
    void stop();
    // The monitor's handler: the event to let it pass, none to swallow it.
    std::optional<KeyEvent> handleKeyDown(const KeyEvent& event, const Handler& handler);

    // The shortcut a key-down forms: at least one of Shift, Ctrl, Alt and Super, and a key that is an
    // ASCII letter, digit or punctuation mark, lower-cased. Letters and digits are taken by the key's
    // position, so the layout in use does not matter; other keys by their first character ignoring
    // modifiers. None when the key cannot form a shortcut.
    static std::optional<SnippetShortcut> shortcutOf(const KeyEvent& event);
    // Whether a stored shortcut is one `shortcutOf` can form: one lower-case ASCII letter, digit or
    // punctuation mark, and Shift, Ctrl, Alt and Super only, at least one of them.
    static bool isRecordable(const SnippetShortcut& shortcut);

  private:
    EventMonitors& monitors_;
    Application& application_;
    Acceptance accepts_;
    std::optional<MonitorToken> monitor_;
    // Held weakly by the monitor's handler, so an installed monitor never outlives its use.
    std::shared_ptr<ShortcutRecorder*> self_;
};

}  // namespace corvane
