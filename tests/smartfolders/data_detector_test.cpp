/*
 * Tests DataDetector across its four kinds: links with their URLs, phone numbers read by region,
 * dates and times, and postal addresses. Most tests use one shared detector with every kind and
 * the US region. found() keeps the matches of one kind and cuts their text out by UTF-16 range.
 * Each kind gets positive cases with their exact matched span and lookalikes that must give
 * nothing. Later tests check match order, ranges, overlap, a long text, filtering by kind and
 * ill-formed UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "smartfolders/data_detector.h"

namespace corvane {
namespace {

// Every type, with the national phone numbers of the United States.
const DataDetector& detector() {
    // A function-local static is built on first use and then shared by every test that calls
    // detector(); "US" sets which national phone formats are read.
    static const DataDetector all{{DataDetectorType::date, DataDetectorType::address, DataDetectorType::link,
                                   DataDetectorType::phoneNumber},
                                  "US"};
    return all;
}

// The texts of the matches of one type.
std::vector<std::string> found(std::string_view text, DataDetectorType type) {
    std::vector<std::string> result;
    // Ranges count UTF-16 units, so the matched text is cut with substringUtf16 rather than by
    // byte offset; matches of other kinds are dropped, so a test checks one kind while all four
    // are searched.
    for (const auto& match : detector().matches(text))
        if (match.type == type) result.push_back(substringUtf16(text, match.range));
    return result;
}

using Expected = std::vector<std::string>;

struct LinkCase {
    const char* text;
    const char* link;  // the matched text
    const char* url;   // its URL
};

TEST(DataDetector, FindsLinksWithTheirUrls) {
    // The spans show the trimming: a trailing full stop, question mark or pipe and a "Link:" label
    // stay outside, balanced parentheses in a path stay in, a query ends at a blank, a bare host
    // gains http, and é in a path is percent-encoded from its UTF-8 bytes.
    const LinkCase cases[] = {
        {"https://example.com/path?x=1#frag", "https://example.com/path?x=1#frag",
         "https://example.com/path?x=1#frag"},
        {"Visit example.com.", "example.com", "http://example.com"},
        {"docs at www.example.org/docs, as usual", "www.example.org/docs", "http://www.example.org/docs"},
        {"ftp://files.example.net/pub/file.tar.gz", "ftp://files.example.net/pub/file.tar.gz",
         "ftp://files.example.net/pub/file.tar.gz"},
        {"open file:///home/user/notes.txt", "file:///home/user/notes.txt", "file:///home/user/notes.txt"},
        {"(see https://en.example.org/wiki/Foo_(bar))", "https://en.example.org/wiki/Foo_(bar)",
         "https://en.example.org/wiki/Foo_(bar)"},
        {"Is it https://example.com/a?", "https://example.com/a", "https://example.com/a"},
        {"Link:https://example.com", "https://example.com", "https://example.com"},
        {"mail john.doe@example.com now", "john.doe@example.com", "mailto:john.doe@example.com"},
        {"mailto:jane@example.org", "mailto:jane@example.org", "mailto:jane@example.org"},
        {"http://localhost:8080/health", "http://localhost:8080/health", "http://localhost:8080/health"},
        {"api.example.io:8443/v1?q=a b", "api.example.io:8443/v1?q=a", "http://api.example.io:8443/v1?q=a"},
        {"https://example.com/a|b", "https://example.com/a", "https://example.com/a"},
        {"example.it/x", "example.it/x", "http://example.it/x"},
        {"www.example.it", "www.example.it", "http://www.example.it"},
        {"https://example.com/caf\u00E9", "https://example.com/caf\u00E9", "https://example.com/caf%C3%A9"},
    };
    for (const auto& c : cases) {
        const auto matches = detector().matches(c.text);
        // ASSERT rather than EXPECT: with any other count, matches[0] below could be out of range.
        ASSERT_EQ(matches.size(), 1u) << c.text;
        EXPECT_EQ(matches[0].type, DataDetectorType::link) << c.text;
        EXPECT_EQ(substringUtf16(c.text, matches[0].range), c.link) << c.text;
        // Stops the case before url-> is dereferenced on an empty optional.
        ASSERT_TRUE(matches[0].url.has_value()) << c.text;
        EXPECT_EQ(matches[0].url->absoluteString(), c.url) << c.text;
    }
}

// These look like hosts or mail addresses but must give no link: file names, versions, an IP
// address, abbreviations, dotted member names, a host with no dot after @, a double dot and a
// Windows path.
TEST(DataDetector, FileNamesVersionsAndMemberNamesAreNoLinks) {
    for (const char* text : {"README.md", "setup.py", "notes.txt", "main.rs", "1.2.3", "192.168.1.1",
                             "e.g. this", "node.js", "user@localhost", "a..b.com", "C:\\Users\\me",
                             "no-links here", "user.id", "logger.info", "hello.world", "archive.zip"})
        EXPECT_EQ(found(text, DataDetectorType::link), Expected{}) << text;
}

// Numbers with a plus are read whatever their country code, numbers without one in the US formats;
// a lead-in word and a trailing full stop stay outside the match.
TEST(DataDetector, FindsPhoneNumbersInternationalAndOfTheRegion) {
    const std::pair<const char*, const char*> cases[] = {
        {"+1 415 555 2671", "+1 415 555 2671"},
        {"(415) 555-2671", "(415) 555-2671"},
        {"415-555-2671", "415-555-2671"},
        {"call 415.555.2671 now", "415.555.2671"},
        {"+44 20 7946 0958", "+44 20 7946 0958"},
        {"+49 30 901820", "+49 30 901820"},
        {"Tel. +33 1 42 68 53 00.", "+33 1 42 68 53 00"},
    };
    for (const auto& [text, phone] : cases)
        EXPECT_EQ(found(text, DataDetectorType::phoneNumber), Expected{phone}) << text;
}

// The same number with a leading zero is read by the "DE" detector but not the "US" one, so the
// region decides national formats; defaultPhoneRegion must give some region.
TEST(DataDetector, NationalNumbersFollowTheRegion) {
    const DataDetector german{{DataDetectorType::phoneNumber}, "DE"};
    const DataDetector american{{DataDetectorType::phoneNumber}, "US"};
    EXPECT_EQ(german.matches("Ruf an: 030 901820").size(), 1u);
    EXPECT_TRUE(american.matches("Ruf an: 030 901820").empty());
    EXPECT_FALSE(DataDetector::defaultPhoneRegion().empty());
}

// Digit runs that a loose pattern could take for a phone: too few digits, dotted versions, dates,
// a price, a card number, an IP address, an ID and digits glued to a word.
TEST(DataDetector, PlainNumbersVersionsPricesAndIdentifiersAreNoPhoneNumbers) {
    for (const char* text :
         {"12345", "1.2.3", "version 10.15.7", "2026-03-14", "14/03/2026", "$1,234,567.89",
          "4111 1111 1111 1111", "192.168.1.1", "ID 123456789", "build88231415", "3.14159265"})
        EXPECT_EQ(found(text, DataDetectorType::phoneNumber), Expected{}) << text;
}

// Each text must give exactly one date match: lead-in words and labels stay outside, trailing
// punctuation is dropped, and a weekday, time or zone offset beside the date widens the one match
// rather than adding a second.
TEST(DataDetector, FindsDatesAndTimes) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-03-14", "2026-03-14"},
        {"built 2026-03-14T10:30:00Z", "2026-03-14T10:30:00Z"},
        {"2026-03-14 10:30", "2026-03-14 10:30"},
        {"14/03/2026", "14/03/2026"},
        {"03/14/2026", "03/14/2026"},
        {"14.03.2026", "14.03.2026"},
        {"am 14.03.26 um", "14.03.26"},
        {"March 14, 2026", "March 14, 2026"},
        {"14 Mar 2026", "14 Mar 2026"},
        {"due Mar 14.", "Mar 14"},
        {"the 14th of March", "14th of March"},
        {"Friday, March 14, 2026 at 9:00", "Friday, March 14, 2026 at 9:00"},
        {"14-Mar-2026", "14-Mar-2026"},
        {"Date: Sat, 14 Mar 2026 10:30:00 +0000", "Sat, 14 Mar 2026 10:30:00 +0000"},
        {"tomorrow at 5pm", "tomorrow at 5pm"},
        {"see you next Friday!", "next Friday"},
        {"Monday 10:30", "Monday 10:30"},
        {"5:30 pm", "5:30 pm"},
        {"at 5 p.m. sharp", "5 p.m."},
        {"17:45", "17:45"},
        {"10:30 on Monday", "10:30 on Monday"},
        {"today", "today"},
        {"Deadline:14/03/2026", "14/03/2026"},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(found(text, DataDetectorType::date), Expected{date}) << text;
}

// None of these may give a date: versions, a bare year, a price, a ratio, a four-part time, month
// names used as words, month 13, day 32, and a date inside a hyphenated word.
TEST(DataDetector, VersionsNumbersAndRatiosAreNoDates) {
    for (const char* text : {"1.2.3", "v1.2.2026", "10.0.0.1", "3.14", "2026", "$14.03", "16:9",
                             "12:34:56:78", "May I help you?", "we march on", "2026-13-01", "32/01/2026",
                             "1.2.26", "4111 1111 1111 1111", "backup-2026-03-14-old"})
        EXPECT_EQ(found(text, DataDetectorType::date), Expected{}) << text;
}

// Each address must be matched as the whole text, across a line break in one case; the last check
// leaves the lead-in words and the trailing "please." outside.
TEST(DataDetector, FindsPostalAddresses) {
    for (const char* text : {
             "1600 Pennsylvania Avenue NW, Washington, DC 20500",
             "350 Fifth Avenue, Suite 3300, New York, NY 10118",
             "10 Downing Street, London SW1A 2AA",
             "221B Baker Street\nLondon NW1 6XE",
             "Unter den Linden 77, 10117 Berlin",
             "Hauptstra\u00DFe 5, 80331 M\u00FCnchen",
             "8 rue de Rivoli, 75001 Paris",
             "Via Roma 12, 00184 Roma",
         })
        EXPECT_EQ(found(text, DataDetectorType::address), Expected{text}) << text;
    EXPECT_EQ(found("Send it to 1 Main Street, Springfield, IL 62701 please.", DataDetectorType::address),
              Expected{"1 Main Street, Springfield, IL 62701"});
}

// None of these holds both a street with its number and a city with its postcode, and none is
// reported.
TEST(DataDetector, AStreetWithoutCityAndPostcodeIsNoAddress) {
    for (const char* text : {"1600 Pennsylvania Avenue", "Meet at 5 Main Street", "10117 Berlin",
                             "Berlin, Germany", "Washington, DC 20500"})
        EXPECT_EQ(found(text, DataDetectorType::address), Expected{}) << text;
}

// Matches come back in text order; the date-shaped path inside the link is not reported on its
// own, because the link covers it and matches do not overlap.
TEST(DataDetector, ReportsMatchesInTextOrderWithUtf16RangesAndNoOverlap) {
    const std::string text =
        "Caf\u00E9 \U0001F600 +1 415 555 2671 on 14.03.2026, https://example.com/2026-03-14";
    const auto matches = detector().matches(text);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].type, DataDetectorType::phoneNumber);
    EXPECT_EQ(matches[0].range, (TextRange{8, 15}));  // "Café " is 5 units, the emoji 2, a blank 1
    EXPECT_EQ(matches[1].type, DataDetectorType::date);
    EXPECT_EQ(substringUtf16(text, matches[1].range), "14.03.2026");
    EXPECT_EQ(matches[2].type, DataDetectorType::link);  // the date inside the link is part of the link
    EXPECT_EQ(substringUtf16(text, matches[2].range), "https://example.com/2026-03-14");
    // Only links carry a URL; the phone match has none.
    EXPECT_FALSE(matches[0].url.has_value());
}

TEST(DataDetector, AWordWithoutBlanksHoldsEachOfItsLinks) {
    // Hundreds of places where a link could start, none with a blank after it, then real links behind
    // combining marks, surrogate pairs and CRLF.
    std::string text;
    // Three hundred copies give a long text full of @ signs and dots, none of which may become a
    // link.
    for (int i = 0; i < 300; ++i) text += "a@b.c;x\u0301@example;name.invalid,";
    text += "\U0001F600jane@example.com;www.example.org;\r\nnote:ok;https://example.com/x";
    // Semicolons and the CRLF end each link, and "note:ok" is not taken for a link.
    EXPECT_EQ(found(text, DataDetectorType::link),
              (Expected{"jane@example.com", "www.example.org", "https://example.com/x"}));
}

TEST(DataDetector, OnlyTheRequestedTypesAreReported) {
    // Built with the link kind alone, the detector ignores the phone and date in the same text.
    const DataDetector links{DataDetectorType::link};
    const auto matches = links.matches("+1 415 555 2671, 14.03.2026, a@example.com");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, DataDetectorType::link);
    EXPECT_FALSE(links.firstMatch("nothing here").has_value());
}

TEST(DataDetector, IllFormedUtf8IsReadWithReplacementCharacters) {
    const std::string text = "\xFF\xFE see example.com";
    const auto matches = detector().matches(text);
    ASSERT_EQ(matches.size(), 1u);
    // Each invalid byte becomes one replacement character of one unit, so the link starts after 2
    // + 5 (" see ") = 7 units, and "example.com" is 11 units long.
    EXPECT_EQ(matches[0].range, (TextRange{7, 11}));
}

}  // namespace
}  // namespace corvane
