// The phone number a text offers to call, and its split into digits, country code and local number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The first phone number the data detector finds in the text, as written there (with its blanks,
// dashes and brackets); none when there is none, and none for a text that is nothing but a card
// number that passes the Luhn check.
std::optional<std::string> detectedPhoneNumber(std::string_view text);

struct PhoneNumberParts {
    std::optional<std::string> digits;       // the number characters of the phone text, in order
    std::optional<std::string> countryCode;  // "+" and the country-code digits
    std::optional<std::string> localNumber;  // the digits after the country code, or all of them

    bool operator==(const PhoneNumberParts&) const = default;
};

// All three parts are none when the phone text holds no number characters. A country code is split
// off only when the trimmed text begins with "+" and at least one digit is left after it; otherwise
// the local number is all the digits.
PhoneNumberParts phoneNumberParts(std::string_view phone);

// How many leading digits of an international number are its country code, from the count c of its
// digits alone: 0 for none, 1 for up to 10 and for 11 that begin with "1", 2 for other 11, else 3.
int phoneCountryCodeLength(std::string_view digits);

}  // namespace corvane
