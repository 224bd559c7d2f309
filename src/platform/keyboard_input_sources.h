// The keyboard layouts the user has configured (on X11 the XKB groups): which are there, what each key
// stroke types in each of them, which one is current, and switching to another.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct KeyboardInputSource {
    // The layout as the rules name it, with its variant: "us", "ru", "de(nodeadkeys)".
    std::string id;
    // The layout's own name: "English (US)", "Russian".
    std::string name;
    // The text that a stroke of a physical key (a code of platform/physical_keys.h) types, with Shift or
    // without: empty for dead keys, keys without text and codes without a key. Absent for a source that
    // has no key layout (an input method).
    std::function<std::u32string(std::uint16_t keyCode, bool shift)> keyText;
};

class KeyboardInputSources {
  public:
    virtual ~KeyboardInputSources() = default;

    // The configured sources in the system's order; empty when they cannot be read.
    virtual std::vector<KeyboardInputSource> enabledKeyboardInputSources() = 0;
    // The id of the current source; nothing when there is none.
    virtual std::optional<std::string> currentKeyboardInputSourceID() = 0;
    // Makes the configured source with this id current; true when the switch was accepted.
    virtual bool selectKeyboardInputSource(const std::string& id) = 0;
    // Calls `handler` on the main loop after the configured sources may have changed (layouts set while
    // Corvane runs), once for a burst of changes; an empty handler stops the calls. One handler at a
    // time. False when this desktop cannot tell of changes.
    virtual bool setSourcesChangedHandler(std::function<void()> handler) {
        (void)handler;
        return false;
    }
    // Runs the handler now for a change the desktop has made but not told of yet (one whose burst is
    // still settling, or whose notice is not read yet), so that what is asked next sees it: the layouts
    // set a moment before a hot key is pressed are that hot key's. Nothing when there is no such change.
    virtual void announcePendingChanges() {}
};

}  // namespace corvane
