/*
 * Tests the identifier checks: the Luhn sum, the card number search with its whole-text variant,
 * IBAN shape, IPv4, UUIDs outside links and JSON. For card numbers and UUIDs the test also writes
 * a plain reference search. It runs that search on awkward texts and requires the same answers as
 * the library functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/identifiers.h"

namespace corvane {
namespace {

TEST(Luhn, DoublesEverySecondDigitFromTheRight) {
    // Digits are read from the right with every second one doubled, a result above 9 counting its
    // digit sum. "59" doubles 5 to 10, counted as 1, plus 9 gives 10, a multiple of ten; "19"
    // gives 2 + 9 = 11 and fails; empty text sums to 0 and passes.
    for (const char* digits : {"", "0", "18", "59", "4111111111111111", "79927398713"})
        EXPECT_TRUE(luhnValid(digits)) << digits;
    for (const char* digits : {"1", "19", "4111111111111112", "79927398710"})
        EXPECT_FALSE(luhnValid(digits)) << digits;
    EXPECT_TRUE(luhnValid("x0"));  // a character that is no ASCII digit adds nothing
}

TEST(CardDigits, FindsTheFirstCandidateThatPassesTheLuhnCheck) {
    // Candidates are runs of digits with single blanks or hyphens between groups and word
    // boundaries at both ends; they are tried in text order, and the first to pass the length and
    // Luhn checks is returned without separators.
    const struct {
        const char* text;
        std::optional<std::string> digits;
    } cases[] = {
        {"4111 1111 1111 1111", "4111111111111111"},
        {"4111-1111-1111-1111", "4111111111111111"},
        {"card: 4111111111111111.", "4111111111111111"},
        {"4111 1111 1111 1112", std::nullopt},     // one digit changed
        {"4111  1111  1111  1111", std::nullopt},  // double blanks end every candidate
        {"41111111111111111111", std::nullopt},    // 20 digits: no word boundary inside
        {"411111111111", std::nullopt},            // 12 digits
        {"4111111111111112 or 5500 0000 0000 0004",
         "5500000000000004"},  // the first fails, the second passes
        {"no digits", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(findCardDigits(c.text), c.digits) << c.text;
}

// The plain search: each match copied out of the whole text by its range, its characters other
// than blanks and hyphens kept.
std::optional<std::string> cardDigitsCopyingEachMatch(std::string_view text) {
    // Each match of the shared card pattern is taken in text order; capture 0 is the whole match.
    for (const RegexMatch& match : regexAllMatches(kCardNumberPattern, text)) {
        // Working in UTF-16 keeps the count below in the same units as the match ranges.
        const std::u16string found = toUtf16(match.capture(text, 0));
        std::u16string digits;
        std::copy_if(found.begin(), found.end(), std::back_inserter(digits),
                     [](char16_t c) { return c != u' ' && c != u'-'; });
        const std::string utf8 = fromUtf16(digits);
        // Characters, not code units: a digit outside the basic plane takes two.
        const auto count = digits.size() - static_cast<std::size_t>(std::count_if(
                                               digits.begin(), digits.end(),
                                               [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }));
        // A length of 13 to 19 characters and a passing Luhn sum decide, and the first match that
        // meets both is the answer.
        if (count >= 13 && count <= 19 && luhnValid(utf8)) return utf8;
    }
    return std::nullopt;
}

// Texts where reading a match in place could go wrong: combining marks, characters outside the
// basic plane (digits among them), CRLF, ill-formed UTF-8, many candidates before the good one.
std::vector<std::string> awkwardCardTexts() {
    std::string manyCandidates;
    // Forty repeats of the same groups put many candidates before the good number, so the search
    // must keep going after each that fails.
    for (int i = 0; i < 40; ++i) manyCandidates += "1234 5678 9012 3456 ";
    std::string twelves;
    // Two hundred two-digit groups with single blanks give one long run of places where the
    // pattern could start.
    for (int i = 0; i < 200; ++i) twelves += "12 ";
    const std::string bold4 = "\U0001D7D2";  // MATHEMATICAL BOLD DIGIT FOUR, a decimal digit
    const std::string bold1 = "\U0001D7CF";
    std::string boldCard = bold4;
    // boldCard is sixteen bold digits, 32 UTF-16 units but 16 characters, the number the length
    // check counts.
    for (int i = 0; i < 15; ++i) boldCard += bold1;
    return {
        "e\u0301\u0301 4111 1111 1111 1111 a\u0301",
        "\u0301"
        "4111111111111111\u0301",
        "\U0001F600 4111-1111-1111-1111 \U0001F600",
        "\U0001F600\U0001F600"
        "5500 0000 0000 0004",
        boldCard + " 4111 1111 1111 1111",
        "card:\r\n4111 1111 1111 1111\r\n",
        "\r\n4111\r\n1111 1111 1111\r\n5500-0000-0000-0004",
        "\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661\u0664\u0661\u0661\u0661",
        "\xff"
        "4111 1111 1111 1111\xfe",
        "\xe2\x82 5500 0000 0000 0004",
        manyCandidates + "\U0001F600 4111 1111 1111 1111",
        twelves,
    };
}

// findCardDigits reads each match in place; on every awkward text it must return what the copying
// reference returns.
TEST(CardDigits, ReadsEachMatchInPlaceAsCopyingItOutWould) {
    for (const std::string& text : awkwardCardTexts())
        EXPECT_EQ(findCardDigits(text), cardDigitsCopyingEachMatch(text)) << text;
    // Index 10 is the many-candidates text; pinning its answer directly keeps both searches from
    // agreeing on the same wrong result unnoticed.
    EXPECT_EQ(findCardDigits(awkwardCardTexts()[10]), "4111111111111111");
}

TEST(CardDigits, TheWholeTextMustBeTheNumber) {
    // Surrounding blanks and line breaks are ignored, but any other text, a failed Luhn sum or
    // empty text gives false.
    EXPECT_TRUE(isWholeTextCardNumber("  4111 1111 1111 1111 \n"));
    EXPECT_FALSE(isWholeTextCardNumber("4111 1111 1111 1111 please"));
    EXPECT_FALSE(isWholeTextCardNumber("4111 1111 1111 1112"));
    EXPECT_FALSE(isWholeTextCardNumber(""));
}

// Only the shape is checked, in any letter case: check digits 00 pass, while blanks between groups
// and too short an account part fail.
TEST(IBAN, MatchesTheShapeInAnyCaseWithoutCheckDigits) {
    for (const char* text : {"DE89370400440532013000", "de89370400440532013000", "DE00370400440532013000",
                             "IBAN: GB82WEST12345698765432"})
        EXPECT_TRUE(containsIBAN(text)) << text;
    for (const char* text : {"DE89 3704 0044 0532 0130 00", "DE89123456789", "1234567890123456", "hello"})
        EXPECT_FALSE(containsIBAN(text)) << text;
}

// The address may sit inside longer text, with a port or a fifth number after it, but a part above
// 255, a leading zero or only three parts fail.
TEST(IPv4, FourNumbersUpTo255WithoutLeadingZeros) {
    for (const char* text : {"192.168.1.1", "0.0.0.0", "255.255.255.255", "10.0.0.1:8080", "1.2.3.4.5"})
        EXPECT_TRUE(containsIPv4Address(text)) << text;
    for (const char* text : {"192.168.1.256", "192.168.01.1", "1.2.3", "version 1.2"})
        EXPECT_FALSE(containsIPv4Address(text)) << text;
}

TEST(UUID, CountsOnlyOutsideLinks) {
    const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
    const std::string inLink = "https://example.com/items/" + uuid;
    // The UUID ends the link, so the link's range covers it and hides it; with no ranges given,
    // the same text counts.
    EXPECT_FALSE(hasUUIDOutsideLinks(inLink, linkRanges(inLink)));
    const std::string alsoOutside = inLink + " " + uuid;
    EXPECT_TRUE(hasUUIDOutsideLinks(alsoOutside, linkRanges(alsoOutside)));
    EXPECT_TRUE(hasUUIDOutsideLinks(inLink, {}));
    EXPECT_TRUE(hasUUIDOutsideLinks("123E4567-E89B-12D3-A456-426614174000", {}));
    // A link that only touches the UUID does not hide it.
    EXPECT_TRUE(hasUUIDOutsideLinks(uuid, {TextRange{36, 4}}));
    // A last group one hex digit short makes no UUID.
    EXPECT_FALSE(hasUUIDOutsideLinks("123e4567-e89b-12d3-a456-42661417400", {}));
}

// A hundred links, each with a UUID in its path, among combining marks, emoji and CRLF: the
// reference below compares every UUID match with every link range.
TEST(UUID, ManyLinksGiveTheAnswerOfComparingEachUUIDWithEveryLink) {
    const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
    std::string inLinks;
    for (int i = 0; i < 100; ++i) inLinks += "x\u0301 \U0001F600 https://example.com/" + uuid + "\r\n";
    const std::vector<std::string> texts = {inLinks, inLinks + uuid, uuid + "\r\n" + inLinks,
                                            "\U0001F600x@" + uuid + ".com," + uuid};
    for (const std::string& text : texts) {
        const auto links = linkRanges(text);
        bool plain = false;
        for (const RegexMatch& match :
             regexAllMatches("\\b[0-9a-fA-F]{8}(?:\\-[0-9a-fA-F]{4}){3}\\-[0-9a-fA-F]{12}\\b", text))
            plain = plain || std::none_of(links.begin(), links.end(), [&](const TextRange& link) {
                        return link.intersects(match.range);
                    });
        EXPECT_EQ(hasUUIDOutsideLinks(text, links), plain) << text;
    }
    EXPECT_FALSE(hasUUIDOutsideLinks(inLinks, linkRanges(inLinks)));
    EXPECT_TRUE(hasUUIDOutsideLinks(inLinks + uuid, linkRanges(inLinks + uuid)));
}

TEST(JSON, ObjectsAndArraysOnly) {
    for (const char* text : {"{}", "[]", " {\"a\": [1, 2, {\"b\": null}]} ", "[\"x\", true]"})
        EXPECT_TRUE(isJSON(text)) << text;
    for (const char* text : {"\"text\"", "42", "true", "null", "{\"a\": 1", "{a: 1}", "", "[1,]"})
        EXPECT_FALSE(isJSON(text)) << text;
}

}  // namespace
}  // namespace corvane
