// Line breaks kept through a block-only text area: the text comes back as it was, and edits keep
// every break outside what the user changed.
#include "editors/line_break_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

// The raw text the area holds for a shown text: blocks joined by the block separator.
std::u16string rawOf(std::u16string shown) {
    std::replace(shown.begin(), shown.end(), u'\n', LineBreakKeeper::kBlockSeparator);
    return shown;
}

TEST(LineBreakKeeperTest, AwkwardTextsComeBackUnchanged) {
    const std::vector<std::u16string> texts = {
        u"",
        u"one line",
        u"a\r\nb\nc\rd",
        u"\r\n\r\n",
        u"\r\r\n\n\r",
        u"para\u2029graph and line\u2028separators",
        u"no\u00a0break\u00a0spaces\tand tabs",
        u"e\u0301\u0327 combining",
        u"\U0001F469\u200D\U0001F469\u200D\U0001F467 family",
        u"\u05e9\u05dc\u05d5\u05dd right to left\r\n\u0645\u0631\u062d\u0628\u0627",
        u"frame\uFDD0marks\uFDD1",
        u"trailing\n",
    };
    for (const auto& text : texts) {
        LineBreakKeeper keeper;
        const std::u16string shown = keeper.load(text);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), u'\r'), 0);
        EXPECT_EQ(keeper.breakCount(),
                  static_cast<std::size_t>(std::count(shown.begin(), shown.end(), u'\n')));
        EXPECT_TRUE(keeper.restore(rawOf(shown)) == text);
    }
}

struct EditCase {
    const char* name;
    std::u16string original;
    std::u16string after;  // the raw text after the edit, '\n' standing for the block separator
    std::u16string expected;
};

TEST(LineBreakKeeperTest, EditsKeepTheOtherBreaks) {
    const std::vector<EditCase> cases = {
        {"typing inside a line", u"a\r\nb\rc", u"aX\nb\nc", u"aX\r\nb\rc"},
        {"typing at the end", u"a\r\nb", u"a\nb!", u"a\r\nb!"},
        {"a new line", u"a\r\nb", u"a\nb\nc", u"a\r\nb\nc"},
        {"a new line at the start", u"a\u2029b", u"\na\nb", u"\na\u2029b"},
        {"joining two lines", u"a\r\nb\rc", u"ab\nc", u"ab\rc"},
        {"replacing everything", u"a\r\nb\rc", u"x\ny", u"x\ny"},
        {"deleting everything", u"a\r\nb", u"", u""},
        {"pasting lines after a break", u"a\rb", u"a\n1\n2\nb", u"a\r1\n2\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineBreakKeeper keeper;
        const std::u16string before = rawOf(keeper.load(c.original));
        const std::u16string after = rawOf(c.after);
        keeper.update(before, after);
        EXPECT_TRUE(keeper.restore(after) == c.expected);
    }
}

}  // namespace
}  // namespace corvane
