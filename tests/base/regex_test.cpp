/*
 * Exercises the regex wrapper through the compiled Regex type and the free functions that compile
 * a pattern per call, checking that every location and length is counted in UTF-16 code units of
 * UTF-8 input. Compiles go through a shared, bounded cache unless compileUncached is used; the
 * cache tests compare cached and fresh results and show a Regex still working after its entry is
 * evicted or the cache cleared. Invalid patterns give an empty optional from compile and the
 * negative result from each free function, and invalid UTF-8 text is read with replacement
 * characters. The expected ranges below show kGrin, kFamily and kFlagDE spanning 2, 8 and 4 UTF-16
 * units.
 */
#include "base/regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "grapheme_samples.h"

namespace corvane {
namespace {

using testing::kFamily;
using testing::kFlagDE;
using testing::kGrin;

TEST(RegexCompile, InvalidPatternsGiveNothing) {
    // Covers unbalanced groups, a quantifier with nothing to repeat, a reversed bound or range, a
    // lone backslash, an unterminated or digit-led group name, a doubled quantifier and an unknown
    // property; both compile paths must reject each.
    for (const char* pattern : {"(", ")", "a)", "[a-", "*a", "a{2,1}", "\\", "(?<name", "[z-a]", "(?<1a>x)",
                                "a**", "\\p{NoSuchProperty}"}) {
        EXPECT_FALSE(Regex::compile(pattern).has_value()) << pattern;
        EXPECT_FALSE(Regex::compileUncached(pattern).has_value()) << pattern;
    }
    // The empty pattern is valid and, as the match tests show, matches an empty range.
    for (const char* pattern : {"", "a", "\\d+", "(?i)abc", "\\p{L}+", "[[:alpha:]]", "(?<year>\\d{4})",
                                "\\bfoo\\b", "a{2,}", "(?:x|y)*?"}) {
        EXPECT_TRUE(Regex::compile(pattern).has_value()) << pattern;
    }
}

TEST(RegexCompile, ReportsPatternOptionsAndGroups) {
    auto re = Regex::compile("(?<year>\\d{4})-(?<month>\\d{2})(-(\\d{2}))?", RegexOption::CaseInsensitive);
    ASSERT_TRUE(re);
    EXPECT_EQ(re->pattern(), "(?<year>\\d{4})-(?<month>\\d{2})(-(\\d{2}))?");
    EXPECT_EQ(re->options(), RegexOption::CaseInsensitive);
    // Named, unnamed and nested groups all count: year, month, the optional -dd group and the
    // digits inside it make 4.
    EXPECT_EQ(re->numberOfCaptureGroups(), 4u);
    EXPECT_EQ(re->groupNumber("year"), 1u);
    EXPECT_EQ(re->groupNumber("month"), 2u);
    // An unknown name gives nullopt rather than a group number.
    EXPECT_EQ(re->groupNumber("day"), std::nullopt);
}

TEST(RegexOptions, CombineAsBits) {
    // CaseInsensitive is 1 and AnchorsMatchLines 2, so the union is 3; AllowCommentsAndWhitespace
    // adds 8 to reach 11.
    RegexOption o = RegexOption::CaseInsensitive | RegexOption::AnchorsMatchLines;
    EXPECT_EQ(static_cast<unsigned>(o), 3u);
    EXPECT_EQ(o & RegexOption::CaseInsensitive, RegexOption::CaseInsensitive);
    EXPECT_EQ(o & RegexOption::DotMatchesLineSeparators, RegexOption::None);
    EXPECT_TRUE(hasOption(o, RegexOption::AnchorsMatchLines));
    EXPECT_FALSE(hasOption(o, RegexOption::AllowCommentsAndWhitespace));
    o |= RegexOption::AllowCommentsAndWhitespace;
    EXPECT_EQ(static_cast<unsigned>(o), 11u);
    EXPECT_EQ(static_cast<unsigned>(RegexOption::DotMatchesLineSeparators), 4u);
}

struct FirstMatchCase {
    std::string pattern;
    RegexOption options;
    std::string text;
    std::optional<TextRange> expected;
};

TEST(RegexFirstMatch, ReportsUtf16Ranges) {
    const auto none = RegexOption::None;
    // Ranges are {location, length} in UTF-16 units: kGrin + " x123" puts the digits at 2 + 2 = 4;
    // e followed by U+0301 is two units, so x sits at 2, while after a precomposed é it sits at 1.
    // Case folding is full, so (?i)straße matches STRASSE over 7 units, and /pull/ needs a slash
    // right after pull, so pulls does not match.
    const std::vector<FirstMatchCase> cases = {
        {"\\d+", none, "abc 123 def 45", TextRange{4, 3}},
        {"\\d+", none, "no digits", std::nullopt},
        {"\\d+", none, "", std::nullopt},
        {"", none, "abc", TextRange{0, 0}},
        // After an emoji (a surrogate pair) the location counts two units for it.
        {"\\d+", none, kGrin + " x123", TextRange{4, 3}},
        {"abc", none, kFamily + "abc", TextRange{8, 3}},
        {"b", none, kFlagDE + "ab", TextRange{5, 1}},
        {"x", none, "e\u0301x", TextRange{2, 1}},
        {"x", none, "\u00E9x", TextRange{1, 1}},
        {".", none, kGrin, TextRange{0, 2}},            // . takes a whole code point
        {"\\X", none, kFamily + "a", TextRange{0, 8}},  // \X takes a whole grapheme cluster
        // No canonical equivalence in patterns (as on the platform).
        {"\u00E9", none, "e\u0301", std::nullopt},
        // Options.
        {"HELLO", none, "say hello", std::nullopt},
        {"HELLO", RegexOption::CaseInsensitive, "say hello", TextRange{4, 5}},
        {"^b", none, "a\nb", std::nullopt},
        {"^b", RegexOption::AnchorsMatchLines, "a\nb", TextRange{2, 1}},
        {"a$", RegexOption::AnchorsMatchLines, "a\nb", TextRange{0, 1}},
        {"a.b", none, "a\nb", std::nullopt},
        {"a.b", RegexOption::DotMatchesLineSeparators, "a\nb", TextRange{0, 3}},
        {"a b # a comment", none, "ab", std::nullopt},
        {"a b # a comment", RegexOption::AllowCommentsAndWhitespace, "ab", TextRange{0, 2}},
        {"a.b", RegexOption::IgnoreMetacharacters, "axb a.b", TextRange{4, 3}},
        {"(?i)stra\u00DFe", none, "STRASSE", TextRange{0, 7}},  // full case folding of literals
        // Patterns the detectors use.
        {"\\b[A-Z]{2}\\d{2}[A-Z0-9]{10,30}\\b", none, "IBAN DE44500105175407324931 ok", TextRange{5, 22}},
        {"/pull/(\\d+)", RegexOption::CaseInsensitive, "/org/repo/PULL/42", TextRange{9, 8}},
        {"/pull/(\\d+)", none, "/org/repo/pulls/42", std::nullopt},
    };
    // Group 0 of every match must equal the whole match range.
    for (const auto& c : cases) {
        auto match = regexFirstMatch(c.pattern, c.text, c.options);
        ASSERT_EQ(match.has_value(), c.expected.has_value()) << c.pattern << " in " << c.text;
        if (match) {
            EXPECT_EQ(match->range, *c.expected) << c.pattern << " in " << c.text;
            EXPECT_EQ(match->groups.at(0), match->range);
        }
    }
}

TEST(RegexFirstMatch, CapturesGroups) {
    // After kGrin's two units and " mail ", the match starts at 8: me spans 8 to 10 and host 11 to
    // 15.
    auto re = Regex::compile("(\\w+)@(\\w+)(\\.com)?");
    ASSERT_TRUE(re);
    const std::string text = kGrin + " mail me@host now";
    auto m = re->firstMatch(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->range, (TextRange{8, 7}));
    ASSERT_EQ(m->groups.size(), 4u);
    EXPECT_EQ(m->groups[1], (TextRange{8, 2}));
    EXPECT_EQ(m->groups[2], (TextRange{11, 4}));
    EXPECT_EQ(m->groups[3], std::nullopt);  // the optional group took no part
    EXPECT_EQ(m->capture(text, 0), "me@host");
    EXPECT_EQ(m->capture(text, 1), "me");
    EXPECT_EQ(m->capture(text, 2), "host");
    // capture gives an empty string both for a group that took no part and for an index past the
    // last group, such as 99.
    EXPECT_EQ(m->capture(text, 3), "");
    EXPECT_EQ(m->capture(text, 99), "");
    EXPECT_EQ(substringUtf16(text, m->range), "me@host");

    // With alternation only the branch that matched reports a range.
    auto alt = regexFirstMatch("(a)|(b)", "b");
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->groups[1], std::nullopt);
    EXPECT_EQ(alt->groups[2], (TextRange{0, 1}));

