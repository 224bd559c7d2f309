#include "smartfolders/identifiers.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "base/json_fields.h"
#include "base/regex.h"
#include "base/text.h"
#include "smartfolders/range_overlaps.h"
#include "smartfolders/scan_text.h"

namespace corvane {
namespace {

constexpr std::size_t kMinCardDigits = 13;
constexpr std::size_t kMaxCardDigits = 19;

// Whether some stretch of digits, blanks and hyphens holds at least 13 digits: every card-pattern
// match lies in such a stretch, so without one the pattern need not run over the text.
bool mayHoldCardNumber(std::string_view text) {
    std::size_t digits = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        char32_t c = byte;
        if (byte < 0x80) {
            ++pos;
        } else {
            c = scan::decodeAt(text, pos);
        }
        if (c < 0x80 ? scan::isAsciiDigit(static_cast<char>(c)) : u_isdigit(static_cast<UChar32>(c)) != 0) {
            if (++digits >= kMinCardDigits) return true;
        } else if (c != ' ' && c != '-') {
            digits = 0;
        }
    }
    return false;
}

void appendUtf8(std::string& out, UChar32 c) {
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, length);
}

}  // namespace

bool luhnValid(std::string_view digits) {
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = scan::isAsciiDigit(*it) ? *it - '0' : 0;
        if (doubled) {
            value *= 2;
            if (value > 9) value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

std::optional<std::string> findCardDigits(std::string_view text) {
    if (isValidUtf8(text) && !mayHoldCardNumber(text)) return std::nullopt;
    const auto regex = Regex::compile(kCardNumberPattern);
    if (!regex) return std::nullopt;
    // The text is converted once and every match is read in place: a text of thousands of
    // candidates ("12 12 12 …") must not be walked again from its start for each of them.
    const std::u16string units = toUtf16(text);
    std::optional<std::string> found;
    regex->enumerateMatches(units, [&](const RegexMatch& match) {
        std::string digits;
        std::size_t count = 0;
        for (std::size_t i = match.range.location; i < match.range.end();) {
            UChar32 c = 0;
            U16_NEXT(units.data(), i, match.range.end(), c);
            if (c == ' ' || c == '-') continue;
            appendUtf8(digits, c);
            ++count;
        }
        if (count >= kMinCardDigits && count <= kMaxCardDigits && luhnValid(digits))
            found = std::move(digits);
        return !found;
    });
    return found;
}

bool isWholeTextCardNumber(std::string_view text) {
    const std::string value = trimmed(text);
    if (!regexMatches("^(?:\\d[ -]?){13,19}$", value)) return false;
    return findCardDigits(value).has_value();
}

bool containsIBAN(std::string_view text) {
    return regexMatches("\\b[A-Z]{2}\\d{2}[A-Z0-9]{10,30}\\b", uppercased(text));
}

bool containsIPv4Address(std::string_view text) {
    return regexMatches(
        "\\b(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\b",
        text);
}

bool hasUUIDOutsideLinks(std::string_view text, const std::vector<TextRange>& linkRanges) {
    const auto regex = Regex::compile(
        "\\b[0-9a-fA-F]{8}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{12}\\b");
    if (!regex) return false;
    // Each match is looked up among the links instead of compared with all of them: a long text can
    // hold thousands of both.
    const RangeOverlaps links(linkRanges);
    bool outside = false;
    regex->enumerateMatches(toUtf16(text), [&](const RegexMatch& match) {
        outside = !links.intersectsAny(match.range);
        return !outside;
    });
    return outside;
}

bool isJSON(std::string_view text) {
    // A document that starts with anything but a bracket or brace is never an object or array; this
    // spares the parser every ordinary text.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return false;
    if (!isValidUtf8(text)) return false;
    const auto value = decodeJson(text);
    return value && (value->is_object() || value->is_array());
}

}  // namespace corvane
