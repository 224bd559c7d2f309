/*
 * Tests the Unicode text helpers and the bounded heads built for menus, tool tips and shown texts:
 * trimming, whitespace splitting and collapsing, grapheme clusters, bidi sanitizing, middle
 * truncation, cluster bounding, canonical (NFC) comparison, case mapping, insensitive search,
 * UTF-16 conversion and ranges, and repair of ill-formed UTF-8. Most tests are tables of cases,
 * each fed through one function and compared, with the input streamed into the failure message so
 * a failing row can be found. Hard sample strings (emoji sequences, flags, composed and decomposed
 * é, ill-formed bytes) are defined once at namespace scope and reused, so every function meets the
 * same inputs. The local helpers repeated, codePoints and toolTipLines build inputs or measure
 * results without calling the code under test.
 */
#include "base/text.h"

#include "base/tool_tip_text.h"
#include "grapheme_samples.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane {
namespace {

using testing::kFamily;
using testing::kFlagDE;
using testing::kGrin;

// Texts that break naive code.
const std::string kFlagFR = "\U0001F1EB\U0001F1F7";        // 🇫🇷
// A thumb plus a skin-tone modifier is two code points but one grapheme cluster, so graphemeCount
// gives 1 and truncateMiddle must keep the pair together.
const std::string kThumbsMedium = "\U0001F44D\U0001F3FD";  // 👍🏽
// kEAcute and kEDecomposed are canonically equivalent but differ in bytes: one code point against
// two, and 1 UTF-16 unit against 2, as the TextUtf16 table checks.
const std::string kEAcute = "\u00E9";                      // é precomposed
const std::string kEDecomposed = "e\u0301";                // e + combining acute
// U+2026 takes three bytes in UTF-8 but counts as one character toward a truncateMiddle limit.
const std::string kEllipsis = "\u2026";

// Ill-formed UTF-8 of several kinds.
const std::vector<std::string> kInvalid = {
    "\xFF",                   // never valid
    "a\xC3",                  // truncated 2-byte sequence at the end
    "\xC3\x28",               // bad continuation
    "\xC0\xAF",               // overlong "/"
    "\xE0\x80\xAF",           // overlong 3-byte
    "\xED\xA0\x80",           // UTF-16 surrogate encoded in UTF-8
    "\xF0\x9F\x98",           // truncated emoji
    "\xF4\x90\x80\x80",       // beyond U+10FFFF
    "\x80\x80 x \xBF",        // stray continuation bytes
    " \xFE\xFF hello \xF8 ",  // mixed
};

// ---- Trimming ---------------------------------------------------------------------------------

struct TrimCase {
    // The TrimCase input/expected pair is reused by the trimming, collapsing, canonical-key and
    // case-mapping tables.
    std::string input;
    std::string expected;
};

// Whitespace here is the Unicode White_Space set, not only ASCII: the table removes no-break,
// ideographic and Ogham spaces, NEL and the line and paragraph separators, yet keeps U+200B and
// U+FEFF.
TEST(TextTrimmed, RemovesWhitespaceAndNewlinesFromBothEnds) {
    const std::vector<TrimCase> cases = {
        {"", ""},
        {"hello", "hello"},
        {"  hello  ", "hello"},
        {"\t\n hello \r\n", "hello"},
        {" a  b ", "a  b"},                  // inner runs stay
        {"\u00A0hello\u202F", "hello"},      // no-break spaces are Zs
        {"\u3000hello\u3000", "hello"},      // ideographic space
        {"\u2028a\u2029", "a"},              // line and paragraph separators
        {"\u0085a\u000B\u000C", "a"},        // NEL, VT, FF
        {"\u1680x\u2000\u200A\u205F", "x"},  // Ogham space mark, en quad .. hair space
        {"   ", ""},
        {"\r\n\r\n", ""},
        {"\u200Bhello\u200B", "\u200Bhello\u200B"},  // zero width space is not whitespace
        {"\uFEFFhi", "\uFEFFhi"},                    // nor is the byte order mark
        {kEAcute + " ", kEAcute},
        {" " + kEDecomposed + " ", kEDecomposed},
        {" " + kFamily + " ", kFamily},
        {"\n" + kFlagDE + kFlagFR + "\t", kFlagDE + kFlagFR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.input), c.expected) << "input: " << c.input;
        // The shared form trims alike, and keeps the very same string when there is nothing to do.
        const SharedText shared(c.input);
        const SharedText result = trimmedShared(shared);
        EXPECT_EQ(result, c.expected) << "input: " << c.input;
        // The comparison is both ways: the buffer must be shared when nothing was trimmed, and a
        // new one made when anything was, so "   " giving "" must not share with its input.
        EXPECT_EQ(result.sharesBufferWith(shared), c.input == c.expected) << "input: " << c.input;
    }
}

// "a\xFF" has nothing to trim, yet the result gets a new buffer because the input is not UTF-8.
// The result equals trimmed(), which gives U+FFFD for the bad byte.
TEST(TextTrimmed, TheSharedFormRepairsWhatIsNotUtf8) {
    const SharedText shared(std::string("a\xFF"));
    const SharedText result = trimmedShared(shared);
    EXPECT_EQ(result, trimmed("a\xFF"));
    EXPECT_FALSE(result.sharesBufferWith(shared));
}

// The empty text counts as blank, and so does any run of White_Space characters. U+200B is not
// White_Space, so a text of it alone is not blank.
TEST(TextTrimmed, IsBlank) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \n\t\r\u00A0\u3000\u202F\u2028"));
    EXPECT_FALSE(isBlank("a"));
    EXPECT_FALSE(isBlank("  .  "));
    EXPECT_FALSE(isBlank("\u200B"));
}