    // Emoji are not letters, so \p{L}+ skips kFamily and finds the accented word; capture maps the
    // UTF-16 range back to its UTF-8 bytes.
    auto word = regexFirstMatch("\\p{L}+", "  " + kFamily + " h\u00E9llo");
    ASSERT_TRUE(word);
    EXPECT_EQ(word->capture("  " + kFamily + " h\u00E9llo", 0), "h\u00E9llo");
}

TEST(RegexAllMatches, EnumeratesLeftToRightIncludingEmptyMatches) {
    auto ranges = [](const std::vector<RegexMatch>& ms) {
        std::vector<TextRange> out;
        for (const auto& m : ms) out.push_back(m.range);
        return out;
    };
    // The empty match at 0 is followed by a step over b, aaa at 1 and a final empty match at the
    // end, 4.
    EXPECT_EQ(ranges(regexAllMatches("a*", "baaa")), (std::vector<TextRange>{{0, 0}, {1, 3}, {4, 0}}));
    EXPECT_EQ(ranges(regexAllMatches("\\w+", "one two three")),
              (std::vector<TextRange>{{0, 3}, {4, 3}, {8, 5}}));
    EXPECT_EQ(ranges(regexAllMatches("x", kGrin + "x" + kGrin + "x")),
              (std::vector<TextRange>{{2, 1}, {5, 1}}));
    // An empty pattern matches at 0 and 2 only, never between the two halves of the surrogate
    // pair.
    EXPECT_EQ(ranges(regexAllMatches("", kGrin)), (std::vector<TextRange>{{0, 0}, {2, 0}}));
    EXPECT_TRUE(regexAllMatches("z", "abc").empty());
    EXPECT_EQ(regexNumberOfMatches("\\w+", "one two three"), 3u);
    // x* on three letters gives an empty match before each letter and one at the end: 4.
    EXPECT_EQ(regexNumberOfMatches("x*", "abc"), 4u);
    EXPECT_EQ(regexNumberOfMatches("\\d", ""), 0u);
}

TEST(RegexMatches, AnywhereOrEntirely) {
    auto re = Regex::compile("\\d+");
    ASSERT_TRUE(re);
    // matches looks for any occurrence and matchesEntirely needs the whole text, so \d+ fails on
    // the empty string while ^\s*$ succeeds there.
    EXPECT_TRUE(re->matches("abc123"));
    EXPECT_FALSE(re->matches("abc"));
    EXPECT_TRUE(re->matchesEntirely("123"));
    EXPECT_FALSE(re->matchesEntirely("123a"));
    EXPECT_FALSE(re->matchesEntirely(""));
    EXPECT_TRUE(regexMatches("^\\s*$", ""));
    EXPECT_TRUE(regexMatches("^[A-Z]", "Abc"));
    EXPECT_FALSE(regexMatches("^[A-Z]", "abc"));
    EXPECT_TRUE(regexMatches("^[A-Z]", "abc", RegexOption::CaseInsensitive));
}

struct ReplaceCase {
    std::string pattern;
    std::string text;
    std::string templ;
    std::string expected;
};

TEST(RegexReplacingAll, FollowsTheTemplateRules) {
    // A $ with digits names a group: with one group, $10 is group 1 then a literal 0, and with ten
    // groups it is group 10. A missing or non-participating group inserts nothing, a $ without
    // digits is literal, a backslash escapes the next character and a trailing lone backslash is
    // dropped; . over kFamily replaces five code points.
    const std::vector<ReplaceCase> cases = {
        {"(\\w+)@(\\w+)", "me@host you@there", "$2 at $1", "host at me there at you"},
        {"o", "foo", "0", "f00"},
        {"z", "foo", "0", "foo"},
        {"x*", "abc", "-", "-a-b-c-"},
        {"(a)", "a", "$x", "$x"},        // "$" without digits is literal
        {"(a)", "a", "\\$1", "$1"},      // escaped dollar
        {"(a)", "a", "\\\\$1", "\\a"},   // escaped backslash, then the group
        {"(a)", "a", "$10", "a0"},       // one group: one digit is read
        {"(a)", "a", "$5", ""},          // a group that does not exist gives ""
        {"(a)|(b)", "b", "[$1]", "[]"},  // a group that took no part gives ""
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$10$1", "ja"},  // ten groups: two digits
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$99", ""},
        {"(a)", "a", "x\\", "x"},  // a trailing backslash is dropped
        {"a", kGrin + "a" + kGrin, "b", kGrin + "b" + kGrin},
        {"\\s+", "a \n\t b", " ", "a b"},
        {"(?<w>\\w)", "ab", "<$1>", "<a><b>"},
        {"e\u0301", "cafe\u0301!", "\u00E9", "caf\u00E9!"},
        {".", kFamily, "x", "xxxxx"},  // five code points
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regexReplacingAll(c.pattern, c.text, c.templ), c.expected)
            << c.pattern << " in " << c.text << " with " << c.templ;
    }
    auto re = Regex::compile("\\d");
    ASSERT_TRUE(re);
    // The member form gives the same result as the free function.
    EXPECT_EQ(re->replacingAll("a1b22", "#"), "a#b##");
}

