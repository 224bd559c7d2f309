/*
 * Checks how RichTextReader maps pasteboard types to document types and turns rich data into
 * either RichText or a RichTextReadingError. RTF is parsed directly and RTFD is refused. HTML
 * bytes become a UTF-8 string, which goes to the SimHtmlConverter given to the reader. The
 * converter's documents() records each string it receives, and setReadable(false) makes its
 * conversion fail. The tests check both the result variant and what reached the converter.
 */
#include "richtext/rich_text_reader.h"

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "platform/pasteboard.h"
#include "platform/sim/sim_html_converter.h"

namespace corvane {
namespace {

// Plain strings have no rich document type, so richDocumentType gives nullopt for them rather than
// a default kind.
TEST(RichTextReader, DocumentTypesOfPasteboardTypes) {
    EXPECT_EQ(richDocumentType(PasteboardType::Rtfd), RichDocumentType::rtfd);
    EXPECT_EQ(richDocumentType(PasteboardType::Rtf), RichDocumentType::rtf);
    EXPECT_EQ(richDocumentType(PasteboardType::Html), RichDocumentType::html);
    EXPECT_EQ(richDocumentType(PasteboardType::String), std::nullopt);
}

// The colours fixture is valid RTF, yet asking for RTFD still fails with unsupportedDocumentType,
// so the requested type alone decides the refusal.
TEST(RichTextReader, RtfdGivesTheReadingErrorSoTheCallerGoesOn) {
    SimHtmlConverter html;
    RichTextReader reader(html);
    auto read =
        reader.attributedStringFromRichData(testing::richTextFixture("colours.rtf"), RichDocumentType::rtfd);
    ASSERT_TRUE(std::holds_alternative<RichTextReadingError>(read));
    EXPECT_EQ(std::get<RichTextReadingError>(read), RichTextReadingError::unsupportedDocumentType);
}

// Each malformed fixture maps to the single unreadableDocument error, whatever RtfReadError the
// RTF reader itself gives for it.
TEST(RichTextReader, RtfIsReadAndMalformedRtfIsAnError) {
    SimHtmlConverter html;
    RichTextReader reader(html);
    auto good =
        reader.attributedStringFromRichData(testing::richTextFixture("colours.rtf"), RichDocumentType::rtf);
    ASSERT_TRUE(std::holds_alternative<RichText>(good));
    EXPECT_EQ(std::get<RichText>(good).plainText(), "red blue on yellow shaded plain unknown");
    for (const char* file : {"unbalanced_braces.rtf", "no_header.rtf", "truncated_bin.rtf"}) {
        auto bad = reader.attributedStringFromRichData(testing::richTextFixture(file), RichDocumentType::rtf);
        ASSERT_TRUE(std::holds_alternative<RichTextReadingError>(bad)) << file;
        EXPECT_EQ(std::get<RichTextReadingError>(bad), RichTextReadingError::unreadableDocument) << file;
    }
    // RTF never passes through the HTML converter, so its record stays empty after all four reads.
    EXPECT_TRUE(html.documents().empty());
}

TEST(RichTextReader, HtmlBytesAreUtf8UnlessAByteOrderMarkSaysOtherwise) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string document;
    };
    // Strings holding NUL bytes are built with an explicit length, since the const char*
    // constructor would stop at the first NUL. Each expected document is the UTF-8 text the
    // converter receives. A UTF-8 mark is dropped and UTF-16 is transcoded. A lone trailing byte,
    // an unpaired surrogate or an ill-formed UTF-8 sequence each becomes one replacement character
    // rather than an error.
    const Case cases[] = {
        {"plain UTF-8", "<b>\xC3\xA9</b>", "<b>\xC3\xA9</b>"},
        {"UTF-8 mark", "\xEF\xBB\xBF<b>\xC3\xA9</b>", "<b>\xC3\xA9</b>"},
        {"UTF-16 little-endian", std::string("\xFF\xFE<\0\xE9\0>\0=\xD8\0\xDE", 12),
         "<\xC3\xA9>\xF0\x9F\x98\x80"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0<\0\xE9\0>", 8), "<\xC3\xA9>"},
        {"odd UTF-16 length",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a\xEF\xBF\xBD"},
        {"unpaired surrogate", std::string("\xFF\xFE\x3D\xD8x\0", 6), "\xEF\xBF\xBDx"},
        {"ill-formed UTF-8", "a\xC3(b", "a\xEF\xBF\xBD(b"},
        {"empty", "", ""},
    };
    // A fresh converter per case keeps documents() to this case's single document; even the empty
    // input is handed over once.
    for (const auto& c : cases) {
        SimHtmlConverter html;
        RichTextReader reader(html);
        auto read = reader.attributedStringFromRichData(c.bytes, RichDocumentType::html);
        ASSERT_TRUE(std::holds_alternative<RichText>(read)) << c.name;
        ASSERT_EQ(html.documents().size(), 1u) << c.name;
        EXPECT_EQ(html.documents()[0], c.document) << c.name;
    }
}

// A failing converter is reported as unreadableDocument, the same error malformed RTF gives.
TEST(RichTextReader, UnreadableHtmlIsAnError) {
    SimHtmlConverter html;
    html.setReadable(false);
    RichTextReader reader(html);
    auto read = reader.attributedStringFromRichData("<p>x</p>", RichDocumentType::html);
    ASSERT_TRUE(std::holds_alternative<RichTextReadingError>(read));
    EXPECT_EQ(std::get<RichTextReadingError>(read), RichTextReadingError::unreadableDocument);
}

}  // namespace
}  // namespace corvane
