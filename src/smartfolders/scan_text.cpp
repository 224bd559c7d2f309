/*
 * Decodes code points forwards and backwards in well-formed UTF-8, sorts them with ICU's general
 * categories and White_Space property, and compares ASCII text without case. Utf16Offsets turns
 * byte offsets into UTF-16 offsets by walking lead bytes, keeping its last byte and unit position
 * so that a rising series of queries resumes where the previous one stopped instead of starting
 * over.
 */
#include "smartfolders/scan_text.h"

#include <unicode/uchar.h>

namespace corvane::scan {

char32_t decodeAt(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte gives the number of continuation bytes, and 0x3F >> extra keeps its payload
    // bits: 0xE2 gives 2 and a mask of 0x0F, so four bits.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> extra);
    // The loop stops at the end of the text, so a sequence cut short returns only the bits read so
    // far.
    ++pos;
    while (extra-- > 0 && pos < text.size()) c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    return c;
}

char32_t decodeBefore(std::string_view text, std::size_t& pos) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, stopping at 0; `pos` must be
    // above 0.
    std::size_t start = pos - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t at = start;
    pos = start;
    return decodeAt(text, at);
}

bool isLetter(char32_t c) {
    if (c < 0x80) return isAsciiLetter(static_cast<char>(c));
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool isSpace(char32_t c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowercase) {
    if (text.size() != lowercase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (asciiLower(text[i]) != lowercase[i]) return false;
    return true;
}

std::size_t Utf16Offsets::at(std::size_t byteOffset) {
    // An offset below the last one restarts the walk from the beginning.
    if (byteOffset < byte_) {
        byte_ = 0;
        unit_ = 0;
    }
    while (byte_ < byteOffset && byte_ < text_.size()) {
        const auto lead = static_cast<unsigned char>(text_[byte_]);
        // A 4-byte sequence is a surrogate pair of two UTF-16 units. For "é😀", at(6) walks 2 bytes
        // to 1 unit, then 4 bytes to 3 units.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        byte_ += length;
        unit_ += length == 4 ? 2 : 1;
    }
    return unit_;
}

}  // namespace corvane::scan
