/*
 * Validates, repairs and encodes UTF-8 around the inline decodeUtf8, which passes its ill-formed
 * case to illFormedUtf8Step here. isValidUtf8 skips ASCII a word at a time and stops at the first
 * ill-formed step. validUtf8 walks the text step by step only when that check fails.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER

// Whether the eight bytes at `p` are all ASCII; most text is, so it is skipped a word at a time.
bool asciiWord(const unsigned char* p) {
    std::uint64_t word;
    // memcpy reads the eight bytes with no alignment assumed; a byte has its top bit set only when
    // it is not ASCII.
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

namespace detail {

// The maximal subpart: as many bytes as still begin a well-formed sequence, at least the first.
Utf8Step illFormedUtf8Step(const unsigned char* p, const unsigned char* end) {
    unsigned lead = p[0];
    std::size_t size = lead >= 0xC2 && lead < 0xE0   ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 1;
    // The second byte's range narrows for E0, F0, ED and F4 as in decodeUtf8; from the third byte
    // on it is the plain continuation range. E0 80 stops at one byte because 80 is below A0. E2 82
    // at the end of the text stops at two bytes, so those two bytes give a single U+FFFD.
    unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    auto available = static_cast<std::size_t>(end - p);
    std::size_t length = 1;
    while (length < size && length < available && p[length] >= low && p[length] <= high) {
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {0xFFFD, length, false};
}

}  // namespace detail

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        while (end - p >= 8 && asciiWord(p)) p += 8;
        if (p == end) break;
        Utf8Step step = decodeUtf8(p, end);
        if (!step.wellFormed) return false;
        p += step.length;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    // Each one-byte ill-formed step grows by two bytes into U+FFFD, so the reserve is only a head
    // start.
    out.reserve(text.size() + 8);
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    for (const auto* p = begin; p < end;) {
        Utf8Step step = decodeUtf8(p, end);
        if (step.wellFormed) {
            out.append(reinterpret_cast<const char*>(p), step.length);
        } else {
            out += kReplacement;
        }
        p += step.length;
    }
    return out;
}

// The thresholds choose the shortest form: U+00E9 is below 0x800 and gives C3 A9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace corvane
