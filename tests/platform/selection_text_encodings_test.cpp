// UTF-16 and compound text with bytes that cannot be read: the rest of the text is kept, and the answer
// says that something was lost. Compound text goes through a converter that reads what Xlib reads in the
// tests' examples (the default sets and ISO 8859-5) and, as Xlib, gives nothing for a piece holding a
// character it cannot read.
#include "platform/selection_text_encodings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

std::string utf16le(std::u16string_view units) {
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string utf16be(std::u16string_view units) {
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// Bytes in one encoding, the text they are read as and whether the answer says something was lost.
struct DecodingCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool unreadable;
};

void expectDecodedAs(const DecodedText& decoded, const DecodingCase& c) {
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.hadUnreadableBytes, c.unreadable);
}

TEST(SelectionTextEncodings, Utf16KeepsTheTextAroundWhatCannotBeRead) {
    const std::vector<DecodingCase> cases{
        {"well-formed, a pair among others", "\xFF\xFE" + utf16le(u"a\U0001F600b"), "a\U0001F600b", false},
        {"empty", "", "", false},
        {"unpaired high surrogate inside", utf16le(u"ab") + utf16le({u"\xD83D", 1}) + utf16le(u"cd"),
         "ab\uFFFDcd", true},
        {"lone low surrogate inside", utf16le(u"ab") + utf16le({u"\xDE00", 1}) + utf16le(u"cd"), "ab\uFFFDcd",
         true},
        {"high surrogate last", utf16le(u"abc") + utf16le({u"\xD83D", 1}), "abc\uFFFD", true},
        {"two high surrogates, then a low one",
         utf16le(u"a") + utf16le({u"\xD83D\xD83D\xDE00", 3}) + utf16le(u"b"), "a\uFFFD\U0001F600b", true},
        {"big-endian with its mark, unpaired",
         "\xFE\xFF" + utf16be(u"x") + utf16be({u"\xDBFF", 1}) + utf16be(u"y\u00e9"), "x\uFFFDy\u00e9", true},
        {"odd last byte", utf16le(u"text") + "t", "text", true},
        {"one byte only", "a", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = utf8FromUtf16(c.bytes);
        expectDecodedAs(decoded, c);
    }
}

// Reads ASCII on the left and Latin-1 on the right, or ISO 8859-5 capitals and small letters on the
// right once designated, and skips direction marks; nothing for any other set or byte.
struct ExampleConverter {
    int calls = 0;

    std::optional<std::string> operator()(std::string_view piece) {
        ++calls;
        bool cyrillic = false;
        std::string out;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const auto byte = static_cast<unsigned char>(piece[i]);
            if (piece.substr(i).starts_with("\x1B-L")) {
                cyrillic = true;
                i += 2;
            } else if (piece.substr(i).starts_with("\x1B-A")) {
                cyrillic = false;
                i += 2;
            } else if (piece.substr(i).starts_with("\x1B(B")) {
                i += 2;
            } else if (byte == 0x1B) {
                return std::nullopt;  // a set it does not know
            } else if (byte == 0x9B) {
                i = piece.find(']', i);  // a direction mark
                if (i == std::string_view::npos) return std::nullopt;
            } else if (byte == 0) {
                out += '\n';
            } else if (byte < 0x80) {
                out += static_cast<char>(byte);
            } else if (byte >= 0xA0 && !cyrillic) {
                out += static_cast<char>(0xC0 | (byte >> 6));
                out += static_cast<char>(0x80 | (byte & 0x3F));
            } else if (byte >= 0xB0 && byte <= 0xEF) {
                const char32_t c = 0x410 + (byte - 0xB0);
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                return std::nullopt;
            }
        }
        return out;
    }
};

TEST(SelectionTextEncodings, CompoundTextKeepsTheTextAfterBytesThatCannotBeRead) {
    const std::vector<DecodingCase> cases{
        {"well-formed", "h\xE9llo \x1B-L\xBF\xE0\xD8\x1B-A \xE9", "h\u00e9llo \u041f\u0440\u0438 \u00e9",
         false},
        {"lines as NULs end them", std::string("abc\0xyz", 7), "abc\nxyz", false},
        {"direction marks",
         "\x9B"
         "1]abc\x9B]",
         "abc", false},
        {"a C1 control", "abc\x80xyz", "abcxyz", true},
        {"a C0 control and DEL", "abc\x01x\x7Fyz", "abcxyz", true},
        {"an escape that begins no sequence", "abc\x1Bxyz", "abcxyz", true},
        {"a broken control sequence", "abc\x9B\x01xyz", "abcxyz", true},
        {"a control inside a designated set", "\x1B-L\xBF\x01\xE0xyz", "\u041f\u0440xyz", true},
        {"characters a two-byte set lacks, then text", "abc\x1B$(B\x30\x21\x30\x22\x1B(B xyz",
         "abc\uFFFD\uFFFD xyz", true},
        {"half a character of a two-byte set", "abc\x1B$(B\x30\x1B(Bxyz", "abc\uFFFDxyz", true},
        {"a set it does not know", "abc\x1B(Zq\x1B(Bxyz", "abc\uFFFDxyz", true},
        {"bad UTF-8 in a UTF-8 segment", "a\x1B%G\xFF\xE2\x82\xAC\x1B%@b", "a\uFFFD\u20acb", true},
        {"a short extended segment", "ab\x1B%/1\x80\x90zz", "ab\uFFFD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExampleConverter converter;
        const DecodedText decoded =
            utf8FromCompoundText(c.bytes, [&](std::string_view piece) { return converter(piece); });
        expectDecodedAs(decoded, c);
        // Text without a fault is converted in one go.
        if (!c.unreadable) {
            EXPECT_EQ(converter.calls, 1);
        }
    }
}

TEST(SelectionTextEncodings, CompoundTextOfBadBytesAloneTakesABoundedNumberOfConversions) {
    // Every character of a two-byte set the converter lacks, each between control bytes.
    std::string bytes = "\x1B$(B";
    for (int i = 0; i < 200000; ++i) bytes += "\x30\x21\x01";
    bytes += "\x1B(Bend";
    ExampleConverter converter;
    const DecodedText decoded =
        utf8FromCompoundText(bytes, [&](std::string_view piece) { return converter(piece); });
    EXPECT_TRUE(decoded.hadUnreadableBytes);
    EXPECT_LT(converter.calls, 50000);
    EXPECT_TRUE(decoded.text.starts_with("\uFFFD\uFFFD")) << decoded.text.substr(0, 20);
}

}  // namespace
}  // namespace corvane
