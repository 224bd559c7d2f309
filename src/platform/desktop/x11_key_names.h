// The X keycodes of the physical keys (physical_keys.h), found by their XKB key names in the server's
// keymap, so that they hold whatever keycodes the server uses and whatever layout is active.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Xlib's display type, named without Xlib's macros (callers include Qt headers).
struct _XDisplay;

namespace corvane {

class X11KeyNames {
  public:
    // Reads the key names (and their aliases) of the core keyboard; an empty table when that fails.
    void load(_XDisplay* display);
    bool isLoaded() const { return loaded_; }
    // The X keycode of a physical key code; nothing when the server has no key of that name.
    std::optional<unsigned int> x11Keycode(std::uint16_t keyCode) const;
    // The physical key code of an X keycode; nothing for keys outside the table.
    std::optional<std::uint16_t> keyCode(unsigned int x11Keycode) const;

  private:
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::array<std::uint16_t, 256> codeOfKeycode_{};
    bool loaded_ = false;
};

// The physical key code of a keycode on the default display, for key events that carry only the keycode.
// The names are read once, on a private connection.
std::optional<std::uint16_t> physicalKeyCodeOfX11Keycode(unsigned int x11Keycode);

}  // namespace corvane

namespace corvane {

// The physical key code of an X keycode among every key that types text (letters, digits, Space and the
// punctuation keys of the main block, see typingKeyXkbName); read once, like the one above.
std::optional<std::uint16_t> typingKeyCodeOfX11Keycode(unsigned int x11Keycode);

}  // namespace corvane
