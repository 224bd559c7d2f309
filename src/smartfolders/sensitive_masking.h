// Masking of e-mail addresses, card numbers, IBANs, phone numbers and secret parameter values in a
// text that is about to be shown. Stored texts are never masked: the caller decides when to mask.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The mask character, U+2022 BULLET.
inline constexpr std::string_view kMaskBullet = "\u2022";

// The text with, in this order: the local part of every e-mail address masked, every run of 13 to 19
// digits (with blanks or hyphens between them) masked but for its last four digits, every IBAN-shaped
// word masked in its middle, every phone-number-shaped run masked but for its last four digits, and
// the value of every token, key, secret, password or authorization parameter replaced by three
// bullets. Each pass sees the output of the one before, so digits already masked take no further part.
// A text with nothing to mask comes back unchanged.
std::string maskSensitiveData(std::string_view text);

// The masked form of an e-mail address's local part of n characters: three bullets for n of 0 or
// 1; otherwise the first k characters (k = n / 3 for n of 3 or more, 1 for n of 2) and n - k bullets.
std::string maskEmailLocalPart(std::string_view local);

// The text with every number character (see isNumberCharacter) but the last `keep` ones replaced by
// `mask`; other characters stay where they are. A text of at most `keep` numbers comes back unchanged.
std::string maskDigits(std::string_view text, std::size_t keep, std::string_view mask);

// A value of 9 or more characters as its first 4 characters, (length - 8) bullets and its last 4
// characters; a shorter value unchanged.
std::string maskMiddle(std::string_view value);

}  // namespace corvane
