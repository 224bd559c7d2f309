#include <gtest/gtest.h>

#include <string>

#include "smartfolders/data_detector_tags.h"
#include "smartfolders/identifiers.h"

namespace corvane {
namespace {

TEST(Luhn, DoublesEverySecondDigitFromTheRight) {
    for (const char* digits : {"", "0", "18", "59", "4111111111111111", "79927398713"})
        EXPECT_TRUE(luhnValid(digits)) << digits;
    for (const char* digits : {"1", "19", "4111111111111112", "79927398710"})
        EXPECT_FALSE(luhnValid(digits)) << digits;
    EXPECT_TRUE(luhnValid("x0"));  // a character that is no ASCII digit adds nothing
}

TEST(CardDigits, FindsTheFirstCandidateThatPassesTheLuhnCheck) {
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

TEST(CardDigits, TheWholeTextMustBeTheNumber) {
    EXPECT_TRUE(isWholeTextCardNumber("  4111 1111 1111 1111 \n"));
    EXPECT_FALSE(isWholeTextCardNumber("4111 1111 1111 1111 please"));
    EXPECT_FALSE(isWholeTextCardNumber("4111 1111 1111 1112"));
    EXPECT_FALSE(isWholeTextCardNumber(""));
}

TEST(IBAN, MatchesTheShapeInAnyCaseWithoutCheckDigits) {
    for (const char* text : {"DE89370400440532013000", "de89370400440532013000", "DE00370400440532013000",
                             "IBAN: GB82WEST12345698765432"})
        EXPECT_TRUE(containsIBAN(text)) << text;
    for (const char* text : {"DE89 3704 0044 0532 0130 00", "DE89123456789", "1234567890123456", "hello"})
        EXPECT_FALSE(containsIBAN(text)) << text;
}

TEST(IPv4, FourNumbersUpTo255WithoutLeadingZeros) {
    for (const char* text : {"192.168.1.1", "0.0.0.0", "255.255.255.255", "10.0.0.1:8080", "1.2.3.4.5"})
        EXPECT_TRUE(containsIPv4Address(text)) << text;
    for (const char* text : {"192.168.1.256", "192.168.01.1", "1.2.3", "version 1.2"})
        EXPECT_FALSE(containsIPv4Address(text)) << text;
}

TEST(UUID, CountsOnlyOutsideLinks) {
    const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
    const std::string inLink = "https://example.com/items/" + uuid;
    EXPECT_FALSE(hasUUIDOutsideLinks(inLink, linkRanges(inLink)));
    const std::string alsoOutside = inLink + " " + uuid;
    EXPECT_TRUE(hasUUIDOutsideLinks(alsoOutside, linkRanges(alsoOutside)));
    EXPECT_TRUE(hasUUIDOutsideLinks(inLink, {}));
    EXPECT_TRUE(hasUUIDOutsideLinks("123E4567-E89B-12D3-A456-426614174000", {}));
    // A link that only touches the UUID does not hide it.
    EXPECT_TRUE(hasUUIDOutsideLinks(uuid, {TextRange{36, 4}}));
    EXPECT_FALSE(hasUUIDOutsideLinks("123e4567-e89b-12d3-a456-42661417400", {}));
}

TEST(JSON, ObjectsAndArraysOnly) {
    for (const char* text : {"{}", "[]", " {\"a\": [1, 2, {\"b\": null}]} ", "[\"x\", true]"})
        EXPECT_TRUE(isJSON(text)) << text;
    for (const char* text : {"\"text\"", "42", "true", "null", "{\"a\": 1", "{a: 1}", "", "[1,]"})
        EXPECT_FALSE(isJSON(text)) << text;
}

}  // namespace
}  // namespace corvane
