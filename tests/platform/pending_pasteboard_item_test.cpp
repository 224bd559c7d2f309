/*
 * Tests PendingPasteboardItem, which holds a pasteboard item that is offered by type before its
 * data exists. The first fulfil, with an item or with nullopt, fixes the result. Handlers added
 * with whenFulfilled run once at that moment, or at once if it has already happened. waitUntil
 * blocks a thread until fulfilment or a deadline.
 */
#include "platform/pending_pasteboard_item.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

// Builds an item with a single PNG payload, so results can be compared by content.
PasteboardItem pngItem(const std::string& data) {
    PasteboardItem item;
    item.payloadByType.emplace_back(PasteboardType::Png, bytesFromString(data));
    return item;
}

TEST(PendingPasteboardItemTest, OnlyTheFirstFulfilmentCountsAndEveryHandlerRunsOnce) {
    PendingPasteboardItem pending({PasteboardType::Png});
    int before = 0;
    int after = 0;
    pending.whenFulfilled([&] { ++before; });
    EXPECT_FALSE(pending.isFulfilled());
    EXPECT_FALSE(pending.item());
    pending.fulfil(pngItem("first"));
    // These fulfils are ignored: item() stays "first" and the earlier handler is not run again, so
    // before stays 1.
    pending.fulfil(pngItem("second"));
    pending.fulfil(std::nullopt);
    EXPECT_EQ(before, 1);
    pending.whenFulfilled([&] { ++after; });
    EXPECT_EQ(after, 1) << "runs at once once fulfilled";
    ASSERT_TRUE(pending.item());
    EXPECT_EQ(*pending.item(), pngItem("first"));
}

TEST(PendingPasteboardItemTest, AWaitEndsWhenAnotherThreadFulfilsItOrAtItsDeadline) {
    PendingPasteboardItem unfulfilled({PasteboardType::Png});
    // Nothing fulfils this one, so the wait ends with false at the 20 ms deadline.
    EXPECT_FALSE(unfulfilled.waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));

    PendingPasteboardItem pending({PasteboardType::Png});
    std::thread maker([&] { pending.fulfil(pngItem("made")); });
    // The long deadline only bounds a hang. The wait returns true as soon as the thread fulfils,
    // whether that happens before or during the wait.
    EXPECT_TRUE(pending.waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    maker.join();
    EXPECT_EQ(pending.item(), pngItem("made"));
}

}  // namespace
}  // namespace corvane