// Both predicates are held to the same answer for every sample. The first list is White_Space
// characters from C0, Latin-1 and the General Punctuation block. The second holds letters, NUL,
// format characters and an emoji.
TEST(TextTrimmed, CharacterClasses) {
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
                       U'\u2007', U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
        // std::hex makes the failure message show the code point in hexadecimal instead of as a
        // decimal number.
        EXPECT_TRUE(isWhitespaceOrNewline(c)) << std::hex << static_cast<unsigned>(c);
        EXPECT_TRUE(isUnicodeWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'a', U'\0', U'\u200B', U'\uFEFF', U'\u180E', U'\u00AD', U'\U0001F600'}) {
        EXPECT_FALSE(isWhitespaceOrNewline(c)) << std::hex << static_cast<unsigned>(c);
        EXPECT_FALSE(isUnicodeWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
}

// ---- Splitting and collapsing -----------------------------------------------------------------

struct SplitCase {
    std::string input;
    std::vector<std::string> expected;
};

// Leading, trailing and adjacent blanks produce no empty pieces, so "" and "   " give an empty
// vector, not one empty string. CR LF between words is a single gap.
TEST(TextSplitOnWhitespace, SplitsAndDropsEmptyPieces) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"  a b\tc\n\nd  ", {"a", "b", "c", "d"}},
        {"a\u00A0b\u3000c\u2028d\u202Fe", {"a", "b", "c", "d", "e"}},
        {"a\u200Bb", {"a\u200Bb"}},
        {kFamily + " " + kEDecomposed, {kFamily, kEDecomposed}},
        {"x\r\ny", {"x", "y"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitOnWhitespace(c.input), c.expected) << "input: " << c.input;
    }
}

