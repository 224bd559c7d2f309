// Helpers of the data detector's scanners: code points of well-formed UTF-8, ASCII character tests
// and the conversion of byte offsets into the UTF-16 offsets that matches are reported in.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane::scan {

// The code point at `pos` of a well-formed UTF-8 text; `pos` moves past it.
char32_t decodeAt(std::string_view text, std::size_t& pos);
// The code point that ends at `pos`; `pos` moves to its start.
char32_t decodeBefore(std::string_view text, std::size_t& pos);

// Letters and combining marks of any script (Unicode categories L and M).
bool isLetter(char32_t c);
// The Unicode White_Space property.
bool isSpace(char32_t c);

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isAsciiAlnum(char c) {
    return isAsciiDigit(c) || isAsciiLetter(c);
}
constexpr bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr char asciiLower(char c) {
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
// Whether `text` equals `lowercase` when ASCII letters are compared without regard to case.
bool equalsIgnoringCase(std::string_view text, std::string_view lowercase);

// Converts byte offsets of one well-formed UTF-8 text into UTF-16 offsets. Each call walks on from
// the previous one, so a rising sequence of offsets costs one pass over the text.
class Utf16Offsets {
  public:
    explicit Utf16Offsets(std::string_view text) : text_(text) {}
    std::size_t at(std::size_t byteOffset);

  private:
    std::string_view text_;
    std::size_t byte_ = 0;
    std::size_t unit_ = 0;
};

}  // namespace corvane::scan
