#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "smartfolders/regex_windows.h"

namespace corvane {
namespace {

bool isDigitOutsideAscii(char32_t c) {
    return c >= 0x0660 && c <= 0x0669;
}

bool holdsThreeOrMore(std::u16string_view run) {
    return run.size() >= 3;
}

TEST(RegexWindows, WidensRunsByWhatAWordBoundaryReads) {
    const RunCharacters digits{RunCharacters::asciiSet(false, true, ""), isDigitOutsideAscii};
    const struct {
        std::string text;
        std::vector<TextRange> windows;
    } cases[] = {
        {"123", {{0, 3}}},                               // the whole text: nothing to add
        {"ab 123 cd", {{2, 5}}},                         // one character on each side
        {"12 ab 3456", {{5, 5}}},                        // a run too short to search is left out
        {"x\u0301\u200B123", {{0, 6}}},                  // back over a combining mark and a format character
        {"\u0661\u0662\u0663 4567x", {{0, 4}, {3, 6}}},  // neighbours may share a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runWindows(toUtf16(c.text), digits, holdsThreeOrMore), c.windows) << c.text;
    }
}

TEST(RegexWindows, ReportsMatchesInTheRangesOfTheWholeText) {
    const std::u16string text = u"a1 \u00E9 b22 c333";
    const auto matches = regexMatchesInWindows("([a-z])(\\d+)", RegexOption::None, text, {{0, 3}, {5, 8}});
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].range, (TextRange{0, 2}));
    EXPECT_EQ(matches[1].range, (TextRange{5, 3}));
    EXPECT_EQ(matches[2].groupRange(2), (TextRange{10, 3}));
    EXPECT_TRUE(regexMatchesInWindows("(", RegexOption::None, text, {{0, 3}}).empty());
}

}  // namespace
}  // namespace corvane
