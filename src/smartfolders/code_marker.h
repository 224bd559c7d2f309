// Whether a text holds a fragment of source code: a brace, a semicolon, an arrow, a declaration
// keyword or a markup closing tag.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

inline constexpr std::array<std::string_view, 11> kCodeMarkers = {
    "{", "}", ";", "=>", "func ", "let ", "var ", "class ", "import ", "</", "/>",
};

// Any of the markers occurs anywhere in the text, also inside a word (case-sensitive).
bool containsCodeMarker(std::string_view text);

}  // namespace corvane
