/*
 * Tests the helpers that turn detector results into clipboard tags. isLikelySingleValue judges
 * whether a text is one short value. detectedDataTags and dataDetectorTag map detector kinds to
 * ClipboardAutoTag, and linkRanges gives the UTF-16 ranges of links. containsNewline and firstURL
 * answer the simpler questions.
 */
#include <gtest/gtest.h>

#include <string>

#include "smartfolders/data_detector_tags.h"

namespace corvane {
namespace {

using T = ClipboardAutoTag;

// Text is trimmed first and must be non-empty with no line feed. Nine words fail where eight pass.
// With four words, 96 characters pass and 97 fail, yet three words of 502 characters or one word
// of 500 pass.
TEST(SingleValue, ShortOneLineTextsAreSingleValues) {
    const std::string fourWords95 =
        "aaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbb ccccccccccccccccccccccc "
        "ddddddddddddddddddddddd";  // 4 × 23 letters + 3 blanks = 95
    ASSERT_EQ(fourWords95.size(), 95u);
    const struct {
        std::string text;
        bool single;
    } cases[] = {
        {"  two words  ", true},
        {"", false},
        {" \n\t \n", false},
        {"word\n", true},  // the trailing line break is trimmed away
        {"two\nwords", false},
        {std::string(200, 'a') + " " + std::string(200, 'b') + " " + std::string(100, 'c'), true},
        {std::string(500, 'x'), true},
        {"a b c d e f g h i", false},
        {"a b c d e f g h", true},
        {fourWords95 + "d", true},                                        // 96 characters
        {fourWords95 + "dd", false},                                      // 97 characters
        {"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rnine", false},  // carriage returns separate words
        {"one\rtwo", true},
        {"caf\u00E9 \u00E9t\u00E9 na\u0131ve \u00FCber", true},
    };
    // Each failure prints the text of its case, so a broken limit shows which boundary moved.
    for (const auto& c : cases) EXPECT_EQ(isLikelySingleValue(c.text), c.single) << c.text;
}

TEST(SingleValue, FourWordsCountCharactersNotBytes) {
    // 4 words of 24 two-byte letters: 99 characters, 195 bytes.
    std::string e;
    for (int i = 0; i < 24; ++i) e += "\u00E9";
    EXPECT_FALSE(isLikelySingleValue(e + " " + e + " " + e + " " + e));
    // e.substr(0, 42) keeps 21 two-byte letters, so the words hold 24 + 24 + 24 + 21 letters plus
    // 3 blanks, 96 characters in all: the same limit as the ASCII case, counted by characters.
    EXPECT_TRUE(isLikelySingleValue(e + " " + e + " " + e + " " + e.substr(0, 2 * 21)));  // 96 characters
}

// The set gathers one tag for each kind found, so a sentence with both a web link and a mail
// address gets url and email; text with no match, empty text included, gives an empty set.
TEST(DetectedDataTags, MapsEachDetectorKindToItsTag) {
    const struct {
        const char* text;
        AutoTagSet tags;
    } cases[] = {
        {"jane@example.com", {T::email}},
        {"https://example.com", {T::url}},
        {"see https://example.com or write to jane@example.com", {T::url, T::email}},
        {"+1 415 555 2671", {T::phone}},
        {"14.03.2026", {T::date}},
        {"1600 Pennsylvania Avenue NW, Washington, DC 20500", {T::address}},
        {"nothing to see here", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(detectedDataTags(c.text), c.tags) << c.text;
}

// A link becomes email only when its URL is written with the lower-case mailto scheme; an
// upper-case scheme or a link without a URL falls back to url, and a phone match needs no URL to
// give phone.
TEST(DetectedDataTags, OnlyTheExactMailtoSchemeMakesAnEmail) {
    const auto mailto = DataDetectorMatch{DataDetectorType::link, {0, 5}, Url::parse("mailto:a@b.org")};
    const auto upper = DataDetectorMatch{DataDetectorType::link, {0, 5}, Url::parse("MAILTO:a@b.org")};
    const auto noUrl = DataDetectorMatch{DataDetectorType::link, {0, 5}, std::nullopt};
    EXPECT_EQ(dataDetectorTag(mailto), T::email);
    EXPECT_EQ(dataDetectorTag(upper), T::url);
    EXPECT_EQ(dataDetectorTag(noUrl), T::url);
    EXPECT_EQ(dataDetectorTag({DataDetectorType::phoneNumber, {0, 5}, std::nullopt}), T::phone);
}

TEST(LinkRanges, AreTheUtf16RangesOfTheLinksInOrder) {
    EXPECT_EQ(linkRanges("no links, 14.03.2026"), std::vector<TextRange>{});
    // Ranges are {start, length} in UTF-16 units: "é " takes 2 units, so "a.com" starts at 2 with
    // length 5, and after " and " the second link starts at 12 with length 15.
    EXPECT_EQ(linkRanges("\u00E9 a.com and https://b.org/x"), (std::vector<TextRange>{{2, 5}, {12, 15}}));
    // detectedDataTagsAndLinkRanges returns the same link ranges as linkRanges together with the
    // tag set, here url and phone.
    const auto data = detectedDataTagsAndLinkRanges("\u00E9 a.com and https://b.org/x +1 415 555 2671");
    EXPECT_EQ(data.linkRanges, (std::vector<TextRange>{{2, 5}, {12, 15}}));
    EXPECT_EQ(data.tags, (AutoTagSet{T::url, T::phone}));
}

TEST(ContainsNewline, OnlyALineFeedCounts) {
    EXPECT_TRUE(containsNewline("two\nwords"));
    EXPECT_TRUE(containsNewline("line\n"));
    EXPECT_TRUE(containsNewline("crlf\r\nline"));
    EXPECT_FALSE(containsNewline("two words"));
    EXPECT_FALSE(containsNewline("carriage\rreturn"));
    EXPECT_FALSE(containsNewline(""));
}

// A www host gains an http scheme and a bare mail address becomes a mailto URL; text without a
// link gives nullopt.
TEST(FirstURL, IsTheUrlOfTheFirstLink) {
    EXPECT_EQ(firstURL("see www.a.com and https://b.com")->absoluteString(), "http://www.a.com");
    EXPECT_EQ(firstURL("write to x@example.org")->absoluteString(), "mailto:x@example.org");
    EXPECT_FALSE(firstURL("no link at all").has_value());
}

}  // namespace
}  // namespace corvane