// In every row the expected text is the pieces splitOnWhitespace would give, joined by one U+0020.
// A text made only of blanks therefore collapses to "".
TEST(TextCollapseWhitespace, JoinsTheWordsWithSingleBlanks) {
    const std::vector<TrimCase> cases = {
        // Three indented lines give their words on one line.
        {"  first line\n    second line\n\tthird line  ", "first line second line third line"},
        // A text of blanks only gives the empty text.
        {"     ", ""},
        {"", ""},
        {"a\r\nb", "a b"},
        {"a\u00A0\u00A0b\u3000c", "a b c"},
        {"\u2028x\u2029", "x"},
        {"already one line", "already one line"},
        {kFamily + "\n\n" + kFlagDE, kFamily + " " + kFlagDE},
        {"a\u200Bb", "a\u200Bb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collapseWhitespace(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(TextReplacingOccurrences, ReplacesLiterally) {
    EXPECT_EQ(replacingOccurrences("a\\nb\\nc", "\\n", " "), "a b c");
    // Matching runs left to right without overlap. The match at 0 consumes "aa" and scanning
    // resumes at index 2, leaving "a": "aaa" becomes "ba", not "bb".
    EXPECT_EQ(replacingOccurrences("aaa", "aa", "b"), "ba");
    // An empty needle leaves the text unchanged instead of matching between every character.
    EXPECT_EQ(replacingOccurrences("abc", "", "x"), "abc");
    EXPECT_EQ(replacingOccurrences("abc", "d", "x"), "abc");
    EXPECT_EQ(replacingOccurrences(kGrin + "a" + kGrin, kGrin, "!"), "!a!");
    // Literal: a decomposed é is not the precomposed one.
    EXPECT_EQ(replacingOccurrences(kEDecomposed, kEAcute, "x"), kEDecomposed);
}

// ---- Grapheme clusters ------------------------------------------------------------------------

struct CountCase {
    std::string input;
    std::size_t expected;
};

// Counting follows extended grapheme clusters: "\r\n" is one cluster, while "\n\r" is two.
// "\r\r\n" is a lone CR and then CR LF, so 2. "caf" plus a decomposed é plus "!" is 5.
TEST(TextGraphemeCount, CountsUserPerceivedCharacters) {
    const std::vector<CountCase> cases = {
        {"", 0},
        {"abc", 3},
        {kEAcute, 1},
        {kEDecomposed, 1},
        {"a\u0301\u0302\u0303", 1},  // stacked marks
        {kFamily, 1},
        {kFlagDE, 1},
        {kFlagDE + kFlagFR, 2},
        {kThumbsMedium, 1},
        {kGrin + kGrin, 2},
        {"\r\n", 1},
        {"a\r\nb", 3},
        {"\n\r", 2},
        {"\r\r\n", 2},
        {"\uD55C\uAD6D\uC5B4", 3},  // 한국어, precomposed syllables
        {"\u1100\u1161\u11A8", 1},  // one syllable of conjoining jamo
        {"caf" + kEDecomposed + "!", 5},
        {"\xFF\xFE", 2},  // each ill-formed byte is one U+FFFD
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(TextGraphemeCount, ListsTheClusters) {
    // The expected clusters, joined in order, rebuild the input exactly, so the listing neither
    // drops nor reorders bytes.
    std::vector<std::string> expected = {"a", kEDecomposed, kFamily, kFlagDE, "\r\n", kThumbsMedium};
    EXPECT_EQ(graphemeClusters("a" + kEDecomposed + kFamily + kFlagDE + "\r\n" + kThumbsMedium), expected);
    EXPECT_TRUE(graphemeClusters("").empty());
    EXPECT_EQ(graphemeClusters("ab"), (std::vector<std::string>{"a", "b"}));
}

// ---- names shown in menus -----------------------------------------------------------------------

TEST(MenuNames, ControlCharactersGoAndBidiControlsAreIsolated) {
    using namespace std::string_literals;
    struct Case {
        std::string input, withoutControls, isolated;
    };
    // The "s" literal keeps the embedded NUL in the std::string. withoutControlCharacters drops C0
    // controls (tab and newline included), DEL and C1 NEL, but leaves bidi controls in place.
    // bidiSafe keeps those controls and works only on bidi formatting.
    const Case cases[] = {
        {"Work", "Work", "Work"},
        {"Wo\0rk\x1b[2J"s, "Work[2J", "Wo\0rk\x1b[2J"s},
        {"a\tb\nc\x7f\u0085d", "abcd", "a\tb\nc\x7f\u0085d"},
        {"\u202Eevil.txt", "\u202Eevil.txt", "\u2068evil.txt\u2069"},
        {"x\u2067y", "x\u2067y", "\u2068xy\u2069"},
        {"\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD",
         "\u05E9\u05DC\u05D5\u05DD"},  // plain RTL text
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutControlCharacters(c.input), c.withoutControls) << c.input;
        EXPECT_EQ(bidiSafe(c.input), c.isolated) << c.input;
    }
}

// Per the table, bidiSafe removes overrides (U+202D, U+202E), embeddings (U+202A, U+202B), their
// PDF (U+202C), unmatched isolate openers and stray PDIs. It keeps balanced isolates and the RLM,
// LRM and ALM marks. Any text that held such a character is wrapped in FSI U+2068 … PDI U+2069,
// unless the whole text is already one such isolate.
TEST(MenuNames, ShownTextsLoseWhatCouldReorderThemAndKeepEverythingElse) {
    struct Case {
        const char* name;
        std::string input, shown;
    };
    const Case cases[] = {
        {"override hiding an executable", "invoice\u202Efdp.exe", "\u2068invoicefdp.exe\u2069"},
        {"left-to-right override", "\u202Dabc", "\u2068abc\u2069"},
        {"embeddings and their pops", "a\u202Ab\u202Cc\u202Bd\u202C", "\u2068abcd\u2069"},
        {"a balanced isolate stays", "to \u2067\u05E9\u05DC\u2069 x",
         "\u2068to \u2067\u05E9\u05DC\u2069 x\u2069"},
        {"a pop without its isolate", "a\u2069b", "\u2068ab\u2069"},
        {"an isolate left open around a closed one", "\u2066a\u2067b\u2069", "\u2068a\u2067b\u2069\u2069"},
        {"marks stay", "abc\u200F!\u200E\u061C", "\u2068abc\u200F!\u200E\u061C\u2069"},
        {"already isolated", "\u2068abc\u2069", "\u2068abc\u2069"},
        {"two isolates side by side are wrapped", "\u2068a\u2069\u2068b\u2069",
         "\u2068\u2068a\u2069\u2068b\u2069\u2069"},
        {"clean left-to-right title", "report 2024.pdf", "report 2024.pdf"},
        {"Arabic title", "\u0645\u0631\u062D\u0628\u0627 123", "\u0645\u0631\u062D\u0628\u0627 123"},
        {"Hebrew among Latin", "shalom \u05E9\u05DC\u05D5\u05DD.txt", "shalom \u05E9\u05DC\u05D5\u05DD.txt"},
        {"ill-formed bytes pass through", "\xff\u202E", "\u2068\xff\u2069"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bidiSafe(c.input), c.shown);
        // bidiSafe must leave its own output unchanged, so it can be applied again to a text that
        // is already shown.
        EXPECT_EQ(bidiSafe(c.shown), c.shown) << "what is shown is already safe";
    }
}

// reorderingBidiControls reports, in UTF-16 units, the characters that bidiSafe would remove. In
// the third case the RLI…PDI pair at 1 and 3 is balanced and the RLM is a mark, so only the stray
// PDI at 5 is reported.
TEST(MenuNames, TheReorderingControlsOfARichTextAreFoundByTheSameRule) {
    struct Case {
        std::u16string text;
        std::vector<TextRange> ranges;
    };
    const Case cases[] = {
        {u"invoice\u202Efdp.exe", {{7, 1}}},
        {u"\U0001F600\u202Ax\u202C", {{2, 1}, {4, 1}}},  // counted in UTF-16 code units
        {u"a\u2067b\u2069 \u2069\u200F", {{5, 1}}},
        {u"\u05E9\u05DC\u05D5\u05DD", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(reorderingBidiControls(c.text), c.ranges);
}

// ---- truncateMiddle ---------------------------------------------------------------------------

struct TruncateCase {
    std::string input;
    // limit and tail are ints so that zero and negative values can be tested.
    int limit;
    int tail;
    std::string expected;
};

// When the text is longer than the limit, the result is a head, the ellipsis and a tail, with
// limit characters in all. The tail is clamped: 10 becomes 3 for limit 5 ("a…fgh"), while 0 and −2
// become 1 ("…h", "abcde…h"). A limit of 0 or below gives the ellipsis alone.
TEST(TextTruncateMiddle, FollowsTheSnippetTitleRule) {
    const std::string letters = "abcdefgh";
    std::string hundred;
    // 100 ASCII letters cycling a–z, so each position can be told apart when the head and tail are
    // checked.
    for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('a' + i % 26));
    const std::vector<TruncateCase> cases = {
        // The edge cases of menu titles.
        {letters, 5, 10, "a" + kEllipsis + "fgh"},
        {letters, 2, 0, kEllipsis + "h"},
        {letters, 1, 10, kEllipsis},
        {letters, 8, 3, letters},
        // More.
        {letters, 0, 3, kEllipsis},
        {letters, -4, 3, kEllipsis},
        {"", 1, 0, kEllipsis},
        {"", 5, 2, ""},
        {letters, 7, 3, "abc" + kEllipsis + "fgh"},
        {letters, 7, -2, "abcde" + kEllipsis + "h"},
        {letters, 3, 1, "a" + kEllipsis + "h"},
        {letters, 9, 3, letters},
        // A 100-character line with 40 and 10: its first 29 characters, "…", its last 10.
        {hundred, 40, 10, hundred.substr(0, 29) + kEllipsis + hundred.substr(90)},
        // Never splits a cluster.
        {kFamily + kFamily + kFamily + kFamily + kFamily + kFamily, 5, 2,
         kFamily + kFamily + kEllipsis + kFamily + kFamily},
        {kEDecomposed + "bcdefgh" + kEDecomposed, 4, 1, kEDecomposed + "b" + kEllipsis + kEDecomposed},
        {"a\r\nb\r\nc\r\nd", 5, 2, "a\r\n" + kEllipsis + "\r\nd"},
        {kFlagDE + kFlagFR + kFlagDE + kFlagFR, 3, 1, kFlagDE + kEllipsis + kFlagFR},
        // Exactly at the limit in characters though longer in bytes: unchanged.
        {kFamily + kFamily + kFamily, 3, 1, kFamily + kFamily + kFamily},
    };
    for (const auto& c : cases) {
        std::string got = truncateMiddle(c.input, c.limit, c.tail);
        EXPECT_EQ(got, c.expected) << "input: " << c.input << " limit " << c.limit << " tail " << c.tail;
        // Whenever truncation happened, the result has exactly limit clusters, the ellipsis
        // counting as one: 29 + 1 + 10 = 40 for the hundred-letter line.
        if (c.limit >= 1 && graphemeCount(c.input) > static_cast<std::size_t>(c.limit)) {
            EXPECT_EQ(graphemeCount(got), static_cast<std::size_t>(c.limit));
        }
    }
}

// The default snippet title, composed from these rules.
std::string defaultTitleForTest(std::string_view text) {
    // The text is changed in order: the two-character sequence backslash-n becomes a space, the
    // ends are trimmed, and then the text is truncated to 40 characters with a 10-character tail.
    return truncateMiddle(trimmed(replacingOccurrences(text, "\\n", " ")), 40, 10);
}

TEST(TextTruncateMiddle, ComposesIntoTheDefaultSnippetTitle) {
    EXPECT_EQ(defaultTitleForTest("one\\ntwo"), "one two");
    EXPECT_EQ(defaultTitleForTest("one\ntwo"), "one\ntwo");  // a real line feed stays
    // Every backslash-n becomes a space, so trimming leaves "". truncateMiddle keeps an empty text
    // empty under limit 40.
    EXPECT_EQ(defaultTitleForTest("\\n \\n\\n  \\n"), "");
    // The menus: 54 and 12 give the first 41 characters, "…", the last 12.
    std::string line(60, 'x');
    // The "abc" prefix makes the head distinguishable from the tail of x's. 41 + 1 + 12 = 54, and
    // substr(48) is the last 12 of the 60 characters.
    line.replace(0, 3, "abc");
    EXPECT_EQ(truncateMiddle(line, 54, 12), line.substr(0, 41) + kEllipsis + line.substr(48));
}

// ---- Bounded clusters -------------------------------------------------------------------------

// `count` copies of `piece` after `base`.
std::string repeated(const std::string& base, const std::string& piece, std::size_t count) {
    // Returns base followed by count copies of piece. An empty base builds runs with no leading
    // letter.
    std::string out = base;
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

const std::string kAcute = "\u0301";  // a combining mark: joins the character before it
const std::string kZwj = "\u200D";

// Counts the bytes that are not continuation bytes (10xxxxxx). For valid UTF-8 this is the number
// of code points, and it is computed without calling the code under test.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// In these expectations, a cluster longer than 32 code points is cut to its first 32, and shorter
// clusters are kept whole. The results include a letter and 31 marks, 32 bare marks, and a grin
// with 15 ZWJ+grin pairs plus a trailing ZWJ. Adjacent clusters are bounded one by one.
TEST(TextBoundedClusters, CutsOnlyClustersPastTheBound) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain text", "hello, world", "hello, world"},
        {"ordinary clusters", kFamily + kEDecomposed + kFlagDE + "\u1100\u1161\u11A8",
         kFamily + kEDecomposed + kFlagDE + "\u1100\u1161\u11A8"},
        {"exactly at the bound", repeated("a", kAcute, 31), repeated("a", kAcute, 31)},
        {"one letter under a million marks", repeated("a", kAcute, 1'000'000), repeated("a", kAcute, 31)},
        {"marks with no letter under them", repeated("", kAcute, 5000), repeated("", kAcute, 32)},
        {"a long cluster between ordinary text", "x" + repeated("e", kAcute, 100) + "y",
         "x" + repeated("e", kAcute, 31) + "y"},
        {"an endless emoji sequence", repeated(kGrin, kZwj + kGrin, 5000),
         repeated(kGrin, kZwj + kGrin, 15) + kZwj},
        {"a run of Hangul leading consonants", repeated("", "\u1100", 3000), repeated("", "\u1100", 32)},
        {"several long clusters", repeated("a", kAcute, 50) + " " + repeated("b", kAcute, 50),
         repeated("a", kAcute, 31) + " " + repeated("b", kAcute, 31)},
        {"a long line with a few marks", "caf" + kAcute + " " + std::string(60, 'x') + kEllipsis,
         "caf" + kAcute + " " + std::string(60, 'x') + kEllipsis},
        {"two letters at the bound, more marks than the bound in all",
         repeated("a", kAcute, 31) + repeated("b", kAcute, 31),
         repeated("a", kAcute, 31) + repeated("b", kAcute, 31)},
    };
    // CR LF is one character of two ASCII code points: a bound of one cuts it.
    EXPECT_EQ(withBoundedClusters("a\r\n" + kEDecomposed, 1), "a\re");
    for (const Case& c : cases) {
        const std::string bounded = withBoundedClusters(c.text);
        EXPECT_EQ(bounded, c.expected) << c.what;
        EXPECT_TRUE(isValidUtf8(bounded)) << c.what;
        // Segments the bounded output again and measures each cluster independently, so the
        // per-cluster bound holds after re-segmentation too.
        for (const std::string& cluster : graphemeClusters(bounded))
            EXPECT_LE(codePoints(cluster), kShownClusterCodePoints) << c.what;
    }
}

// Titles are made with truncateMiddle: whatever the text is made of, a title holds at most `limit`
// characters of at most kShownClusterCodePoints code points each.
TEST(TextBoundedClusters, TitlesOfPathologicalTextsStaySmall) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // A 2 MB line with no clusters to cut, so only the 29 + ellipsis + 10 truncation applies.
    const std::string longLine(2'000'000, 'x');
    const Case cases[] = {
        {"one letter under a million marks", repeated("a", kAcute, 1'000'000), repeated("a", kAcute, 31)},
        {"one huge line", longLine, std::string(29, 'x') + kEllipsis + std::string(10, 'x')},
        {"many huge clusters", repeated("", repeated("o", kAcute, 40), 60),
         repeated("", repeated("o", kAcute, 31), 29) + kEllipsis +
             repeated("", repeated("o", kAcute, 31), 10)},
        {"a huge cluster at each end", repeated("a", kAcute, 500) + " middle " + repeated("z", kAcute, 500),
         repeated("a", kAcute, 31) + " middle " + repeated("z", kAcute, 31)},
    };
    for (const Case& c : cases) {
        const std::string title = truncateMiddle(c.text, 40, 10);
        EXPECT_EQ(title, c.expected) << c.what;
        // Since a title has at most 40 clusters, each bounded, its total code point count cannot
        // exceed 40 times the per-cluster bound.
        EXPECT_LE(codePoints(title), 40 * kShownClusterCodePoints) << c.what;
    }
}

// ---- Canonical equivalence --------------------------------------------------------------------

TEST(TextCanonical, KeysAreNfc) {
    // The keys are NFC: composition, singletons (Angstrom sign to Å), conjoining jamo composed to
    // a syllable, and canonical reordering. Dot below (class 220) is put before dot above (class
    // 230) and then composes with "a" into U+1EA1. Compatibility mappings such as the ligature are
    // left alone.
    const std::vector<TrimCase> cases = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {kEDecomposed, kEAcute},
        {kEAcute, kEAcute},
        {"\u212B", "\u00C5"},  // ANGSTROM SIGN -> A WITH RING ABOVE
        {"A\u030A", "\u00C5"},
        {"\u1100\u1161", "\uAC00"},         // conjoining jamo -> syllable
        {"a\u0307\u0323", "\u1EA1\u0307"},  // marks reordered canonically
        {"\uFB01", "\uFB01"},               // the fi ligature is only compatibility-equivalent
        {kFamily, kFamily},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalKey(c.input), c.expected) << "input: " << c.input;
    }
}

