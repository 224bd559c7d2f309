/*
 * Tests the RichText model. RichTextBuilder appends text with attributes into runs, closeParagraph
 * ends a paragraph with a list flag, and finish returns the text with its runs and paragraphs. On
 * the finished value, erase removes one range or several, shrinking runs and paragraphs and
 * joining neighbouring runs whose attributes now meet. The several-range form is checked against
 * repeated single-range erases.
 */
#include "platform/rich_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Differs from the default attributes only by underline, so a run with these attributes never
// joins a default run.
RichTextAttributes underlined() {
    RichTextAttributes attributes;
    attributes.underline = true;
    return attributes;
}

TEST(RichText, BuilderJoinsEqualNeighboursAndSkipsEmptyParagraphs) {
    RichTextBuilder builder;
    builder.append(u"ab", {});
    builder.append(u"c\n", {});
    // The text so far, "abc\n", becomes the first paragraph, flagged as in a text list; the two
    // default-attribute appends have already joined into one run.
    builder.closeParagraph(true);
    builder.closeParagraph(false);  // nothing since the last one
    builder.append(u"d", underlined());
    // finish(false) closes the trailing "d" as a second, non-list paragraph {4,1}. Its underline
    // keeps it a separate run from {0,4}.
    RichText text = builder.finish(false);
    EXPECT_EQ(text.text, u"abc\nd");
    ASSERT_EQ(text.runs.size(), 2u);
    EXPECT_EQ(text.runs[0].range, (TextRange{0, 4}));
    EXPECT_EQ(text.runs[1].range, (TextRange{4, 1}));
    ASSERT_EQ(text.paragraphs.size(), 2u);
    EXPECT_TRUE(text.paragraphs[0].inTextList);
    EXPECT_EQ(text.paragraphs[1].range, (TextRange{4, 1}));
}

TEST(RichText, EraseShrinksRunsAndParagraphsAndJoinsRunsThatMeet) {
    struct Case {
        const char* name;
        TextRange erased;
        std::u16string text;
        std::vector<TextRange> runs;
        std::vector<TextRange> paragraphs;
    };
    // "ab" plain, "cd" underlined, "e\nf" plain; paragraphs "abcde\n" and "f".
    const Case cases[] = {
        {"inside a run", {0, 1}, u"bcde\nf", {{0, 1}, {1, 2}, {3, 3}}, {{0, 5}, {5, 1}}},
        {"a whole run", {2, 2}, u"abe\nf", {{0, 5}}, {{0, 4}, {4, 1}}},
        {"across runs and paragraphs", {3, 4}, u"abc", {{0, 2}, {2, 1}}, {{0, 3}}},
        {"beyond the end", {5, 10}, u"abcde", {{0, 2}, {2, 2}, {4, 1}}, {{0, 5}}},
        {"outside the text", {9, 2}, u"abcde\nf", {{0, 2}, {2, 2}, {4, 3}}, {{0, 6}, {6, 1}}},
    };
    // The source is seven code units with runs {0,2}, {2,2}, {4,3} and paragraphs {0,6}, {6,1}.
    // Erasing {2,2} removes the underlined run, so the two plain runs meet and join into {0,5}. A
    // range running past the end is clipped there, and one starting past the end changes nothing.
    for (const auto& c : cases) {
        RichTextBuilder builder;
        builder.append(u"ab", {});
        builder.append(u"cd", underlined());
        builder.append(u"e\n", {});
        builder.closeParagraph(false);
        builder.append(u"f", {});
        RichText text = builder.finish();
        text.erase(c.erased);
        EXPECT_EQ(text.text, c.text) << c.name;
        std::vector<TextRange> runs;
        for (const auto& run : text.runs) runs.push_back(run.range);
        EXPECT_EQ(runs, c.runs) << c.name;
        std::vector<TextRange> paragraphs;
        for (const auto& paragraph : text.paragraphs) paragraphs.push_back(paragraph.range);
        EXPECT_EQ(paragraphs, c.paragraphs) << c.name;
    }
}

// The one-pass erase of many ranges (restyling's list markers) against erasing them one by one.
TEST(RichText, ErasingSeveralRangesEqualsErasingThemLastFirst) {
    // Three paragraphs, each opening with a tab-letter-tab marker in default attributes followed
    // by underlined words; the first two are flagged as list paragraphs.
    RichTextBuilder builder;
    builder.append(u"\ta\t", {});
    builder.append(u"one\n", underlined());
    builder.closeParagraph(true);
    builder.append(u"\tb\t", {});
    builder.append(u"two\n", underlined());
    builder.closeParagraph(true);
    builder.append(u"\tc\tthree", {});
    const RichText source = builder.finish(true);
    // The ranges in each case are ascending and do not overlap. Erasing them last first therefore
    // keeps the earlier ranges' offsets valid for the one-by-one reference. The empty case must
    // leave the text equal to the source.
    const std::vector<std::vector<TextRange>> cases = {
        {{0, 3}, {8, 3}, {16, 3}},  // every marker
        {{0, 3}, {3, 5}},           // a whole first paragraph, in two touching pieces
        {{2, 10}, {14, 2}},         // across runs and paragraphs
        {{16, 3}, {20, 50}},        // up to beyond the end
        {},
    };
    for (const auto& ranges : cases) {
        RichText oneByOne = source;
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) oneByOne.erase(*it);
        RichText atOnce = source;
        atOnce.erase(ranges);
        // Whole RichText values are compared, so runs and paragraphs must agree as well as the
        // text.
        EXPECT_EQ(atOnce, oneByOne) << ranges.size();
    }
}

}  // namespace
}  // namespace corvane