TEST(RegexEscaping, EscapesPatternsAndTemplates) {
    const std::string literal = "a.b*c+(d)[e]{f}^$|?\\/";
    // Every metacharacter is escaped, so the pattern finds literal as one run of its size, which
    // equals its UTF-16 length because it is all ASCII, and a dot no longer matches X.
    std::string escaped = Regex::escapedPattern(literal);
    EXPECT_EQ(Regex::escapedPattern("a.b"), "a\\.b");
    auto m = regexFirstMatch(escaped, "xx" + literal + "yy");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->range, (TextRange{2, literal.size()}));
    EXPECT_FALSE(regexMatches(escaped, "aXb*c"));
    // Each $ and backslash gets a backslash, so replacing with the escaped template inserts the
    // text literally.
    EXPECT_EQ(Regex::escapedTemplate("$1 \\ $"), "\\$1 \\\\ \\$");
    EXPECT_EQ(regexReplacingAll("x", "x", Regex::escapedTemplate("$1\\")), "$1\\");
}

TEST(RegexFreeFunctions, InvalidPatternsGiveTheNegativeResult) {
    // Each free function turns the compile failure into its negative value: no match, no matches,
    // false, zero and the text unchanged.
    for (const char* pattern : {"(", "[a-", "*", "a{2,1}"}) {
        EXPECT_EQ(regexFirstMatch(pattern, "a(b[a-*"), std::nullopt) << pattern;
        EXPECT_TRUE(regexAllMatches(pattern, "a(b[a-*").empty()) << pattern;
        EXPECT_FALSE(regexMatches(pattern, "a(b[a-*")) << pattern;
        EXPECT_EQ(regexNumberOfMatches(pattern, "a(b[a-*"), 0u) << pattern;
        EXPECT_EQ(regexReplacingAll(pattern, "a(b[a-*", "X"), "a(b[a-*") << pattern;
    }
}