// Equality of the NFC keys, so case differences and compatibility-only equivalents stay unequal,
// and a byte that is not UTF-8 compares as U+FFFD.
TEST(TextCanonical, EqualityIsCanonicalEquivalence) {
    EXPECT_TRUE(canonicallyEqual(kEDecomposed, kEAcute));
    EXPECT_TRUE(canonicallyEqual("caf" + kEDecomposed, "caf" + kEAcute));
    EXPECT_TRUE(canonicallyEqual("\u212B", "\u00C5"));
    EXPECT_TRUE(canonicallyEqual("a\u0323\u0307", "a\u0307\u0323"));
    EXPECT_TRUE(canonicallyEqual("", ""));
    EXPECT_FALSE(canonicallyEqual("e", kEAcute));
    EXPECT_FALSE(canonicallyEqual("\uFB01", "fi"));
    EXPECT_FALSE(canonicallyEqual("abc", "abd"));
    // Both already in NFC and different: unequal without normalizing (a singleton like the Kelvin sign
    // is not in NFC, so it still meets its letter).
    EXPECT_FALSE(canonicallyEqual("caf" + kEAcute, "caf" + kEAcute + "s"));
    // The Kelvin sign is a canonical singleton, so its NFC form is the letter K.
    EXPECT_TRUE(canonicallyEqual("\u212A", "K"));
    EXPECT_TRUE(canonicallyEqual("a\xFF", "a\uFFFD"));  // a byte that is not UTF-8 reads as U+FFFD
    EXPECT_FALSE(canonicallyEqual("E", "e"));
}

