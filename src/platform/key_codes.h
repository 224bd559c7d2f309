// Key codes the logic names, with the values stored shortcuts and key events use on every platform.
#pragma once

#include <cstdint>

namespace corvane::KeyCode {

inline constexpr std::uint16_t Return = 36;
inline constexpr std::uint16_t Tab = 48;
inline constexpr std::uint16_t Space = 49;
inline constexpr std::uint16_t Delete = 51;  // Backspace
inline constexpr std::uint16_t Escape = 53;
inline constexpr std::uint16_t KeypadEnter = 76;
inline constexpr std::uint16_t ForwardDelete = 117;
inline constexpr std::uint16_t LeftArrow = 123;
inline constexpr std::uint16_t RightArrow = 124;
inline constexpr std::uint16_t DownArrow = 125;
inline constexpr std::uint16_t UpArrow = 126;
inline constexpr std::uint16_t Home = 115;
inline constexpr std::uint16_t End = 119;
inline constexpr std::uint16_t PageUp = 116;
inline constexpr std::uint16_t PageDown = 121;
// Letters and digits carry their text in KeyEvent::charactersIgnoringModifiers; this code marks them.
inline constexpr std::uint16_t Other = 0xFFFF;

}  // namespace corvane::KeyCode
