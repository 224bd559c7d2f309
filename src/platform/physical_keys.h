// The physical keys that shortcuts name. A stored shortcut keeps the key code of the US layout (0–127);
// each code stands for a position on the keyboard, which X11 names with its XKB key name (AC01 is the
// key that types "a" on a US keyboard). Hot keys and menu shortcuts go by position, so they work under
// every layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The code of the text's first character, lower-cased: a letter a–z or a digit. Nothing for an empty
// text or any other character.
std::optional<std::uint16_t> keyCodeForCharacter(std::string_view text);
// The US character of a letter or digit key code; nothing for any other code.
std::optional<std::string> characterForKeyCode(std::uint16_t code);

// The XKB key name of a code's position (letters, digits and Space); nothing for codes without one.
std::optional<std::string_view> xkbKeyNameForKeyCode(std::uint16_t code);
// The code of an XKB key name; nothing for names outside the table.
std::optional<std::uint16_t> keyCodeForXkbKeyName(std::string_view name);

// The XKB key name of every key that types text: those above and the punctuation keys of the main block
// ("AE11" for code 27, the key right of 0). Nothing for other codes.
std::optional<std::string_view> typingKeyXkbName(std::uint16_t code);

}  // namespace corvane