// Three spellings of "café", two canonical forms: the set ends with 2 entries. Finding by
// std::string_view compiles only if CanonicalHash and CanonicalEqual are transparent, since
// std::string cannot be built implicitly from a string_view.
TEST(TextCanonical, EquivalentTextsAreOneKeyOfSetsAndMaps) {
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual> set;
    set.insert("caf" + kEAcute);
    set.insert("caf" + kEDecomposed);
    set.insert("cafe");
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count("caf" + kEDecomposed), 1u);
    EXPECT_TRUE(set.find(std::string_view("caf\u00E9")) != set.end());

    std::unordered_map<std::string, int, CanonicalHash, CanonicalEqual> map;
    map["\u212B"] = 1;
    map["\u00C5"] += 1;
    map["A\u030A"] += 1;
    // All three spellings of Å reach one entry, so the value grows 1 + 1 + 1 = 3.
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->second, 3);

    std::map<std::string, int, CanonicalLess> ordered;
    ordered[kEDecomposed] = 1;
    // The decomposed and precomposed é share one key under CanonicalLess, so this assignment
    // overwrites the value instead of adding an entry.
    ordered[kEAcute] = 2;
    ordered["z"] = 3;
    EXPECT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered.begin()->first, "z");  // "z" (U+007A) before "é" (U+00E9)

    CanonicalHash hash;
    EXPECT_EQ(hash(kEDecomposed), hash(kEAcute));
    // The hash must agree with the equality used beside it: "\xFF" equals U+FFFD, so both must
    // hash alike or unordered lookups would miss.
    EXPECT_EQ(hash("\xFF"), hash("\uFFFD"));
}

