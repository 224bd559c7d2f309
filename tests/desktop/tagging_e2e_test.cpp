// The whole application under Xvfb: texts copied by another program are recorded with the content
// tags that the registry gives them, in the order the history file keeps.
#include <gtest/gtest.h>

#include "../smartfolders/tagging_cases.h"
#include "base/text.h"
#include "corvane_session.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

TEST(TaggingEndToEnd, CopiedTextsCarryTheirTagsInTheHistoryFile) {
    const auto& cases = testing::taggingCases();
    CorvaneSession session;
    std::filesystem::create_directories(session.configFolder());
    // Room for every case: the history keeps four times the visible limit.
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "clipboardHistoryLimit": {"type": "integer", "value": 50}
    })"));
    ASSERT_TRUE(session.start());
    waitUntil([] { return false; }, 1.0);  // let the launch finish

    for (const auto& c : cases) {
        ASSERT_TRUE(copyWithXclip(c.text)) << c.text;
        // The capture records the copied text trimmed.
        ASSERT_TRUE(session.waitForHistoryText(trimmed(c.text), 5)) << c.text;
    }
    EXPECT_EQ(session.terminate(), 0);

    for (const auto& c : cases) {
        const auto entry = session.entryWithText(trimmed(c.text));
        ASSERT_TRUE(entry.has_value()) << c.text;
        EXPECT_EQ((*entry)["autoTags"], JsonValue(c.tags)) << c.text;
    }
}

}  // namespace
}  // namespace corvane
