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
inline Utf8Step decodeUtf8(const unsigned char* p, const unsigned char* end);

namespace detail {
// The ill-formed step at `p`: decodeUtf8's rare path, kept out of line.
Utf8Step illFormedUtf8Step(const unsigned char* p, const unsigned char* end);
inline bool isContinuation(unsigned byte) {
    return (byte & 0xC0) == 0x80;
}
}  // namespace detail

// One branch per sequence length, since this runs for every non-ASCII character of every text. The
// lead bytes E0, ED, F0 and F4 narrow the range of the second byte: that rules out overlong forms,
// surrogates and code points above U+10FFFF.
inline Utf8Step decodeUtf8(const unsigned char* p, const unsigned char* end) {
    using detail::isContinuation;
    unsigned lead = p[0];
    if (lead < 0x80) return {lead, 1, true};
    auto available = end - p;
    if (lead >= 0xC2 && lead < 0xE0) {
        if (available >= 2 && isContinuation(p[1])) return {(lead & 0x1F) << 6 | (p[1] & 0x3F), 2, true};
    } else if (lead >= 0xE0 && lead < 0xF0) {
        if (available >= 3) {
            unsigned second = p[1];
            unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
            unsigned high = lead == 0xED ? 0x9F : 0xBF;
            if (second >= low && second <= high && isContinuation(p[2]))
                return {(lead & 0x0F) << 12 | (second & 0x3F) << 6 | (p[2] & 0x3F), 3, true};
        }
    } else if (lead >= 0xF0 && lead < 0xF5) {
        if (available >= 4) {
            unsigned second = p[1];
            unsigned low = lead == 0xF0 ? 0x90 : 0x80;
            unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
            if (second >= low && second <= high && isContinuation(p[2]) && isContinuation(p[3])) {
                return {(lead & 0x07) << 18 | (second & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F), 4,
                        true};
            }
        }
    }
    return detail::illFormedUtf8Step(p, end);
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
