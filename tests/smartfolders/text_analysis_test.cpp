#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/url.h"
#include "smartfolders/data_detector.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/phone_number_parts.h"
#include "smartfolders/text_analysis.h"

namespace corvane {
namespace {

using Parts = std::optional<std::vector<std::string>>;

TEST(UrlLastSegment, TakesTheLastNamedSegmentDecoded) {
    const struct {
        const char* url;
        std::optional<std::string> segment;
    } cases[] = {
        {"https://example.com/a/b", "b"},
        {"https://example.com/a/b/", "b"},
        {"https://example.com//a//", "a"},
        {"https://example.com/a/b?x=1#frag", "b"},
        {"https://example.com", std::nullopt},
        {"https://example.com/", std::nullopt},
        {"https://example.com/docs/My%20File.pdf", "My File.pdf"},
        {"https://example.com/a%2520b", "a b"},        // encoded twice: decoded once more
        {"https://example.com/100%25", "100%"},        // a lone "%" after decoding stays
        {"https://example.com/%25zz%2541", "%zz%41"},  // one bad escape: not decoded at all
    };
    for (const auto& c : cases) EXPECT_EQ(urlLastSegment(*Url::parse(c.url)), c.segment) << c.url;
}

TEST(UrlQueryParameters, KeepsItemsWithValuesInOrder) {
    const struct {
        const char* url;
        std::vector<QueryParameter> parameters;
    } cases[] = {
        {"https://e.com/s?q=1&empty=&novalue&q=2&name=a%20b", {{"q", "1"}, {"q", "2"}, {"name", "a b"}}},
        {"https://e.com/s?a=1=2&b=x+y", {{"a", "1=2"}, {"b", "x+y"}}},
        {"https://e.com/s?", {}},
        {"https://e.com/s#q=1", {}},
        {"https://e.com/s", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(urlQueryParameters(*Url::parse(c.url)), c.parameters) << c.url;
}

TEST(DetectedPhoneNumber, ReportsTheFirstNumberAsWritten) {
    EXPECT_EQ(detectedPhoneNumber("Call +1 (415) 555-2671 or +49 30 1234567"), "+1 (415) 555-2671");
    EXPECT_EQ(detectedPhoneNumber("nothing to call"), std::nullopt);
    EXPECT_EQ(detectedPhoneNumber(""), std::nullopt);
}

TEST(DetectedPhoneNumber, ACardNumberAloneIsNeverAPhoneNumber) {
    // Digits that pass the Luhn check and also dial London from the United States.
    const std::string card = "011 44 20 7946 0953";
    ASSERT_TRUE(DataDetector({DataDetectorType::phoneNumber}, "US").firstMatch(card))
        << "the fixture must read as a phone number to the detector";
    if (DataDetector::defaultPhoneRegion() != "US")
        GTEST_SKIP() << "the fixture dials from the United States";
    EXPECT_EQ(detectedPhoneNumber(card), std::nullopt);
    EXPECT_EQ(detectedPhoneNumber(" " + card + "\n"), std::nullopt);
    EXPECT_EQ(detectedPhoneNumber("call " + card + " now"), card);  // in a sentence the detector decides
}

TEST(PhoneNumberParts, SplitsOffTheCountryCodeOfANumberWithAPlus) {
    const struct {
        std::string phone;
        PhoneNumberParts parts;
    } cases[] = {
        {"+1 (415) 555-2671", {"14155552671", "+1", "4155552671"}},
        {"+49 30 1234567", {"49301234567", "+49", "301234567"}},
        {"+44 20 7946 0958", {"442079460958", "+442", "079460958"}},
        {" \t+1 415 555 2671\n", {"14155552671", "+1", "4155552671"}},
        {"+٤٩ ٣٠ ١٢٣٤٥٦٧", {"٤٩٣٠١٢٣٤٥٦٧", "+٤٩", "٣٠١٢٣٤٥٦٧"}},  // digits of any script
        // Without a plus every digit belongs to the local number, whatever the length.
        {"(415) 555-2671", {"4155552671", std::nullopt, "4155552671"}},
        {"0044 20 7946 0958", {"00442079460958", std::nullopt, "00442079460958"}},
        // A single digit after the plus leaves nothing for a local number.
        {"+7", {"7", std::nullopt, "7"}},
        {"call me", {std::nullopt, std::nullopt, std::nullopt}},
        {"", {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        const PhoneNumberParts parts = phoneNumberParts(c.phone);
        EXPECT_EQ(parts.digits, c.parts.digits) << c.phone;
        EXPECT_EQ(parts.countryCode, c.parts.countryCode) << c.phone;
        EXPECT_EQ(parts.localNumber, c.parts.localNumber) << c.phone;
    }
}

TEST(PhoneNumberParts, CountryCodeLengthFollowsTheDigitCount) {
    const struct {
        const char* digits;
        int length;
    } cases[] = {
        {"", 0},
        {"7", 1},
        {"1234567", 1},
        {"123456789", 1},
        {"4155552671", 1},
        {"14155552671", 1},
        {"49301234567", 2},
        {"442079460958", 3},
        {"1234567890123", 3},
        {"12345678901234567890", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(phoneCountryCodeLength(c.digits), c.length) << c.digits;
}

TEST(DotParts, SplitsTheFirstDottedNameOutsideLinks) {
    const struct {
        std::string text;
        std::vector<TextRange> links;
        Parts parts;
    } cases[] = {
        {"com.example.app", {}, Parts{{"com", "example", "app"}}},
        {"open notes.txt please", {}, Parts{{"notes", "txt"}}},
        {"version 4.2.1", {}, Parts{{"4", "2", "1"}}},
        {"my_lib-core.v2", {}, Parts{{"my_lib-core", "v2"}}},
        {"a.b c.d", {{0, 3}}, Parts{{"c", "d"}}},  // the first name lies in a link
        {"a.b c.d", {{1, 1}}, Parts{{"c", "d"}}},  // any overlap skips it
        {"a.b c.d", {{3, 1}}, Parts{{"a", "b"}}},  // a link that only touches it does not
        {"a.b c.d", {{0, 7}}, std::nullopt},
        {"end.", {}, std::nullopt},
        {"a..b", {}, std::nullopt},
        {"no dots here", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dotParts(c.text, c.links), c.parts) << c.text;

    const std::string text = "see https://example.com/a.b then build.gradle.kts";
    EXPECT_EQ(dotParts(text, linkRanges(text)), (Parts{{"build", "gradle", "kts"}}));

    // Later names are read in place, at UTF-16 offsets behind surrogate pairs, combining marks and CRLF.
    EXPECT_EQ(dotParts("\U0001F600 a.b c\u0301.d e.f", {{3, 3}}), (Parts{{"e", "f"}}));
    EXPECT_EQ(dotParts("a.b\r\ne.f", {{0, 3}}), (Parts{{"e", "f"}}));
    std::string manyLinks;
    for (int i = 0; i < 100; ++i) manyLinks += "\U0001F600 https://example.com/a.b\r\n";
    manyLinks += "x\u0301 build.gradle";
    EXPECT_EQ(dotParts(manyLinks, linkRanges(manyLinks)), (Parts{{"build", "gradle"}}));
}

TEST(DotParts, SkippingAheadFindsWhatTheWholeSearchFinds) {
    const std::string prose(2000, 'w');
    const std::vector<std::string> texts = {
        "plain words. then a.b",
        "caf\u00e9a.b c.d",        // a letter that is a word character right before the run
        "x\u0301a.b c.d",          // a combining mark before the run
        "\u200ba.b c.d",           // a format character before the run
        "-a.b c.d",                // a hyphen starts the run
        "..a.b",                   // dots start the run
        "\U0001F600a.b then c.d",  // a surrogate pair before the run
        "\xff\xfe"
        "a.b c.d",  // ill-formed bytes before the run
        "see https://example.com/x.y and v1.2",
        prose + " end. Then https://host.example/a.b " + prose + " build.gradle",
        prose + "\u00e9x.y",
        "no name at all",
        "a.",
    };
    for (const std::string& text : texts) {
        const auto links = linkRanges(text);
        EXPECT_EQ(dotParts(text, links), dotPartsFromStart(text, links)) << text.substr(0, 60);
        // Links that lie before the skipped part, straddle it or follow it.
        const std::vector<TextRange> made = {{0, 2}, {3, 4}, {text.size() / 2, 5}};
        EXPECT_EQ(dotParts(text, made), dotPartsFromStart(text, made)) << text.substr(0, 60);
    }
}

TEST(GroupedByFour, CutsLongerTextsIntoGroupsOfFour) {
    const struct {
        std::string text;
        std::string grouped;
    } cases[] = {
        {"", ""},
        {"1234", "1234"},
        {"12345", "1234-5"},
        {"4111111111111111", "4111-1111-1111-1111"},
        {"abcdefghi", "abcd-efgh-i"},
        {"😀😀😀😀😀", "😀😀😀😀-😀"},  // characters, not code units
    };
    for (const auto& c : cases) EXPECT_EQ(groupedByFour(c.text), c.grouped) << c.text;
}

}  // namespace
}  // namespace corvane
