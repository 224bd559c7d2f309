/*
 * Parses a typed integer with an optional sign, rejecting anything that is not digits. Values too
 * large for 64 bits saturate. The stepper clamps a parsed value to its bounds and keeps the stored
 * value when the parse fails.
 */
#include "viewkit/typed_number.h"

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::int64_t> typedWholeNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign is rejected here, as is text that was all blanks.
    if (text.empty()) return std::nullopt;
    // Gathered as a negative number, whose range reaches one further than the positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Checks for overflow before multiplying. With value −922337203685477580, digit 8 gives
        // bound −922337203685477580, so the step lands exactly on the lowest value. Digit 9 gives
        // −922337203685477579, so it saturates. After saturating, the loop keeps scanning so that
        // a later non-digit still rejects the whole text.
        if (saturated || value < (lowest + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) return negative ? lowest : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // "9223372036854775808" gathers to the lowest value, and negating that would overflow, so it
    // maps to the maximum.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::int64_t enteredStepperValue(std::string_view text, std::int64_t stored, std::int64_t minimum,
                                 std::int64_t maximum) {
    const std::optional<std::int64_t> typed = typedWholeNumber(text);
    if (!typed) return stored;
    // Bounds given in the wrong order meet clamp's precondition through max and collapse to
    // `minimum`.
    return std::clamp(*typed, minimum, std::max(minimum, maximum));
}

}  // namespace corvane