TEST(RegexInvalidUtf8, TextIsReadWithReplacementCharacters) {
    // The literal is split so that b is not read as a further hex digit of the \xFF escape.
    const std::string text =
        "a\xFF"
        "b";
    auto m = regexFirstMatch("b", text);
    ASSERT_TRUE(m);
    // The stray byte reads as one U+FFFD, a single UTF-16 unit, so b sits at 2 and capture maps
    // the range back to the byte b.
    EXPECT_EQ(m->range, (TextRange{2, 1}));
    EXPECT_EQ(m->capture(text, 0), "b");
    EXPECT_TRUE(regexMatches("\uFFFD", text));
    // When something is replaced the stray byte comes back as U+FFFD; with no match the input is
    // returned byte for byte.
    EXPECT_EQ(regexReplacingAll("b", text, "c"),
              "a\uFFFD"
              "c");
    EXPECT_EQ(regexReplacingAll("z", text, "c"), text);  // no match: unchanged
    // The stray byte does not make an unbalanced group valid, while in a valid pattern it matches
    // the text's stray byte.
    EXPECT_FALSE(Regex::compile("(\xFF").has_value());
    EXPECT_TRUE(regexMatches("a\xFF", text));
}

TEST(RegexCache, GivesTheSameResultsAsFreshCompiles) {
    // Starts from an empty cache so the size check below counts only these compiles.
    clearRegexCache();
    EXPECT_EQ(regexCacheSize(), 0u);
    auto a = Regex::compile("\\d+");
    auto b = Regex::compile("\\d+");
    auto c = Regex::compile("\\d+", RegexOption::CaseInsensitive);
    EXPECT_FALSE(Regex::compile("(").has_value());
    EXPECT_FALSE(Regex::compile("(").has_value());
    EXPECT_EQ(regexCacheSize(), 3u);  // two option sets of one pattern, one failure
    auto fresh = Regex::compileUncached("\\d+");
    ASSERT_TRUE(a && b && c && fresh);
    const std::string text = kGrin + " 12 and 345";
    EXPECT_EQ(a->allMatches(text), fresh->allMatches(text));
    EXPECT_EQ(b->allMatches(text), fresh->allMatches(text));
    EXPECT_EQ(c->allMatches(text), fresh->allMatches(text));
    EXPECT_EQ(a->replacingAll(text, "<$0>"), fresh->replacingAll(text, "<$0>"));

    // Compiling 300 distinct patterns drives the cache to its limit, and its size must stay within
    // kRegexCacheCapacity.
    for (int i = 0; i < 300; ++i) Regex::compile("p" + std::to_string(i));
    EXPECT_LE(regexCacheSize(), kRegexCacheCapacity);
    // A Regex stays usable after its cache entry is dropped.
    EXPECT_EQ(a->numberOfMatches(text), 2u);
    clearRegexCache();
    // After clearing, a still works, so a Regex does not depend on its cache entry.
    EXPECT_EQ(a->numberOfMatches(text), 2u);
}

