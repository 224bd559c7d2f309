/*
 * Checks three formatting helpers against tables of cases. formatText fills %@ with text arguments
 * and %d, %u, %ld or %lld with integer ones, either in order or by %n$ position, and returns
 * nullopt when any placeholder does not fit its argument. formatOrKey gives the filled text, or on
 * such a failure the key it was passed. formatInteger writes an int64 in plain decimal.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using Args = std::vector<FormatArg>;

// Each row pairs a format and its arguments with the exact text expected. For example "%2$@ %1$@"
// with {"world", "hello"} takes argument 2 first and gives "hello world". Arguments that no
// placeholder names are ignored rather than refused.
TEST(Format, FillsPlaceholders) {
    struct Case {
        std::string format;
        Args args;
        std::string expected;
    };
    const Case cases[] = {
        {"Open %@", {"ABC-12"}, "Open ABC-12"},
        {"%ld more", {std::int64_t{42}}, "42 more"},
        {"%lld", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"id=%u status=%d", {std::int64_t{3}, std::int64_t{-9878}}, "id=3 status=-9878"},
        {"%ld × %ld px", {std::int64_t{1024}, std::int64_t{768}}, "1024 × 768 px"},
        {"%1$ld. %2$@ (%3$ld)", {std::int64_t{1}, "Sign-off", std::int64_t{12}}, "1. Sign-off (12)"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%1$@ and %1$@ again", {"x"}, "x and x again"},
        {"100%% sure, %@%%", {"really"}, "100% sure, really%"},
        {"no placeholder", {"unused", std::int64_t{1}}, "no placeholder"},
        {"%@ → %@", {"Größe", "Размер"}, "Größe → Размер"},
        {"「%2$@」を%1$ld回", {std::int64_t{3}, "日本語"}, "「日本語」を3回"},
        // Arguments are text, never formats of their own.
        {"%@", {"%@ %ld %n %s"}, "%@ %ld %n %s"},
        {"", {}, ""},
    };
    // Streaming the format into the failure names the row that broke.
    for (const Case& c : cases) EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
}

// Every row must both fail in formatText and make formatOrKey return its key. The rows cover too
// few arguments, a text/integer mismatch, unsupported conversions, widths and flags, a lone
// trailing %, positions outside 1 to the argument count (including one too large for any integer),
// %n$ mixed with plain placeholders, and -1 given to %u.
TEST(Format, RejectsPlaceholdersThatDoNotFit) {
    struct Case {
        std::string format;
        Args args;
    };
    const Case cases[] = {
        {"%@ %@", {"one"}},                         // too few arguments
        {"%ld", {}},                                //
        {"%@", {std::int64_t{5}}},                  // wrong kind
        {"%ld", {"5"}},                             //
        {"%s", {"text"}},                           // conversions we do not offer
        {"%x", {std::int64_t{255}}},                //
        {"%lu", {std::int64_t{1}}},                 //
        {"%5d", {std::int64_t{1}}},                 // width, flags, precision
        {"%-d", {std::int64_t{1}}},                 //
        {"%.2ld", {std::int64_t{1}}},               //
        {"50%", {}},                                // dangling percent sign
        {"%3$@", {"a", "b"}},                       // position out of range
        {"%0$@", {"a"}},                            //
        {"%99999999999999999999$@", {"a"}},         //
        {"%1$@ %@", {"a", "b"}},                    // positional mixed with sequential
        {"%u", {std::int64_t{-1}}},                 // negative for unsigned
        {"%2$ld %1$ld", {std::int64_t{1}, "two"}},  // wrong kind at a position
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatText(c.format, c.args), std::nullopt) << c.format;
        EXPECT_EQ(formatOrKey("action.pasteUrlDomain.format", c.format, c.args),
                  "action.pasteUrlDomain.format")
            << c.format;
    }
}

// A format that fits wins over the key: "%ld more" with 7 gives "7 more".
TEST(Format, FormatOrKeyFormatsWhatFits) {
    EXPECT_EQ(formatOrKey("menu.moreClipboardItems.format", "%ld more", {std::int64_t{7}}), "7 more");
    // A key missing from the table is its own format: it holds no placeholder, so arguments drop.
    EXPECT_EQ(formatOrKey("settings.usageFormat", "settings.usageFormat", {std::int64_t{7}}),
              "settings.usageFormat");
}

// Output has no grouping separators (1234567 stays "1234567"). Both int64 extremes are covered,
// since the minimum's magnitude is one larger than the maximum's.
TEST(Format, WritesIntegersWithoutLocale) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {-5, "-5"},
        {1234567, "1234567"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatInteger(value), expected);
}

}  // namespace
}  // namespace corvane
