/*
 * Tests readRtf, which turns RTF bytes into either RichText or an RtfReadError. Fixture documents
 * check the decoded text, fonts, links, colours and list paragraphs; each phrase is located with
 * at() and its attributes read with attributesAt. Table-driven cases check code pages, Unicode
 * escapes and skipped groups. Error cases check the bounds on parameters, nesting and truncation.
 * The last tests cut every fixture short, and check that runs and paragraphs tile the text.
 */
#include "richtext/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "fixture_files.h"

namespace corvane {
namespace {

using testing::richTextFixture;

// On an error this records a failure and returns an empty RichText, so the calling test goes on
// and fails in its own comparisons instead of std::get throwing.
RichText readOrFail(std::string_view data) {
    auto read = readRtf(data);
    if (auto* error = std::get_if<RtfReadError>(&read)) {
        ADD_FAILURE() << "reading error " << static_cast<int>(*error) << " for " << data;
        return {};
    }
    return std::get<RichText>(read);
}

// The code unit where `part` starts in the text (fails when it is not there).
std::size_t at(const RichText& text, std::u16string_view part) {
    // Falls back to 0 after the failed expectation so callers can still index the text.
    auto found = text.text.find(part);
    EXPECT_NE(found, std::u16string::npos);
    return found == std::u16string::npos ? 0 : found;
}

// One flag per paragraph, in order, so comparing the whole vector also checks how many paragraphs
// were made.
std::vector<bool> listMembership(const RichText& text) {
    std::vector<bool> result;
    for (const auto& paragraph : text.paragraphs) result.push_back(paragraph.inTextList);
    return result;
}

TEST(RtfReader, TextEditorListKeepsMarkersAndMarksListParagraphs) {
    RichText text = readOrFail(richTextFixture("text_editor_list.rtf"));
    // The bullet and its tabs stay in the text. The last line has the same tab-word-tab shape but
    // is no list paragraph, so membership comes from the RTF markup, not from how the text looks.
    EXPECT_EQ(text.text, u"Shopping:\n\t\u2022\tMilk\n\t\u2022\tBread\n\tNote\tnot a list line");
    EXPECT_EQ(listMembership(text), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(text.attributesAt(at(text, u"Milk")).font, (RichTextFont{12, false, false, false}));
}

TEST(RtfReader, WordProcessorDocumentDecodesCodePageAndUnicodeAndSkipsTables) {
    RichText text = readOrFail(richTextFixture("word_processor.rtf"));
    EXPECT_EQ(text.text,
              u"Caf\u00E9 \u20AC 5 \u2013 na\u00EFve \u20AC \U0001F600\n"
              u"Bold both italic \u201Cquoted\u201D\u00A0end\u2028second\tx\ntail");
    // attributesAt gives an optional font, which is dereferenced because every phrase checked must
    // have one.
    auto fontAt = [&](std::u16string_view part) { return *text.attributesAt(at(text, part)).font; };
    EXPECT_EQ(fontAt(u"Caf"), (RichTextFont{11, false, false, false}));
    // Going by the phrases Bold, both and italic, the second font field follows bold and the third
    // italic; the quoted words return to plain style.
    EXPECT_EQ(fontAt(u"Bold"), (RichTextFont{11, true, false, false}));
    EXPECT_EQ(fontAt(u"both"), (RichTextFont{11, true, true, false}));
    EXPECT_EQ(fontAt(u"italic"), (RichTextFont{11, false, true, false}));
    EXPECT_EQ(fontAt(u"quoted"), (RichTextFont{11, false, false, false}));
}

TEST(RtfReader, HyperlinkFieldLinksItsResultText) {
    RichText text = readOrFail(richTextFixture("hyperlink.rtf"));
    // Field instructions never reach the text; only each field's result text does.
    EXPECT_EQ(text.text, u"See the site or 3, part two.");
    RichTextAttributes site = text.attributesAt(at(text, u"the site"));
    EXPECT_EQ(site.link, "https://example.com/a?b=1");
    EXPECT_TRUE(site.underline);
    EXPECT_EQ(site.foreground, RichTextColor::rgb(5, 99, 193));
    // at("site")+3 is the last letter of the site's text, showing that the link covers the whole
    // result and not only its start.
    EXPECT_EQ(text.attributesAt(at(text, u"site") + 3).link, "https://example.com/a?b=1");
    EXPECT_EQ(text.attributesAt(at(text, u"See")).link, std::nullopt);
    EXPECT_EQ(text.attributesAt(at(text, u"3")).link, std::nullopt);  // a PAGE field is no link
    // A link to a bookmark keeps its leading '#' as the link value.
    EXPECT_EQ(text.attributesAt(at(text, u"part two")).link, "#part2");
}

TEST(RtfReader, ColoursAndHighlightComeFromTheColourTable) {
    RichText text = readOrFail(richTextFixture("colours.rtf"));
    EXPECT_EQ(text.text, u"red blue on yellow shaded plain unknown");
    auto red = RichTextColor::rgb(255, 0, 0);
    auto blue = RichTextColor::rgb(0, 0, 255);
    auto yellow = RichTextColor::rgb(255, 255, 0);
    struct Case {
        std::u16string_view part;
        std::optional<RichTextColor> foreground;
        std::optional<RichTextColor> background;
    };
    // Text with no colour reference, and text naming a colour index the table lacks, both read
    // with no colour at all. The shaded phrase reads blue on yellow, the same as the phrase before
    // it.
    for (const Case& c : {Case{u"red", red, std::nullopt}, Case{u"blue on yellow", blue, yellow},
                          Case{u"shaded", blue, yellow}, Case{u"plain", std::nullopt, std::nullopt},
                          Case{u"unknown", std::nullopt, std::nullopt}}) {
        RichTextAttributes attributes = text.attributesAt(at(text, c.part));
        // fromUtf16 converts the phrase because the failure message streams narrow strings.
        EXPECT_EQ(attributes.foreground, c.foreground) << fromUtf16(c.part);
        EXPECT_EQ(attributes.background, c.background) << fromUtf16(c.part);
    }
}

// One RTF source and the exact UTF-16 text readRtf must produce from it.
struct TextCase {
    const char* name;
    std::string rtf;
    std::u16string text;
};

TEST(RtfReader, TextTable) {
    const TextCase cases[] = {
        {"default code page is 1252", "{\\rtf1\\ansi \\'e9\\'93}", u"\u00E9\u201C"},
        {"Cyrillic code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"\u041F\u0440\u0438"},
        {"double-byte code page pairs escapes", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0x}", u"\u3042x"},
        {"Mac Roman", "{\\rtf1\\mac \\'8e}", u"\u00E9"},
        {"IBM PC", "{\\rtf1\\pc \\'82}", u"\u00E9"},
        {"unknown code page reads as 1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}", u"\u00E9"},
        {"raw high bytes in the code page", "{\\rtf1\\ansi\\ansicpg1251 \xcf}", u"\u041F"},
        {"\\u skips one fallback", "{\\rtf1 \\u8226\\'95x}", u"\u2022x"},
        {"\\uc0 skips nothing", "{\\rtf1 \\uc0\\u8226 x}", u"\u2022x"},
        {"fallback counts a control word", "{\\rtf1 \\uc2\\u8226\\bullet ab}", u"\u2022b"},
        {"a group ends the fallback", "{\\rtf1 {\\uc3\\u8226 a}b}", u"\u2022b"},
        {"escaped characters", "{\\rtf1 \\{\\}\\\\}", u"{}\\"},
        {"special symbols", "{\\rtf1 a\\-b\\_c\\~d\\emdash\\bullet\\lquote\\rquote}",
         u"a\u00ADb\u2011c\u00A0d\u2014\u2022\u2018\u2019"},
        {"binary data may hold braces", "{\\rtf1 a{\\*\\blipuid\\bin3 {}}}b}", u"ab"},
        {"binary data is no text anywhere", "{\\rtf1 a\\bin2 xyb}", u"ab"},
        {"backslash newline is a paragraph", "{\\rtf1 a\\\nb}", u"a\nb"},
        {"raw line breaks are no text", "{\\rtf1 a\r\nb}", u"ab"},
        {"control characters are dropped", "{\\rtf1 a\x01\x7f\\'00b\tc}",
         u"a\x7f"
         u"b\tc"},
        {"text after the document is ignored", std::string("{\\rtf1 a}\0\0tail", 15), u"a"},
        {"leading white space is allowed", "\r\n {\\rtf1 a}", u"a"},
        {"unknown starred destination skipped", "{\\rtf1 a{\\*\\foo b{c}}d}", u"ad"},
        {"known destinations skipped",
         "{\\rtf1 {\\fonttbl{\\f0 Arial;}}{\\info{\\title T}}{\\pn{\\pntxtb x}}a}", u"a"},
        {"not an escape after all", "{\\rtf1 \\'zz}", u"zz"},
        {"surrogate without its pair", "{\\rtf1 \\u-10179?x}", u"\uFFFDx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readOrFail(c.rtf).text, c.text) << c.name;
    }
}

TEST(RtfReader, ListMembershipFromListWordsAndMarkerGroups) {
    struct Case {
        const char* rtf;
        std::vector<bool> membership;
    };
    // A \pntext or \listtext group marks only the paragraph it starts. \ls holds for following
    // paragraphs until \pard resets it, and an \ls set inside a group ends with that group.
    const Case cases[] = {
        {"{\\rtf1 {\\pntext\\'b7\\tab}Item\\par After}", {true, false}},
        {"{\\rtf1 {\\listtext 1.\\tab}One\\par\\pard Two}", {true, false}},
        {"{\\rtf1\\ls1\\ilvl0 one\\par two\\par\\pard three}", {true, true, false}},
        {"{\\rtf1 {\\ls1 inside}\\par outside}", {false, false}},  // the group's \ls ended before \par
        {"{\\rtf1 plain\\par\\ls2 last}", {false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(listMembership(readOrFail(c.rtf)), c.membership) << c.rtf;
}

TEST(RtfReader, MalformedFixturesGiveTheirErrors) {
    struct Case {
        const char* file;
        RtfReadError error;
    };
    // Each malformed fixture gives its own error; RichTextReader folds three of them into
    // unreadableDocument.
    for (const Case& c : {Case{"unbalanced_braces.rtf", RtfReadError::unbalancedBraces},
                          Case{"too_deep.rtf", RtfReadError::nestingTooDeep},
                          Case{"no_header.rtf", RtfReadError::missingHeader},
                          Case{"parameter_out_of_range.rtf", RtfReadError::parameterOutOfRange},
                          Case{"truncated_bin.rtf", RtfReadError::truncated}}) {
        auto read = readRtf(richTextFixture(c.file));
        ASSERT_TRUE(std::holds_alternative<RtfReadError>(read)) << c.file;
        EXPECT_EQ(std::get<RtfReadError>(read), c.error) << c.file;
    }
}

TEST(RtfReader, ParameterBounds) {
    struct Case {
        std::string rtf;
        std::optional<RtfReadError> error;
    };
    const Case cases[] = {
        {"{\\rtf1\\fs2147483647 a}", std::nullopt},
        {"{\\rtf1\\fs2147483648 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\fs12345678901 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\li-2147483648 a}", std::nullopt},
        {"{\\rtf1\\u-32768?\\u65535?a}", std::nullopt},
        {"{\\rtf1\\u-32769 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\u65536 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1{\\fonttbl\\u70000 x} a}", RtfReadError::parameterOutOfRange},  // hidden in a skipped group
        {"{\\rtf1\\uc-1 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\bin-1 a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\bin a}", RtfReadError::parameterOutOfRange},
        {"{\\rtf1\\bin5 abc", RtfReadError::truncated},
        {"{\\rtf1 a\\'e", RtfReadError::truncated},
        {"{\\rtf1 a\\", RtfReadError::truncated},
        {"{\\rt", RtfReadError::missingHeader},
        {"", RtfReadError::missingHeader},
    };
    for (const auto& c : cases) {
        auto read = readRtf(c.rtf);
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<RtfReadError>(read)) << c.rtf;
            EXPECT_EQ(std::get<RtfReadError>(read), *c.error) << c.rtf;
        } else {
            EXPECT_TRUE(std::holds_alternative<RichText>(read)) << c.rtf;
        }
    }
}

TEST(RtfReader, NestingBoundIsExact) {
    // Depth counts the \rtf1 group plus depth-1 inner braces; for 3 this gives "{\rtf1{{x}}}". So
    // kMaxRtfNesting reads and one more fails. depth must be at least 1 for std::string(depth - 1,
    // ...).
    auto nested = [](std::size_t depth) {
        return "{\\rtf1" + std::string(depth - 1, '{') + "x" + std::string(depth, '}');
    };
    EXPECT_EQ(readOrFail(nested(kMaxRtfNesting)).text, u"x");
    auto read = readRtf(nested(kMaxRtfNesting + 1));
    ASSERT_TRUE(std::holds_alternative<RtfReadError>(read));
    EXPECT_EQ(std::get<RtfReadError>(read), RtfReadError::nestingTooDeep);
}

// Every cut-off copy of a document is refused, whichever token the cut falls in; each is read from a
// buffer of its own exact size.
TEST(RtfReader, EveryTruncationOfTheFixturesIsAnError) {
    for (const char* file : {"text_editor_list.rtf", "word_processor.rtf", "hyperlink.rtf", "colours.rtf"}) {
        std::string whole = richTextFixture(file);
        // Cuts stop short of the last closing brace, so every copy lacks at least the document's
        // final brace.
        std::size_t end = whole.rfind('}');
        for (std::size_t length = 0; length < end; ++length) {
            // A length of 0 allocates a zero-size array, and the view over it is empty.
            std::unique_ptr<char[]> copy(new char[length]);
            std::copy_n(whole.data(), length, copy.get());
            auto read = readRtf(std::string_view(copy.get(), length));
            EXPECT_TRUE(std::holds_alternative<RtfReadError>(read)) << file << " cut at " << length;
        }
    }
}

TEST(RtfReader, RunsAndParagraphsCoverTheText) {
    for (const char* file : {"text_editor_list.rtf", "word_processor.rtf", "hyperlink.rtf", "colours.rtf"}) {
        RichText text = readOrFail(richTextFixture(file));
        std::size_t next = 0;
        // Runs must tile the text with no gap and no empty run. No two neighbouring runs may have
        // equal attributes, since such runs would have been joined. Paragraphs are checked only
        // for tiling, not for length.
        for (std::size_t i = 0; i < text.runs.size(); ++i) {
            EXPECT_EQ(text.runs[i].range.location, next) << file;
            EXPECT_GT(text.runs[i].range.length, 0u) << file;
            if (i > 0) {
                EXPECT_NE(text.runs[i].attributes, text.runs[i - 1].attributes) << file;
            }
            next = text.runs[i].range.end();
        }
        EXPECT_EQ(next, text.text.size()) << file;
        next = 0;
        for (const auto& paragraph : text.paragraphs) {
            EXPECT_EQ(paragraph.range.location, next) << file;
            next = paragraph.range.end();
        }
        EXPECT_EQ(next, text.text.size()) << file;
    }
}

}  // namespace
}  // namespace corvane