// ---- Case -------------------------------------------------------------------------------------

TEST(TextCase, UsesTheDefaultFullMappings) {
    // Default full mappings, not tailored to a locale: ß becomes "SS" and the ligature becomes
    // "FI", both one-to-two. Decomposed input stays decomposed, since case mapping does not
    // normalize.
    const std::vector<TrimCase> upper = {
        {"", ""},
        {"hello, World 1", "HELLO, WORLD 1"},
        {"stra\u00DFe", "STRASSE"},
        {"\uFB01", "FI"},
        {"i", "I"},  // no Turkish dotted capital
        {kEAcute + "a", "\u00C9A"},
        {kEDecomposed, "E\u0301"},
        {"\u03B1\u03B2\u03B3", "\u0391\u0392\u0393"},
        {kFamily, kFamily},
    };
    for (const auto& c : upper) EXPECT_EQ(uppercased(c.input), c.expected) << "input: " << c.input;

    const std::vector<TrimCase> lower = {
        {"", ""},
        {"HELLO, World 1", "hello, world 1"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // ΟΔΟΣ -> οδος with final sigma
        {"\u00C9", kEAcute},
        {"I", "i"},  // no Turkish dotless i
        {"\u0130", "i\u0307"},
        {"\u212A", "k"},  // KELVIN SIGN
    };
    for (const auto& c : lower) EXPECT_EQ(lowercased(c.input), c.expected) << "input: " << c.input;
}

struct ContainsCase {
    std::string haystack;
    std::string needle;
    bool expected;
};

// Both sides are folded for case and stripped of diacritics before matching. So ß matches "SS" in
// either direction, é matches "e", and Kelvin matches "k". A virama is kept, and no-break space is
// not folded to space. The empty needle is found in any text, even "".
TEST(TextContainsInsensitive, IgnoresCaseAndDiacritics) {
    const std::vector<ContainsCase> cases = {
        {"Hello World", "world", true},
        {"Hello World", "WORLD", true},
        {"Hello", "", true},
        {"", "", true},
        {"", "a", false},
        {"hello", "world", false},
        {"abc", "abcd", false},
        {"Caf" + kEAcute, "cafe", true},
        {"Cafe", "caf" + kEAcute, true},
        {"caf" + kEDecomposed, "CAF\u00C9", true},
        {"CAF\u00C9", "caf" + kEDecomposed, true},
        {"Stra\u00DFe", "STRASSE", true},
        {"STRASSE", "stra\u00DFe", true},
        {"r\u00E9sum\u00E9", "RESUME", true},
        {"na\u00EFve", "NAI", true},
        {"\u00C5ngstr\u00F6m", "angstrom", true},
        {"\u03A3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2", "\u03A3\u0399\u03A3\u03A5\u03A6\u039F\u03A3", true},
        {"\u041C\u043E\u0441\u043A\u0432\u0430\u0301", "\u043C\u043E\u0441\u043A\u0432\u0430", true},
        {"\u212A", "k", true},
        {"Ti\u1EBFng Vi\u1EC7t", "tieng viet", true},
        {"say " + kFamily + " hi", kFamily, true},
        {"\u0915\u094D\u0937", "\u0915\u0937", false},  // a Devanagari virama is not a diacritic
        {"x\u00A0y", "x y", false},                     // no blank folding
        {"\xFF"
         "abc",
         "ABC", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(containsInsensitive(c.haystack, c.needle), c.expected)
            << "haystack: " << c.haystack << " needle: " << c.needle;
    }
}

// ---- UTF-16 -----------------------------------------------------------------------------------

TEST(TextUtf16, LengthsAndRoundTrips) {
    // A code point outside the BMP takes two units, so the grin is 2, a flag of two regional
    // indicators 4, and the family sequence 8.
    const std::vector<CountCase> cases = {
        {"", 0},      {"abc", 3},   {kEAcute, 1},  {kEDecomposed, 2}, {kGrin, 2},
        {kFamily, 8}, {kFlagDE, 4}, {"\u3000", 1}, {"\r\n", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Length(c.input), c.expected) << "input: " << c.input;
        std::u16string u = toUtf16(c.input);
        EXPECT_EQ(u.size(), c.expected);
        // For valid input the round trip through UTF-16 returns the exact bytes.
        EXPECT_EQ(fromUtf16(u), c.input);
    }
    EXPECT_EQ(toUtf16("a" + kGrin), (std::u16string{u'a', 0xD83D, 0xDE00}));
    // An unpaired high surrogate at the end and an unpaired low one at the start each become one
    // U+FFFD.
    EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD83D}), "a\uFFFD");  // unpaired surrogate
    EXPECT_EQ(fromUtf16(std::u16string{0xDE00, u'b'}), "\uFFFDb");
}

