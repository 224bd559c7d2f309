// Detectors of machine-made identifiers: payment-card numbers (with the Luhn check), IBANs, IPv4
// addresses, UUIDs outside links, and JSON documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"

namespace corvane {

// 13 to 19 digits, each optionally followed by one blank or hyphen, between word boundaries.
inline constexpr std::string_view kCardNumberPattern = "\\b(?:\\d[ -]?){13,19}\\b";

// The Luhn (mod 10) check; a character that is not an ASCII digit adds 0, the empty text passes.
bool luhnValid(std::string_view digits);
// The digits of the first card-pattern match that has 13 to 19 of them and passes the Luhn check.
std::optional<std::string> findCardDigits(std::string_view text);
// The trimmed text is nothing but a card number that passes the Luhn check.
bool isWholeTextCardNumber(std::string_view text);
// Two letters, two digits and 10 to 30 letters or digits, in any letter case (no check digits).
bool containsIBAN(std::string_view text);
// Four dot-separated numbers from 0 to 255 without leading zeros.
bool containsIPv4Address(std::string_view text);
// A UUID that overlaps none of the link ranges of the text.
bool hasUUIDOutsideLinks(std::string_view text, const std::vector<TextRange>& linkRanges);
// The text is a JSON object or array (a bare string, number, true, false or null is not).
bool isJSON(std::string_view text);

}  // namespace corvane
