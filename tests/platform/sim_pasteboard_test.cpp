/*
 * Tests SimPasteboard, an in-memory pasteboard driven by the test. Every change raises a change
 * count by one: another app's simulated copy, a clear, or one of its own writes. writes() records
 * only its own writes, each with the count it produced. Writes can be refused, leaving content and
 * count as they were. A pending item offers its types at once and serves waiting data requests
 * when its PendingPasteboardItem is fulfilled, unless a newer change came first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pending_pasteboard_item.h"
#include "platform/sim/sim_pasteboard.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using Write = SimPasteboard::Write;

// Builds one item from (type, data) pairs, keeping their order, since item comparisons depend on
// it.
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
        // The result converts to bool for success, and whyNot() gives the refusal reason, or an
        // empty string when the write went through.
        const auto result = pasteboard.writeString(text);
        written.push_back(static_cast<bool>(result));
        reasons.push_back(result.whyNot());
    }
    EXPECT_THAT(written, ElementsAre(true, true, false, false, true));
    EXPECT_THAT(reasons, ElementsAre("", "", "held by another client", "held by another client", ""));
    // refusedWrites() counts the refusals separately; they are not in writes().
    EXPECT_EQ(pasteboard.refusedWrites(), 2);
    EXPECT_EQ(pasteboard.writes().size(), 3u);
    // 100, plus 1 for the simulated copy, plus 3 for the accepted writes, gives 104; the two
    // refused writes add nothing.
    EXPECT_EQ(pasteboard.changeCount(), 104);
    EXPECT_EQ(pasteboard.string(), "five");

    // Called without counts, the refusal lasts until acceptWrites.
    pasteboard.refuseWrites("held by another client");
    // A refused clear returns the unchanged count 104 and leaves the content alone.
    EXPECT_EQ(pasteboard.clearContents(), 104);
    // Even an empty item list is refused while refusing, and "five" stays.
    EXPECT_FALSE(pasteboard.writeItems({}));
    EXPECT_EQ(pasteboard.string(), "five");
    pasteboard.acceptWrites();
    // Once writes are accepted again, an empty list still counts as a change: 104 becomes 105.
    EXPECT_TRUE(pasteboard.writeItems({}));
    EXPECT_EQ(pasteboard.changeCount(), 105);
}

TEST(SimPasteboardTest, EveryChangeRaisesTheCountByOneAndOnlyOwnWritesAreRecorded) {
    SimPasteboard pasteboard(100);
    EXPECT_EQ(pasteboard.changeCount(), 100);

    // simulateCopyString returns the count it made; it changes the content but is not recorded in
    // writes().
    EXPECT_EQ(pasteboard.simulateCopyString("from another app"), 101);
    // A clear is its own change and is recorded as a write of kind clear.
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
    // writeString is recorded as one item holding a single String payload.
    EXPECT_THAT(writes[2].items, ElementsAre(item({{PasteboardType::String, "plain"}})));

    // setChangeCount moves the counter, and the next change continues from it: 7 becomes 8.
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
    // Every type of every item comes back in its order, including an empty custom payload.
    EXPECT_EQ(pasteboard.items(), items);

    // A simulated copy of the same items stores them unchanged too.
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
        // string() takes the String payload of the first item that has one, even when other types
        // come first. Empty or white-space text is still a value; no String at all gives nullopt.
        EXPECT_EQ(pasteboard.string(), c.expected);
    }
}

TEST(SimPasteboardTest, ConcealedLastsUntilTheNextChange) {
    SimPasteboard pasteboard;
    EXPECT_FALSE(pasteboard.isConcealed());

    // The concealed flag belongs to this copy only.
    pasteboard.simulateCopyString("hunter2", /*concealed=*/true);
    EXPECT_TRUE(pasteboard.isConcealed());
    EXPECT_EQ(pasteboard.string(), "hunter2");

    ASSERT_TRUE(pasteboard.writeString("ours"));
    // An own write is a new change, so concealment ends.
    EXPECT_FALSE(pasteboard.isConcealed());

    // A copy that carries the marker type itself counts as concealed too.
    pasteboard.simulateCopy({item({{PasteboardType::String, "secret"}, {PasteboardType::Concealed, ""}})});
    // The marker type alone makes the copy concealed, without the flag.
    EXPECT_TRUE(pasteboard.isConcealed());
    pasteboard.simulateCopyString("plain");
    // A later plain copy ends it again.
    EXPECT_FALSE(pasteboard.isConcealed());
}