struct SubstringCase {
    std::string text;
    TextRange range;
    std::string expected;
};

// Ranges are start and length in UTF-16 units, clamped to the text. A start past the end gives "".
// A bound inside a surrogate pair rounds down to unit 1: for {2,2} the start rounds down and the
// end stays 4, giving the emoji and "b", while for {1,1} the end rounds down to 1, leaving
// nothing.
TEST(TextUtf16, SubstringsByUtf16Ranges) {
    const std::string t = "a" + kGrin + "b";  // units: a(0) 😀(1,2) b(3)
    // The largest size_t, so start plus length overflows. {3, huge} must still give "b".
    const std::size_t huge = static_cast<std::size_t>(-1);
    const std::vector<SubstringCase> cases = {
        {t, {0, 1}, "a"},
        {t, {1, 2}, kGrin},
        {t, {3, 1}, "b"},
        {t, {0, 4}, t},
        {t, {0, 100}, t},
        {t, {100, 5}, ""},
        {t, {4, 0}, ""},
        {t, {3, huge}, "b"},
        // Bounds inside the surrogate pair round down to the start of the pair.
        {t, {2, 2}, kGrin + "b"},
        {t, {1, 1}, ""},
        {t, {0, 2}, "a"},
        {t, {2, 0}, ""},
        {kEDecomposed + "x", {1, 2}, "\u0301x"},  // UTF-16 ranges may split a cluster, never a scalar
        {kFamily + "abc", {8, 3}, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(substringUtf16(c.text, c.range), c.expected) << "text: " << c.text << " range " << c.range;
    }
}

// A byte range [begin, end) becomes a UTF-16 start and length. Byte 2 lies inside the emoji (bytes
// 1–4) and rounds down to unit 1. An end past the text is clamped, and (6,3) gives the empty range
// at unit 4, the end of the text.
TEST(TextUtf16, RangesOfByteOffsets) {
    const std::string t = "a" + kGrin + "b";
    EXPECT_EQ(utf16RangeOfBytes(t, 0, 1), (TextRange{0, 1}));
    EXPECT_EQ(utf16RangeOfBytes(t, 1, 5), (TextRange{1, 2}));
    EXPECT_EQ(utf16RangeOfBytes(t, 5, 6), (TextRange{3, 1}));
    EXPECT_EQ(utf16RangeOfBytes(t, 2, 6), (TextRange{1, 3}));  // rounded down to the emoji's start
    EXPECT_EQ(utf16RangeOfBytes(t, 5, 100), (TextRange{3, 1}));
    EXPECT_EQ(utf16RangeOfBytes(t, 6, 3), (TextRange{4, 0}));
}

// Ranges are half-open, [start, start + length): {2,3} ends at 5 and excludes it. intersects needs
// a nonempty overlap, so an empty range meets nothing.
TEST(TextRange, Operations) {
    TextRange r{2, 3};
    EXPECT_EQ(r.end(), 5u);
    EXPECT_TRUE(r.contains(2));
    EXPECT_TRUE(r.contains(4));
    EXPECT_FALSE(r.contains(5));
    EXPECT_TRUE(r.contains(TextRange{3, 2}));
    EXPECT_FALSE(r.contains(TextRange{3, 3}));
    EXPECT_TRUE(r.intersects(TextRange{4, 10}));
    EXPECT_FALSE(r.intersects(TextRange{5, 10}));
    EXPECT_FALSE(r.intersects(TextRange{3, 0}));
    EXPECT_EQ(r, (TextRange{2, 3}));
    EXPECT_NE(r, (TextRange{2, 4}));
}

// ---- Ill-formed UTF-8 -------------------------------------------------------------------------

TEST(TextInvalidUtf8, IsRepairedWithReplacementCharacters) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain"));
    // U+10FFFF, the highest code point, is valid, and so are long multi-code-point clusters.
    EXPECT_TRUE(isValidUtf8(kFamily + kEDecomposed + "\U0010FFFF"));
    EXPECT_EQ(validUtf8("a\xFF"
                        "b"),
              "a\uFFFD"
              "b");
    // The C3 lead byte expects a continuation; "(" is not one, so only C3 becomes U+FFFD and "("
    // is kept.
    EXPECT_EQ(validUtf8("\xC3\x28"), "\uFFFD(");
    EXPECT_EQ(trimmed(" \xFF "), "\uFFFD");
    EXPECT_EQ(canonicalKey("\xC3\x28"), "\uFFFD(");
    EXPECT_EQ(utf16Length("\xF0\x9F\x98"), 1u);  // a truncated sequence is one U+FFFD
    // Every function must accept ill-formed input and return valid UTF-8. The lengths, counts and
    // equality with the repaired text show the bytes are read as if repaired first.
    for (const std::string& bad : kInvalid) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        EXPECT_FALSE(isValidUtf8(bad));
        std::string repaired = validUtf8(bad);
        EXPECT_TRUE(isValidUtf8(repaired));
        EXPECT_EQ(utf16Length(bad), toUtf16(bad).size());
        EXPECT_EQ(utf16Length(bad), utf16Length(repaired));
        EXPECT_EQ(graphemeCount(bad), graphemeCount(repaired));
        EXPECT_TRUE(isValidUtf8(trimmed(bad)));
        EXPECT_TRUE(isValidUtf8(collapseWhitespace(bad)));
        EXPECT_TRUE(isValidUtf8(canonicalKey(bad)));
        EXPECT_TRUE(isValidUtf8(uppercased(bad)));
        EXPECT_TRUE(isValidUtf8(lowercased(bad)));
        EXPECT_TRUE(isValidUtf8(truncateMiddle(bad + bad + bad, 3, 1)));
        EXPECT_TRUE(isValidUtf8(substringUtf16(bad, {0, 2})));
        EXPECT_TRUE(isValidUtf8(fromUtf16(toUtf16(bad))));
        for (const std::string& piece : splitOnWhitespace(bad)) EXPECT_TRUE(isValidUtf8(piece));
        for (const std::string& piece : graphemeClusters(bad)) EXPECT_TRUE(isValidUtf8(piece));
        EXPECT_TRUE(canonicallyEqual(bad, repaired));
        EXPECT_TRUE(containsInsensitive(bad, bad));
        (void)isBlank(bad);
    }
}

