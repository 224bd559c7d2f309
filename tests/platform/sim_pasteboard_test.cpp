#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sim/sim_pasteboard.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using Write = SimPasteboard::Write;

PasteboardItem item(std::vector<std::pair<std::string, std::string>> pairs) {
    PasteboardItem out;
    for (auto& [type, data] : pairs) out.payloadByType.emplace_back(type, bytesFromString(data));
    return out;
}

// Writes 1 and 2 go through, 3 and 4 are refused, 5 goes through again.
TEST(SimPasteboardTest, RefusedWritesLeaveContentAndCountAndSayWhy) {
    SimPasteboard pasteboard(100);
    pasteboard.simulateCopyString("theirs");
    pasteboard.refuseWrites("held by another client", 2, 2);
    std::vector<bool> written;
    std::vector<std::string> reasons;
    for (const char* text : {"one", "two", "three", "four", "five"}) {
        const auto result = pasteboard.writeString(text);
        written.push_back(static_cast<bool>(result));
        reasons.push_back(result.whyNot());
    }
    EXPECT_THAT(written, ElementsAre(true, true, false, false, true));
    EXPECT_THAT(reasons, ElementsAre("", "", "held by another client", "held by another client", ""));
    EXPECT_EQ(pasteboard.refusedWrites(), 2);
    EXPECT_EQ(pasteboard.writes().size(), 3u);
    EXPECT_EQ(pasteboard.changeCount(), 104);
    EXPECT_EQ(pasteboard.string(), "five");

    pasteboard.refuseWrites("held by another client");
    EXPECT_EQ(pasteboard.clearContents(), 104);
    EXPECT_FALSE(pasteboard.writeItems({}));
    EXPECT_EQ(pasteboard.string(), "five");
    pasteboard.acceptWrites();
    EXPECT_TRUE(pasteboard.writeItems({}));
    EXPECT_EQ(pasteboard.changeCount(), 105);
}

TEST(SimPasteboardTest, EveryChangeRaisesTheCountByOneAndOnlyOwnWritesAreRecorded) {
    SimPasteboard pasteboard(100);
    EXPECT_EQ(pasteboard.changeCount(), 100);

    EXPECT_EQ(pasteboard.simulateCopyString("from another app"), 101);
    EXPECT_EQ(pasteboard.clearContents(), 102);
    EXPECT_TRUE(pasteboard.writeItems({item({{PasteboardType::Html, "<b>x</b>"}})}));
    EXPECT_EQ(pasteboard.changeCount(), 103);
    EXPECT_TRUE(pasteboard.writeString("plain"));
    EXPECT_EQ(pasteboard.changeCount(), 104);

    const auto& writes = pasteboard.writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].kind, Write::Kind::clear);
    EXPECT_EQ(writes[0].changeCount, 102);
    EXPECT_EQ(writes[1].kind, Write::Kind::items);
    EXPECT_EQ(writes[1].changeCount, 103);
    EXPECT_THAT(writes[1].items, ElementsAre(item({{PasteboardType::Html, "<b>x</b>"}})));
    EXPECT_EQ(writes[2].kind, Write::Kind::string);
    EXPECT_EQ(writes[2].changeCount, 104);
    EXPECT_THAT(writes[2].items, ElementsAre(item({{PasteboardType::String, "plain"}})));

    pasteboard.setChangeCount(7);
    EXPECT_EQ(pasteboard.simulateCopyString("again"), 8);
}

TEST(SimPasteboardTest, ItemsRoundTripWithEveryTypeInOrder) {
    SimPasteboard pasteboard;
    const std::vector<PasteboardItem> items = {
        item({{PasteboardType::Png, "\x89PNG"}, {PasteboardType::Tiff, "II*"}}),
        item({{PasteboardType::Rtf, "{\\rtf1 hi}"},
              {PasteboardType::String, "hi"},
              {"com.example.custom", ""}}),
    };
    ASSERT_TRUE(pasteboard.writeItems(items));
    EXPECT_EQ(pasteboard.items(), items);

    pasteboard.simulateCopy(items);
    EXPECT_EQ(pasteboard.items(), items);
}

TEST(SimPasteboardTest, StringComesFromTheFirstItemThatHasOne) {
    struct Case {
        const char* label;
        std::vector<PasteboardItem> items;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"image first, text second",
         {item({{PasteboardType::Png, "png"}}), item({{PasteboardType::String, "second"}}),
          item({{PasteboardType::String, "third"}})},
         "second"},
        {"text among other types",
         {item({{PasteboardType::Html, "<i>a</i>"}, {PasteboardType::String, "a"}})},
         "a"},
        {"empty text is still text", {item({{PasteboardType::String, ""}})}, ""},
        {"white space is kept", {item({{PasteboardType::String, "  a \n"}})}, "  a \n"},
        {"no text at all", {item({{PasteboardType::Png, "png"}})}, std::nullopt},
        {"nothing on the pasteboard", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SimPasteboard pasteboard;
        pasteboard.simulateCopy(c.items);
        EXPECT_EQ(pasteboard.string(), c.expected);
    }
}

TEST(SimPasteboardTest, ConcealedLastsUntilTheNextChange) {
    SimPasteboard pasteboard;
    EXPECT_FALSE(pasteboard.isConcealed());

    pasteboard.simulateCopyString("hunter2", /*concealed=*/true);
    EXPECT_TRUE(pasteboard.isConcealed());
    EXPECT_EQ(pasteboard.string(), "hunter2");

    ASSERT_TRUE(pasteboard.writeString("ours"));
    EXPECT_FALSE(pasteboard.isConcealed());

    // A copy that carries the marker type itself counts as concealed too.
    pasteboard.simulateCopy({item({{PasteboardType::String, "secret"}, {PasteboardType::Concealed, ""}})});
    EXPECT_TRUE(pasteboard.isConcealed());
    pasteboard.simulateCopyString("plain");
    EXPECT_FALSE(pasteboard.isConcealed());
}

}  // namespace
}  // namespace corvane
