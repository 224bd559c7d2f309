// Whether a user-perceived character is a number, the test behind masking digits and taking the
// digits of a phone number.
#pragma once

#include <string_view>

namespace corvane {

// True when the first code point of the character (one extended grapheme cluster, UTF-8) has a
// Unicode numeric type: decimal digits of every script, but also fractions, superscripts, circled
// and Roman numerals. False for the empty text and for ill-formed UTF-8.
bool isNumberCharacter(std::string_view character);

}  // namespace corvane