// The head and tail are each kept within edge bytes and joined by a line feed. A cut falls back to
// a space when there is one, else to a character boundary. With edge 8, "alpha be" backs up to
// "alpha " and "ma delta" moves forward to "delta". For the grins, 6 bytes hold one whole 4-byte
// emoji.
TEST(ShownText, AVeryLongTextShowsItsHeadAndTailCutBetweenWordsAndCharacters) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t edge;
        std::string expected;
    };
    const std::string words = "alpha beta gamma delta";                       // 22 bytes
    const std::string grins = kGrin + kGrin + kGrin + kGrin + kGrin + kGrin;  // 24 bytes, no space
    const Case cases[] = {
        {"short enough", words, 11, words},
        {"cut back to the spaces", words, 8, "alpha \ndelta"},
        {"no space: whole characters", grins, 6, kGrin + "\n" + kGrin},
        {"empty", "", 4, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shownText(c.text, c.edge), c.expected) << c.what;

    // A 50 MB text shows at most twice the edge and a line break, however it is made.
    const std::string huge(50 * 1024 * 1024, 'x');
    // 50 MB of ASCII without spaces, so each edge is cut at exactly kShownTextEdge bytes and the
    // line feed sits at that index.
    const std::string shown = shownText(huge);
    EXPECT_EQ(shown.size(), 2 * kShownTextEdge + 1);
    EXPECT_EQ(shown[kShownTextEdge], '\n');
}

// Every line of a tool tip, split at its line feeds.
std::vector<std::string> toolTipLines(const std::string& tip) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = tip.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(tip.substr(start, end - start));
    lines.push_back(tip.substr(start));
    return lines;
}

// Per the cases, toolTipHead turns CR LF, CR and U+2028 into line feeds. It breaks a line after
// its last blank within 80 characters, or hard at 80, and stops after 20 lines with an ellipsis.
// Rows with an empty expectation check only these bounds.
TEST(ToolTipHead, ShowsABoundedHeadOfSmallLongLineAndHugeClips) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // empty: only the bounds are checked
    };
    const std::string word10 = "abcdefghi ";  // 10 characters with its blank
    std::string eightyOne;
    for (int i = 0; i < 8; ++i) eightyOne += word10;
    // The eight words fill 80 characters, ending in a blank. The break replaces that blank at
    // index 79, so the first line is the first 79 characters.
    eightyOne += "z";  // 81 characters: the last word goes to the next line
    std::string manyLines;
    for (int i = 1; i <= 30; ++i) manyLines += "line " + std::to_string(i) + "\n";
    std::string expectedLines;
    // The ellipsis is appended to the 20th line itself, not placed on a line of its own.
    for (int i = 1; i <= 20; ++i) expectedLines += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
    const Case cases[] = {
        {"a small clip shows whole", "Hello,\n  world", "Hello,\n  world"},
        {"an empty text", "", ""},
        {"line breaks of any kind become line feeds", "a\r\nb\rc\u2028d", "a\nb\nc\nd"},
        {"a long line breaks after its last blank within 80", eightyOne, eightyOne.substr(0, 79) + "\nz"},
        {"a line without blanks breaks after 80 characters", std::string(170, 'x'),
         std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(10, 'x')},
        {"20 lines, then an ellipsis", manyLines, expectedLines + "\u2026"},
        {"a bidi override cut off stays closed", "\u202Eevil" + std::string(3000, 'x'), ""},
        {"one line of 2 MB", std::string(2 << 20, 'y'), ""},
        {"15 MB of short lines",
         [] {
             std::string text;
             while (text.size() < (15u << 20)) text += "10:41:07 worker handled request in 12 ms\n";
             return text;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        const std::string tip = toolTipHead(c.text);
        // An empty expectation means "bounds only", except for the empty input, whose real
        // expected tip is "".
        if (!c.expected.empty() || c.text.empty()) {
            EXPECT_EQ(tip, c.expected) << c.what;
        }
        const auto lines = toolTipLines(tip);
        EXPECT_LE(lines.size(), kToolTipLines) << c.what;
        // 80 characters, the ellipsis and an isolate around a text that held bidi controls.
        for (const auto& line : lines) EXPECT_LE(graphemeCount(line), kToolTipLineCharacters + 3) << c.what;
        // The tip must already be bidi-safe, so for the override case the head keeps its wrapping
        // isolate closed even though the text was cut.
        EXPECT_EQ(bidiSafe(tip), tip) << c.what;
        // Only the 2 MB and 15 MB inputs pass this size. Their tips must end with the ellipsis,
        // optionally followed by a closing PDI.
        if (c.text.size() > 4000) {
            EXPECT_TRUE(tip.ends_with("\u2026") || tip.ends_with("\u2026\u2069")) << c.what;
        }
    }
}

}  // namespace
}  // namespace corvane
