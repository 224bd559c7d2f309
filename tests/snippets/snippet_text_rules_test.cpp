// Default snippet titles and the case-insensitive equality of group names.
#include <gtest/gtest.h>

#include "base/text.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace {

TEST(DefaultSnippetTitle, ReplacesTypedNewlinesAndShortensInTheMiddle) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
    struct Case {
        std::string text;
        std::string title;
    };
    const Case cases[] = {
        {"hello", "hello"},
        {"one\\ntwo", "one two"},  // a typed backslash-n shows as a blank
        {"one\ntwo", "one\ntwo"},  // a real line feed stays
        {"\\n \\n\\n", ""},        // nothing but typed newlines and blanks
        {"\\nlead and trail\\n", "lead and trail"},
        {hundred, hundred.substr(0, 29) + "\u2026" + hundred.substr(90)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultSnippetTitle(c.text), c.title) << c.text;
    }
    EXPECT_EQ(graphemeCount(defaultSnippetTitle(hundred)), 40u);
}

TEST(GroupNamesEqual, IgnoresCaseWithFullFoldingAndCanonicalEquivalence) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Work", "WORK", true},
        {"Work", "work", true},
        {"Stra\u00DFe", "STRASSE", true},   // ß folds to ss
        {"Caf\u00E9", "CAFE\u0301", true},  // precomposed and decomposed é
        {"\u03A3\u039F\u03A6\u0399\u0391", "\u03C3\u03BF\u03C6\u03B9\u03B1", true},
        {"Work", "Works", false},
        {"Cafe", "Caf\u00E9", false},  // diacritics count
        {"Work ", "Work", false},      // callers trim first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groupNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace corvane