// An item whose data is still being made: its types are offered at once, a request meanwhile waits, and
// what ends the wait decides its answer.
TEST(SimPasteboardTest, APendingItemIsOfferedAtOnceAndARequestWaitsForItsData) {
    struct Case {
        const char* name;
        // Runs while the data request is waiting; it decides what that request gets.
        std::function<void(SimPasteboard&, PendingPasteboardItem&)> meanwhile;
        std::optional<std::string> answer;  // what the waiting request gets
        std::vector<std::string> offeredAfter;
    };
    const auto made = item({{PasteboardType::Png, "edited"}});
    const Case cases[] = {
        {"made",
         [&](SimPasteboard&, PendingPasteboardItem& pending) { pending.fulfil(made); },
         "edited",
         {PasteboardType::Png}},
        {"could not be made",
         [](SimPasteboard&, PendingPasteboardItem& pending) { pending.fulfil(std::nullopt); },
         std::nullopt,
         {}},
        {"another copy first",
         [&](SimPasteboard& pasteboard, PendingPasteboardItem& pending) {
             // The newer copy is a later change, so fulfilling afterwards answers the waiting
             // request with nothing, and the newer copy's types are offered instead.
             pasteboard.simulateCopyString("newer");
             pending.fulfil(made);
         },
         std::nullopt,
         {PasteboardType::String}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimPasteboard pasteboard(100);
        // "before" takes the count from 100 to 101, so the pending write makes 102.
        pasteboard.simulateCopyString("before");
        auto pending = std::make_shared<PendingPasteboardItem>(
            std::vector<std::string>{PasteboardType::Png, PasteboardType::Tiff});
        const auto written = pasteboard.writePendingItem(pending);
        ASSERT_TRUE(written);
        EXPECT_EQ(written.changeCount(), 102);
        ASSERT_EQ(pasteboard.writes().size(), 1u);
        EXPECT_EQ(pasteboard.writes()[0].kind, Write::Kind::pending);
        EXPECT_THAT(pasteboard.offeredTypes(), ElementsAre(PasteboardType::Png, PasteboardType::Tiff));
        // Within the 100 ms the PNG is not ready. It is reported as lateType with no items,
        // instead of falling back to the older "before" copy.
        const auto meanwhile = pasteboard.snapshot(SnapshotDeadlines::within(std::chrono::milliseconds(100)));
        ASSERT_TRUE(meanwhile);
        EXPECT_EQ(meanwhile->lateType, PasteboardType::Png) << "nothing of the copy before";
        EXPECT_TRUE(meanwhile->items.empty());

        std::vector<std::optional<std::string>> answers;
        // Only the PNG request can be answered; the answer is kept as text, or nullopt when no
        // data came.
        pasteboard.requestData(PasteboardType::Png, [&](std::optional<SharedBytes> data) {
            answers.push_back(data ? std::optional(std::string(stringViewOfBytes(data->bytes())))
                                   : std::nullopt);
        });
        pasteboard.requestData(PasteboardType::Html, [&](std::optional<SharedBytes> data) {
            EXPECT_FALSE(data) << "a type it does not offer is refused at once";
        });
        EXPECT_TRUE(answers.empty()) << "the request waits";
        c.meanwhile(pasteboard, *pending);
        EXPECT_THAT(answers, ElementsAre(c.answer));
        // When the item could not be made, nothing is offered any more.
        EXPECT_EQ(pasteboard.offeredTypes(), c.offeredAfter);
        // Only requests answered with data count as served.
        EXPECT_EQ(pasteboard.servedDataRequestCount(), c.answer ? 1u : 0u);
    }
}

TEST(SimPasteboardTest, AMadeItemIsTheContentUnderTheChangeItsWriteMade) {
    SimPasteboard pasteboard(7);
    auto pending = std::make_shared<PendingPasteboardItem>(std::vector<std::string>{PasteboardType::String});
    ASSERT_TRUE(pasteboard.writePendingItem(pending));
    // Before fulfilment only the types are offered, so there is no string yet.
    EXPECT_FALSE(pasteboard.string());
    pending->fulfil(item({{PasteboardType::String, "made"}}));
    // Fulfilling does not add a change: the count stays at 8, the one writePendingItem made from
    // 7.
    EXPECT_EQ(pasteboard.changeCount(), 8);
    EXPECT_EQ(pasteboard.string(), "made");
    EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{item({{PasteboardType::String, "made"}})});
}

}  // namespace
}  // namespace corvane
