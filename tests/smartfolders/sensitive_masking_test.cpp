#include <gtest/gtest.h>

#include <string>

#include "smartfolders/sensitive_masking.h"

namespace corvane {
namespace {

struct MaskCase {
    std::string text;
    std::string expected;
};

TEST(SensitiveMasking, MasksEachKindOfValue) {
    const MaskCase cases[] = {
        // E-mail addresses: the local part is masked by its length, the domain stays.
        {"jo@example.com", "j•@example.com"},
        {"j@example.com", "•••@example.com"},
        {"Mail jordan@example.co.uk today", "Mail jo••••@example.co.uk today"},
        {"a@b.io and cd@e.io", "•••@b.io and c•@e.io"},        // replacements of other lengths
        {"Grüße 😀 jo@example.com", "Grüße 😀 j•@example.com"},  // ranges after non-ASCII text
        // Card numbers keep their separators and their last four digits.
        {"4111 1111 1111 1111", "•••• •••• •••• 1111"},
        {"card 4111-1111-1111-1111.", "card ••••-••••-••••-1111."},
        // IBAN-shaped words of 14 to 34 characters keep four characters at each end.
        {"DE89370400440532013000", "DE89••••••••••••••3000"},
        {"iban de89370400440532013000", "iban de89••••••••••••••3000"},
        {"GB12ABCDEFGHIJ", "GB12••••••GHIJ"},
        // Phone-number shapes keep every separator and their last four digits.
        {"+1 (415) 555-2671", "+• (•••) •••-2671"},
        {"due 2024-01-15", "due ••••-01-15"},  // a date has the phone shape too
        // Secret parameters: separator, key and "=" stay, the value becomes three bullets.
        {"https://example.com/cb?token=abc123&state=xyz", "https://example.com/cb?token=•••&state=xyz"},
        {"https://example.com/?page=2&access_token=a.b.c", "https://example.com/?page=2&access_token=•••"},
        {"token=abc def", "token=••• def"},  // at the very start of the text
        {"user=a,pwd=hunter2,x=1", "user=a,pwd=•••,x=1"},
        {"a;secret=s3cr3t-value;b", "a;secret=•••;b"},
        {"line\nPassword=hunter2", "line\nPassword=•••"},
        {"api-key=1 apikey=2 API_KEY=3 Pass=4 AUTH=5",
         "api-key=••• apikey=••• API_KEY=••• Pass=••• AUTH=•••"},
        {"refresh_token=abc#frag", "refresh_token=•••"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskSensitiveData(c.text), c.expected) << c.text;
}

TEST(SensitiveMasking, LeavesTextsWithNothingToMaskUnchanged) {
    const std::string texts[] = {
        "",
        "nothing to hide here",
        "version 4.2.1 at 10:42, build 88230",
        "12345678",                             // too short for the phone shape
        "DE89ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE",  // 35 characters: longer than any IBAN
        "mytoken=abc",                          // the key is glued to a preceding letter
        "Authorization: Bearer abc",            // a header line, no "="
        "password abc",
        "write to me at example.com",
    };
    for (const auto& text : texts) EXPECT_EQ(maskSensitiveData(text), text) << text;
}

TEST(SensitiveMasking, LaterPatternsSeeTheBulletsOfEarlierOnes) {
    // The card pattern masks the first 15 digits; the phone pattern then only finds "1111 (123" and
    // keeps its last four digits. Alone, the phone pattern would have masked all but "1 (123".
    EXPECT_EQ(maskSensitiveData("4111111111111111 (123)"), "•••••••••••••••1 (123)");
    // An e-mail address that is also a parameter value ends up as three bullets.
    EXPECT_EQ(maskSensitiveData("?auth=me@example.com&x=1"), "?auth=•••&x=1");
}

TEST(SensitiveMasking, MasksAnEmailLocalPartByItsLength) {
    const MaskCase cases[] = {
        {"", "•••"},
        {"a", "•••"},
        {"ab", "a•"},
        {"abc", "a••"},
        {"jordan", "jo••••"},
        {"abcdefghi", "abc••••••"},
        {"e\u0301x", "e\u0301•"},  // characters, not code points
    };
    for (const auto& c : cases) EXPECT_EQ(maskEmailLocalPart(c.text), c.expected) << c.text;
}

TEST(SensitiveMasking, MasksAllButTheLastDigits) {
    const struct {
        std::string text;
        std::size_t keep;
        std::string mask;
        std::string expected;
    } cases[] = {
        {"+1 (415) 555-2671", 4, "•", "+• (•••) •••-2671"},
        {"1234", 4, "•", "1234"},
        {"12345", 4, "*", "*2345"},
        {"12-34-56", 2, "#", "##-##-56"},
        {"a1b2", 0, "x", "axbx"},
        {"abc", 0, "x", "abc"},
        {"٠١٢٣٤٥", 4, "•", "••٢٣٤٥"},  // digits of any script are numbers
        {"½123", 3, "•", "•123"},      // so is a fraction
    };
    for (const auto& c : cases) EXPECT_EQ(maskDigits(c.text, c.keep, c.mask), c.expected) << c.text;
}

TEST(SensitiveMasking, MasksTheMiddleOfLongValues) {
    const MaskCase cases[] = {
        {"12345678", "12345678"},
        {"123456789", "1234•6789"},
        {"DE89370400440532013000", "DE89••••••••••••••3000"},
        {"😀😀😀😀x😀😀😀😀", "😀😀😀😀•😀😀😀😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskMiddle(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace corvane
