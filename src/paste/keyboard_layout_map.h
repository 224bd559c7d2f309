// What the keys of one keyboard layout type, in both directions, and which layout a text was most
// likely typed in. A stroke is a physical key (codes 0–127) pressed alone or with Shift.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/keyboard_input_sources.h"

namespace corvane {

struct KeyboardLayoutStroke {
    static constexpr std::uint32_t kNoModifier = 0;
    static constexpr std::uint32_t kShift = 2;

    std::uint16_t keyCode = 0;
    std::uint32_t modifierKeyState = kNoModifier;
    bool operator==(const KeyboardLayoutStroke&) const = default;
};

struct KeyboardLayoutStrokeHash {
    std::size_t operator()(const KeyboardLayoutStroke& stroke) const {
        return (static_cast<std::size_t>(stroke.keyCode) << 2) ^ stroke.modifierKeyState;
    }
};

// Characters are single UTF-16 units (never control or format characters), held as code points.
struct KeyboardLayoutMap {
    std::string id;
    std::string name;
    // The first stroke of the walk (lowest key code, unshifted before shifted) that types each character.
    std::unordered_map<char32_t, KeyboardLayoutStroke> charToStroke;
    std::unordered_map<KeyboardLayoutStroke, char32_t, KeyboardLayoutStrokeHash> strokeToChar;
};

// The map of one source: every key code 0–127, unshifted then shifted; a stroke counts when it types
// exactly one UTF-16 unit that is no control or format character. Nothing for a source without key
// layout or when it types nothing.
std::optional<KeyboardLayoutMap> makeKeyboardLayoutMap(const KeyboardInputSource& source);

// The layout the text was most likely typed in: the one whose table holds most of the text's letters
// and digits (all characters when there are none), at least 40 % of them; a tie goes to `current`'s
// layout, otherwise to the earlier one. Nothing when no layout is plausible.
const KeyboardLayoutMap* detectSourceKeyboardLayout(std::string_view text,
                                                    const std::vector<KeyboardLayoutMap>& maps,
                                                    const std::optional<std::string>& current);

// The character of a user-perceived character as the tables hold it: its one code point (canonically
// composed first); nothing for anything longer.
std::optional<char32_t> keyboardLayoutCharacter(std::string_view cluster);

}  // namespace corvane
