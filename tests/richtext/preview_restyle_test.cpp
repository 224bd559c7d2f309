/*
 * Tests restylePreviewText, which returns a restyled copy of a RichText. Font sizes are kept
 * within 12 to 17 points, with 13 when no font is set, and the last font flag is set. Foregrounds
 * become the label colour, links get the link colour and an underline, and backgrounds are kept. A
 * tab-marker-tab at the start of a list line is deleted, and runs and paragraphs shift to match.
 * Sources are built with make from Pieces or read from an RTF fixture, and the source itself is
 * left untouched.
 */
#include "richtext/preview_restyle.h"

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "richtext/rtf_reader.h"

namespace corvane {
namespace {

// One piece of a source text: its text, attributes and whether its paragraph is in a text list. A
// paragraph ends after each "\n".
struct Piece {
    std::u16string text;
    RichTextAttributes attributes;
    bool inList = false;
};

// Cuts each piece after every "\n", appends each part, and closes a paragraph after a part that
// ends in a newline. A paragraph takes the list flag of the piece that ends it, and finish uses
// the last piece's flag. For example, "\t•\tMilk\n" then "\t•\tBread", both listed, give two list
// paragraphs.
RichText make(const std::vector<Piece>& pieces) {
    RichTextBuilder builder;
    bool inList = false;
    for (const auto& piece : pieces) {
        inList = piece.inList;
        std::u16string_view rest = piece.text;
        while (!rest.empty()) {
            auto lineEnd = rest.find(u'\n');
            auto part = rest.substr(0, lineEnd == std::u16string_view::npos ? rest.size() : lineEnd + 1);
            builder.append(part, piece.attributes);
            if (part.back() == u'\n') builder.closeParagraph(inList);
            rest.remove_prefix(part.size());
        }
    }
    return builder.finish(inList);
}

// Attributes that differ from the defaults only in their font.
RichTextAttributes withFont(std::optional<RichTextFont> font) {
    RichTextAttributes attributes;
    attributes.font = font;
    return attributes;
}

// The role colours that restyled foregrounds are expected to take.
const RichTextColor kLabel = RichTextColor::ofRole(RichTextColorRole::label);
const RichTextColor kLink = RichTextColor::ofRole(RichTextColorRole::link);

TEST(PreviewRestyle, FontsBecomeTheSystemFontAtMenuSizesWithTheirTraits) {
    struct Case {
        const char* name;
        std::optional<RichTextFont> source;
        RichTextFont expected;
    };
    // Traced sizes: 10 rises to 12 and 24 drops to 17, while 14.5 stays. 17.5 drops to 17, and
    // bold and italic are kept throughout.
    const Case cases[] = {
        {"10-point bold", RichTextFont{10, true, false, false}, {12, true, false, true}},
        {"24-point italic", RichTextFont{24, false, true, false}, {17, false, true, true}},
        {"no font", std::nullopt, {13, false, false, true}},
        {"12 points stay", RichTextFont{12, false, false, false}, {12, false, false, true}},
        {"17 points stay", RichTextFont{17, true, true, false}, {17, true, true, true}},
        {"in between", RichTextFont{14.5, false, false, false}, {14.5, false, false, true}},
        {"just above the top", RichTextFont{17.5, false, false, false}, {17, false, false, true}},
    };
    for (const auto& c : cases) {
        RichText restyled = restylePreviewText(make({{u"text", withFont(c.source)}}));
        ASSERT_EQ(restyled.runs.size(), 1u) << c.name;
        EXPECT_EQ(restyled.runs[0].attributes.font, c.expected) << c.name;
    }
}

TEST(PreviewRestyle, ColoursGiveWayToTheLabelColourAndLinksStandOut) {
    RichTextAttributes red;
    red.foreground = RichTextColor::rgb(255, 0, 0);
    RichTextAttributes blueOnYellow;
    blueOnYellow.foreground = RichTextColor::rgb(0, 0, 255);
    blueOnYellow.background = RichTextColor::rgb(255, 255, 0);
    RichTextAttributes link;
    link.link = "https://example.com";
    link.foreground = RichTextColor::rgb(0, 128, 0);
    // "red " occupies offsets 0 to 3, so offset 4 is the first character of "blue on yellow ".
    RichText source = make({{u"red ", red}, {u"blue on yellow ", blueOnYellow}, {u"link", link}});

    RichText restyled = restylePreviewText(source);
    EXPECT_EQ(restyled.text, source.text);
    RichTextAttributes first = restyled.attributesAt(0);
    EXPECT_EQ(first.foreground, kLabel);
    EXPECT_EQ(first.background, std::nullopt);
    RichTextAttributes second = restyled.attributesAt(4);
    EXPECT_EQ(second.foreground, kLabel);
    EXPECT_EQ(second.background, RichTextColor::rgb(255, 255, 0));  // backgrounds stay
    RichTextAttributes third = restyled.attributesAt(source.text.find(u"link"));
    EXPECT_EQ(third.foreground, kLink);
    EXPECT_TRUE(third.underline);
    EXPECT_EQ(third.link, "https://example.com");
    // Runs that only differed in colour are one run now.
    EXPECT_EQ(restyled.runs.size(), 3u);
}

TEST(PreviewRestyle, ListMarkersGoOnlyFromListLines) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::u16string expected;
    };
    // A marker is 1 to 12 characters between two tabs at a line start, including after U+2028, in
    // a list paragraph, with no line feed inside. "\t\t", a 13-character marker, a mid-line marker
    // and non-list lines all stay. In the marked list line the U+202E character is deleted too,
    // while the Hebrew line, which is not in a list, keeps its U+200F.
    const Case cases[] = {
        {"bullet of a list line",
         {{u"\t\u2022\tMilk\n", {}, true}, {u"\t\u2022\tBread", {}, true}},
         u"Milk\nBread"},
        {"word marker outside a list",
         {{u"\tNote\tnot a list\n", {}, false}, {u"\t\u2022\tx", {}, true}},
         u"\tNote\tnot a list\nx"},
        {"twelve-character marker", {{u"\t1.2.3.4.5.6.\tdeep", {}, true}}, u"deep"},
        {"thirteen-character marker stays",
         {{u"\t1.2.3.4.5.6.7\tdeeper", {}, true}},
         u"\t1.2.3.4.5.6.7\tdeeper"},
        {"only at a line start", {{u"a\t\u2022\tb", {}, true}}, u"a\t\u2022\tb"},
        {"empty marker stays", {{u"\t\tx", {}, true}}, u"\t\tx"},
        {"marker with a line feed stays", {{u"\ta\n", {}, true}, {u"b\tc", {}, true}}, u"\ta\nb\tc"},
        {"after a line separator", {{u"\t\u2022\ta\u2028\t\u2022\tb", {}, true}}, u"a\u2028b"},
        {"override in a marked list line",
         {{u"\t\u2022\tinvoice\u202Efdp.exe", {}, true}},
         u"invoicefdp.exe"},
        {"Hebrew with its marks", {{u"\u05E9\u05DC\u200F!", {}, false}}, u"\u05E9\u05DC\u200F!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(restylePreviewText(make(c.pieces)).text, c.expected) << c.name;
    }
}

TEST(PreviewRestyle, DeletingMarkersKeepsRunsAndParagraphsInStep) {
    RichTextAttributes bold = withFont(RichTextFont{12, true, false, false});
    RichTextAttributes plain = withFont(RichTextFont{12, false, false, false});
    // "Intro\n" spans offsets 0 to 5. Deleting each three-character marker moves "Milk\n" to 6
    // (length 5) and "Bread" to 11 (length 5), so offset 5 is Intro's plain newline and offset 6
    // is bold.
    RichText source = make({{u"Intro\n", plain, false},
                            {u"\t\u2022\t", plain, true},
                            {u"Milk\n", bold, true},
                            {u"\t\u2022\t", plain, true},
                            {u"Bread", bold, true}});
    RichText restyled = restylePreviewText(source);
    EXPECT_EQ(restyled.text, u"Intro\nMilk\nBread");
    ASSERT_EQ(restyled.paragraphs.size(), 3u);
    EXPECT_EQ(restyled.paragraphs[1].range, (TextRange{6, 5}));
    EXPECT_EQ(restyled.paragraphs[2].range, (TextRange{11, 5}));
    EXPECT_TRUE(restyled.paragraphs[2].inTextList);
    EXPECT_FALSE(restyled.attributesAt(5).font->bold);
    EXPECT_TRUE(restyled.attributesAt(6).font->bold);
    EXPECT_TRUE(restyled.attributesAt(11).font->bold);
    // The last run must end exactly at the shortened text's end, with no run left pointing past
    // it.
    EXPECT_EQ(restyled.runs.back().range.end(), restyled.text.size());
}

TEST(PreviewRestyle, TheSourceIsNotChanged) {
    // RTF list markers are deleted, but the "\tNote\t" line keeps its tabs because it is not a
    // list line.
    RichText source = std::get<RichText>(readRtf(testing::richTextFixture("text_editor_list.rtf")));
    RichText copy = source;
    RichText restyled = restylePreviewText(source);
    // Compared with a copy taken before the call, showing that restyling left the source
    // unchanged.
    EXPECT_EQ(source, copy);
    EXPECT_EQ(restyled.text, u"Shopping:\nMilk\nBread\n\tNote\tnot a list line");
}

}  // namespace
}  // namespace corvane
