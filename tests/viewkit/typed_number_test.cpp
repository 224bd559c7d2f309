// What a number typed into a settings stepper stores once the field is left.
#include "viewkit/typed_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvane {
namespace {

// The limits that the saturating cases below expect.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(EnteredStepperValue, NumbersAreClampedAndAnythingElseKeepsTheStoredValue) {
    struct Case {
        const char* text;
        std::int64_t expected;  // over [1, 50] with 20 stored
    };
    // Each text is read as a number and clamped to [1, 50]. "0" becomes 1, and a 23-digit value
    // saturates and then clamps to 50. Anything unreadable, including an interior space or a lone
    // sign, keeps the stored 20. Surrounding spaces, a plus sign and leading zeros are accepted.
    const Case cases[] = {
        {"30", 30},
        {"1", 1},
        {"50", 50},
        {" 7 ", 7},
        {"+12", 12},
        {"007", 7},
        {"0", 1},
        {"-5", 1},
        {"51", 50},
        {"300", 50},
        {"99999999999999999999999", 50},
        {"-99999999999999999999999", 1},
        {"", 20},
        {"   ", 20},
        {"abc", 20},
        {"3a", 20},
        {"a3", 20},
        {"2.5", 20},
        {"1,000", 20},
        {"-", 20},
        {"+", 20},
        {"1 2", 20},
        {"\u0663", 20},  // an Arabic-Indic three: not one of the digits the field shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(enteredStepperValue(c.text, 20, 1, 50), c.expected) << "'" << c.text << "'";
}

TEST(TypedWholeNumber, ReadsSignedDigitsAndSaturatesBeyondSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // One past either limit saturates to it: 9223372036854775808 becomes kMax,
    // -9223372036854775809 becomes kMin, and 2^64 becomes kMax too. Hex, exponents and a doubled
    // sign are not read at all.
    const Case cases[] = {
        {"42", 42},
        {"-42", -42},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {"18446744073709551616", kMax},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typedWholeNumber(c.text), c.expected) << "'" << c.text << "'";
}

}  // namespace
}  // namespace corvane
