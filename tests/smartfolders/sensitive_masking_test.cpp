#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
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
        {"\xFF jo@example.com", "\uFFFD j•@example.com"},      // ill-formed UTF-8 comes back repaired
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

// The masking done the plain way: every pattern searched over the whole text and its matches
// replaced from the last to the first. The real masking searches only where a pattern can match; it
// must give the same text.
std::string maskedBySearchingTheWholeText(std::string text) {
    enum class Form { email, digits, middle, parameter };
    const struct {
        const char* pattern;
        RegexOption options;
        Form form;
    } steps[] = {
        {"\\b([A-Z0-9._%+-]+)@([A-Z0-9.-]+\\.[A-Z]{2,})\\b", RegexOption::CaseInsensitive, Form::email},
        {"\\b(?:\\d[ -]*?){13,19}\\b", RegexOption::None, Form::digits},
        {"\\b[A-Z]{2}\\d{2}[A-Z0-9]{10,30}\\b", RegexOption::CaseInsensitive, Form::middle},
        {"\\+?\\d[\\d\\-\\s\\(\\)]{7,}\\d", RegexOption::None, Form::digits},
        {"((?:\\?|&|;|,|\\s|^)(?:(?:token|access_token|refresh_token|api[_-]?key|secret|password|pass|pwd|"
         "authorization|auth))=)([^&\\s;,]+)",
         RegexOption::CaseInsensitive, Form::parameter},
    };
    for (const auto& step : steps) {
        const auto matches = regexAllMatches(step.pattern, text, step.options);
        std::u16string copy = toUtf16(text);
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            const std::string matched = it->capture(text, 0);
            std::string masked;
            switch (step.form) {
                case Form::email:
                    masked = maskEmailLocalPart(it->capture(text, 1)) + "@" + it->capture(text, 2);
                    break;
                case Form::digits:
                    masked = maskDigits(matched, 4, kMaskBullet);
                    break;
                case Form::middle:
                    masked = maskMiddle(matched);
                    break;
                case Form::parameter:
                    masked = it->capture(text, 1) + "•••";
                    break;
            }
            copy.replace(it->range.location, it->range.length, toUtf16(masked));
        }
        text = fromUtf16(copy);
    }
    return text;
}

TEST(SensitiveMasking, FindsWhatASearchOfTheWholeTextFinds) {
    const std::vector<std::string> texts = {
        // Around e-mail addresses: what a word boundary sees on either side of a run.
        "\u00E9.b@example.com",  // a letter outside ASCII before a run that starts with "."
        "x.b@example.com",
        "a\u0301b@example.com",  // a combining mark between a letter and the address
        "\u200B.b@example.com",  // a format character at the start of the text
        "a@b.c@d.ee, @example.com, a@b, x@y.z1",
        "\u212A@example.com K@example.COM",  // the Kelvin sign matches "k" without regard to case
        "mail:a.b-c+d%e@sub.example.org.",
        // Around IBANs and card numbers.
        "_DE89370400440532013000 \u00E9DE89370400440532013000 \u200BDE89370400440532013000",
        "x\u0301DE89370400440532013000 de89370400440532013000\u0301",
        "DE89370400440532013000X DE8937040044053201300012345678901234",
        "x4111 1111 1111 1111 "
        "\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661",
        "1 2 3 4 5 6 7 8 9 0 1 2 3 -- 4111-1111-1111-1111- 12345678901234567890",
        // Around secret parameters: separators, the start of the text, folded letters, long values.
        "mytoken=a?token=b&pass=c;PWD=d,auth=e\tsecret=f\nauthorization=g h",
        "pa\u00DF=x",  // "ß" matches "ss" without regard to case
        "x pa\u00DF=y",
        "\u017Fecret=1",
        "\u00A0token=2",
        "\u3000api-key=3",
        std::string(40, 'a') + "token=1 &token=2 " + std::string(40, 'b') + "=x&pwd=y",
        "=token=1 token=a=b&token= auth=\u00E9\u00E9 tokenx=1 x=token=1",
        "apikey=1;api_key=2;api-key=3;api--key=4;access_token=5;refresh_token=6",
    };
    std::string all;
    for (const std::string& text : texts) {
        EXPECT_EQ(maskSensitiveData(text), maskedBySearchingTheWholeText(text)) << text;
        all += text + "\n";
    }
    EXPECT_EQ(maskSensitiveData(all), maskedBySearchingTheWholeText(all));
}

}  // namespace
}  // namespace corvane
