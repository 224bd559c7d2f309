// The shared UTF-8 decoder at the edges of well-formedness, and what the text functions and the JSON
// codec make of the same bytes.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include "base/json_fields.h"
#include "base/text.h"

namespace corvane {
namespace {

struct DecodeCase {
    std::string bytes;
    char32_t codePoint;  // of the first step
    std::size_t length;  // of the first step
    bool wellFormed;
    std::string repaired;  // validUtf8 of the whole
};

const DecodeCase kCases[] = {
    // The first and last code point of each length, and the code points around the surrogates.
    {std::string("\x00", 1), 0x00, 1, true, std::string("\x00", 1)},
    {"\x7F", 0x7F, 1, true, "\x7F"},
    {"\xC2\x80", 0x80, 2, true, "\xC2\x80"},
    {"\xDF\xBF", 0x7FF, 2, true, "\xDF\xBF"},
    {"\xE0\xA0\x80", 0x800, 3, true, "\xE0\xA0\x80"},
    {"\xED\x9F\xBF", 0xD7FF, 3, true, "\xED\x9F\xBF"},
    {"\xEE\x80\x80", 0xE000, 3, true, "\xEE\x80\x80"},
    {"\xEF\xBF\xBF", 0xFFFF, 3, true, "\xEF\xBF\xBF"},
    {"\xF0\x90\x80\x80", 0x10000, 4, true, "\xF0\x90\x80\x80"},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, "\xF4\x8F\xBF\xBF"},
    // Overlong forms: the lead byte alone is the maximal subpart.
    {"\xC0\xAF", 0xFFFD, 1, false, "\uFFFD\uFFFD"},
    {"\xC1\xBF", 0xFFFD, 1, false, "\uFFFD\uFFFD"},
    {"\xE0\x80\xAF", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD"},
    {"\xE0\x9F\xBF", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD"},
    {"\xF0\x8F\xBF\xBF", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Surrogates encoded in UTF-8.
    {"\xED\xA0\x80", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD"},
    {"\xED\xBF\xBF", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD"},
    {"\xED\xA0\xBD\xED\xB8\x80", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Beyond U+10FFFF, and lead bytes that no code point has.
    {"\xF4\x90\x80\x80", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF5\x80\x80\x80", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF8\x88\x80\x80\x80", 0xFFFD, 1, false, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFF", 0xFFFD, 1, false, "\uFFFD"},
    // Truncated sequences: the start that was well-formed is one U+FFFD.
    {"\xC3", 0xFFFD, 1, false, "\uFFFD"},
    {"\xE2\x82", 0xFFFD, 2, false, "\uFFFD"},
    {"\xF0\x9F\x98", 0xFFFD, 3, false, "\uFFFD"},
    {"\xF0\x9F\x98(", 0xFFFD, 3, false, "\uFFFD("},
    {"\xE2\x82\xE2\x82\xAC", 0xFFFD, 2, false, "\uFFFD\u20AC"},
    // Stray continuation bytes.
    {"\x80", 0xFFFD, 1, false, "\uFFFD"},
    {"\xBF\x80z", 0xFFFD, 1, false, "\uFFFD\uFFFDz"},
};

TEST(Utf8Test, DecodesAndRepairsTheEdgesOfWellFormedness) {
    for (const DecodeCase& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        Utf8Step step = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(step.codePoint, c.codePoint);
        EXPECT_EQ(step.length, c.length);
        EXPECT_EQ(step.wellFormed, c.wellFormed);
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.repaired);
        EXPECT_EQ(validUtf8(c.bytes), c.repaired);
        // Text functions see the repaired text.
        EXPECT_EQ(toUtf16(c.bytes), toUtf16(c.repaired));
        EXPECT_EQ(fromUtf16(toUtf16(c.bytes)), c.repaired);
    }
}

TEST(Utf8Test, JsonRefusesToReadIllFormedStringsAndRepairsThemByteByByte) {
    for (const DecodeCase& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::optional<JsonValue> read = decodeJson("\"" + c.bytes + "\"");
        bool control = static_cast<unsigned char>(c.bytes[0]) < 0x20;  // never raw in a JSON string
        EXPECT_EQ(read.has_value(), c.bytes == c.repaired && !control);
        // The encoder writes one U+FFFD per byte that starts no well-formed sequence.
        std::string written = encodeJson(JsonValue(c.bytes));
        std::optional<JsonValue> back = decodeJson(written);
        ASSERT_TRUE(back.has_value()) << written;
        if (c.bytes == c.repaired) {
            EXPECT_EQ(back->get<std::string>(), c.bytes);
        } else {
            EXPECT_TRUE(isValidUtf8(back->get<std::string>()));
        }
    }
    EXPECT_EQ(encodeJson(JsonValue("\xF0\x9F\x98(")), "\"\uFFFD\uFFFD\uFFFD(\"");
    EXPECT_EQ(encodeJson(JsonValue("\xED\xA0\x80")), "\"\uFFFD\uFFFD\uFFFD\"");
}

TEST(Utf8Test, AppendsEveryLengthOfSequence) {
    for (char32_t codePoint : {U'\x24', U'\xA2', U'\x20AC', U'\x10348', U'\x10FFFF'}) {
        std::string out;
        appendUtf8(out, codePoint);
        Utf8Step step = decodeUtf8(out, 0);
        EXPECT_TRUE(step.wellFormed);
        EXPECT_EQ(step.codePoint, codePoint);
        EXPECT_EQ(step.length, out.size());
    }
}

}  // namespace
}  // namespace corvane
