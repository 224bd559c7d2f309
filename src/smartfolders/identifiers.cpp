#include "smartfolders/identifiers.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/json_fields.h"
#include "base/regex.h"
#include "base/text.h"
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
    for (const auto& match : regexAllMatches(kCardNumberPattern, text)) {
        const std::string found = match.capture(text, 0);
        std::string digits;
        std::size_t count = 0;
        std::size_t pos = 0;
        while (pos < found.size()) {
            const std::size_t start = pos;
            const char32_t c = scan::decodeAt(found, pos);
            if (c == ' ' || c == '-') continue;
            digits.append(found, start, pos - start);
            ++count;
        }
        if (count >= kMinCardDigits && count <= kMaxCardDigits && luhnValid(digits)) return digits;
    }
    return std::nullopt;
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
    const auto matches = regexAllMatches(
        "\\b[0-9a-fA-F]{8}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{12}\\b", text);
    return std::any_of(matches.begin(), matches.end(), [&](const RegexMatch& match) {
        return std::none_of(linkRanges.begin(), linkRanges.end(),
                            [&](const TextRange& link) { return link.intersects(match.range); });
    });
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
