// Reading UTF-8: the one validating decoder that the text functions and the JSON codec share, and the
// well-formedness checks and repair built on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// One step of decoding: a code point, or the ill-formed bytes found instead.
struct Utf8Step {
    char32_t codePoint;  // U+FFFD when the bytes are ill-formed
    std::size_t length;  // bytes read, at least one
    bool wellFormed;
};

// Decodes the sequence that starts at `p` (before `end`). Well-formed are the shortest encodings of
// U+0000 to U+D7FF and U+E000 to U+10FFFF. Ill-formed are a continuation byte where a sequence should
// start, the bytes C0, C1 and F5 to FF, overlong forms, encoded surrogates, code points above U+10FFFF
// and sequences cut short by the end or by a byte that does not continue them. For these `length` is
// the maximal subpart: the longest start of a well-formed sequence, or the one byte when none, which
// is what the Unicode standard (and ICU) replaces with one U+FFFD.
inline Utf8Step decodeUtf8(const unsigned char* p, const unsigned char* end) {
    unsigned lead = p[0];
    if (lead < 0x80) return {lead, 1, true};
    std::size_t size;
    char32_t codePoint;
    // The range of the second byte; the lead bytes whose range is narrower rule out overlong forms,
    // surrogates and code points above U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead < 0xC2) {
        return {0xFFFD, 1, false};
    } else if (lead < 0xE0) {
        size = 2;
        codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        size = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead < 0xF5) {
        size = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0xFFFD, 1, false};
    }
    auto available = static_cast<std::size_t>(end - p);
    for (std::size_t i = 1; i < size; ++i) {
        if (i >= available || p[i] < low || p[i] > high) return {0xFFFD, i, false};
        codePoint = codePoint << 6 | (p[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, size, true};
}

inline Utf8Step decodeUtf8(std::string_view text, std::size_t at) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    return decodeUtf8(begin + at, begin + text.size());
}

bool isValidUtf8(std::string_view text);
// The text with each ill-formed part (see decodeUtf8) replaced by U+FFFD; a well-formed text comes back
// as is.
std::string validUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace corvane