TEST(RegexConcurrency, OnePatternServesManyThreads) {
    // One compiled Regex is read from eight threads while the free functions compile, look up and
    // evict cache entries at the same time; any differing result bumps the atomic counter, which
    // must end at zero.
    auto shared = Regex::compile("(\\w+)@(\\w+)");
    ASSERT_TRUE(shared);
    const std::string text = kFamily + " me@host and you@there " + kGrin;
    const auto expected = shared->allMatches(text);
    ASSERT_EQ(expected.size(), 2u);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (shared->allMatches(text) != expected) ++failures;
                if (regexAllMatches("(\\w+)@(\\w+)", text) != expected) ++failures;
                // The decimal form of t * 1000 + i always contains a digit, so at least one match
                // is expected.
                if (regexNumberOfMatches("\\d", std::to_string(t * 1000 + i)) == 0) ++failures;
                // An invalid pattern must never report a match, even under contention.
                if (regexMatches("(", text)) ++failures;
                if (regexReplacingAll("(\\w+)@(\\w+)", text, "$2") != kFamily + " host and there " + kGrin) {
                    ++failures;
                }
                // Enough distinct patterns to keep the cache evicting while others read it.
                if (!regexMatches("x" + std::to_string((t * 300 + i) % 400),
                                  "x" + std::to_string((t * 300 + i) % 400))) {
                    ++failures;
                }
                // kFamily and kGrin are one grapheme each and the text between them is 23
                // characters.
                if (graphemeCount(text) != 1 + 23 + 1) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace corvane
