// Reads a colour written in a text: hexadecimal after a hash ("#1e90ff", "#fff8") or in rgb() /
// rgba() notation.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/regex.h"

namespace corvane {

// An RGB colour with alpha, every component from 0 to 1.
struct RGBAColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const RGBAColor&) const = default;
};

// The trimmed text's hexadecimal colour, or else its rgb()/rgba() colour.
std::optional<RGBAColor> colorValue(std::string_view text);
// The first "#" followed by 3, 4, 6 or 8 hexadecimal digits that end at a word boundary.
std::optional<RGBAColor> hexColorValue(std::string_view text);
// The first rgb(r, g, b) or rgba(r, g, b, a), any letter case; a component above 255 gives none.
std::optional<RGBAColor> rgbColorValue(std::string_view text);
// A group of `match` read as an integer from 0 to 255, divided by 255.
std::optional<double> rgbComponent(const RegexMatch& match, std::size_t group, std::string_view text);

}  // namespace corvane
