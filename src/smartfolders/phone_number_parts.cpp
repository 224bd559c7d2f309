/*
 * Offers the first phone number the data detector finds in a text, and splits a phone text into
 * number characters, an optional country code and a local number. The split works on grapheme
 * clusters, so digits of any script are kept. The country-code length comes from
 * phoneCountryCodeLength, which judges by the digit count alone.
 */
#include "smartfolders/phone_number_parts.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "smartfolders/data_detector.h"
#include "smartfolders/identifiers.h"
#include "smartfolders/number_character.h"

namespace corvane {

std::optional<std::string> detectedPhoneNumber(std::string_view text) {
    // A card number alone often reads as a long phone number too; offering to call it makes no sense.
    if (isWholeTextCardNumber(text)) return std::nullopt;
    const DataDetector detector{DataDetectorType::phoneNumber};
    const auto match = detector.firstMatch(text);
    if (!match || match->type != DataDetectorType::phoneNumber || match->range.length == 0)
        return std::nullopt;
    return substringUtf16(text, match->range);
}

PhoneNumberParts phoneNumberParts(std::string_view phone) {
    std::vector<std::string> digits;
    for (std::string& character : graphemeClusters(phone))
        if (isNumberCharacter(character)) digits.push_back(std::move(character));
    if (digits.empty()) return {};

    auto join = [&](std::size_t begin, std::size_t end) {
        std::string out;
        for (std::size_t i = begin; i < end; ++i) out.append(digits[i]);
        return out;
    };
    PhoneNumberParts parts;
    parts.digits = join(0, digits.size());
    const int codeLength = phoneCountryCodeLength(*parts.digits);
    const auto split = static_cast<std::size_t>(codeLength);
    // For "+1 415 555 0100" there are 11 digits starting with "1", so the code length is 1: "+1"
    // and "4155550100".
    if (trimmed(phone).starts_with('+') && codeLength >= 1 && split < digits.size()) {
        parts.countryCode = "+" + join(0, split);
        parts.localNumber = join(split, digits.size());
    } else {
        parts.localNumber = parts.digits;
    }
    return parts;
}

int phoneCountryCodeLength(std::string_view digits) {
    const auto count = static_cast<int>(graphemeCount(digits));
    if (count == 0) return 0;
    if (count == 11 && digits.starts_with('1')) return 1;
    // The local numbers of most countries have 7 to 10 digits; the most common lengths are tried first.
    for (int localLength : {9, 10, 8, 7}) {
        const int codeLength = count - localLength;
        if (codeLength >= 1 && codeLength <= 3) return codeLength;
    }
    // Reached only for up to 7 or at least 14 digits; the result is clamped to 1..3, so 5 digits
    // give 1 and 20 give 3.
    return std::clamp(count - 7, 1, 3);
}

}  // namespace corvane
