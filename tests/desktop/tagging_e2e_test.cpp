// The whole application under Xvfb: texts copied by another program are recorded with the content
// tags that the registry gives them, in the order the history file keeps. The registry's own table
// (tests/smartfolders) covers every tag; these few texts follow it from a copy to the file.
#include <gtest/gtest.h>

#include <algorithm>

#include "../smartfolders/tagging_cases.h"
#include "base/text.h"
#include "corvane_session.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;

// Several tags in their stored order, a text recorded trimmed, and a text with no tag at all.
const char* const kCopiedTexts[] = {
    "https://acme.atlassian.net/browse/PROJ-7",
    "  ls -la\n",
    "Just a plain sentence about nothing much.",
};

// The registry table's case for this text; nothing when the table lacks it.
const testing::TaggingCase* caseOf(const std::string& text) {
    const auto& cases = testing::taggingCases();
    const auto it = std::find_if(cases.begin(), cases.end(), [&](const auto& c) { return c.text == text; });
    return it == cases.end() ? nullptr : &*it;
}

TEST(TaggingEndToEnd, CopiedTextsCarryTheirTagsInTheHistoryFile) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());

    for (const char* text : kCopiedTexts) {
        ASSERT_TRUE(copyWithXclip(text)) << text;
        // The capture records the copied text trimmed.
        ASSERT_TRUE(session.waitForHistoryText(trimmed(text))) << text;
    }
    EXPECT_EQ(session.terminate(), 0);

    for (const char* text : kCopiedTexts) {
        const auto* expected = caseOf(text);
        ASSERT_NE(expected, nullptr) << text;
        const auto entry = session.entryWithText(trimmed(text));
        ASSERT_TRUE(entry.has_value()) << text;
        EXPECT_EQ((*entry)["autoTags"], JsonValue(expected->tags)) << text;
    }
}

}  // namespace
}  // namespace corvane
