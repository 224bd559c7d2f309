/*
 * Exercises pinning through the HistoryTest fixture, where clipPins changes pins, history->pins()
 * reads the stored pin lists, and record, find and loop supply clips and time. Permanent
 * main-history pins are kept as a text list and timed pins as a text-to-expiration map.
 * Smart-folder pins are stored per folder kind and never mark the clip itself as pinned. Pins of
 * unknown ids must leave storage, counters and pending persistence untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "history_fixture.h"

namespace corvane {
namespace {

using testing::HistoryTest;

// Returns a sorted copy so the comparison does not depend on the order in which the permanent list
// is rebuilt.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(HistoryTest, TogglingInTheMainHistory) {
    record("a");
    record("b");
    const auto a = find("a")->id;
    clipPins->pinForDuration(a, std::nullopt, ClipPins::kPinHour);
    EXPECT_EQ(history->pins().loadPinExpirations().count("a"), 1u);

    clipPins->togglePin(a, std::nullopt);  // a timed pin toggles to unpinned, never to permanent
    EXPECT_FALSE(find("a")->pinned);
    EXPECT_TRUE(history->pins().loadPinExpirations().empty());
    clipPins->togglePin(a, std::nullopt);
    EXPECT_TRUE(find("a")->pinned);
    EXPECT_FALSE(find("a")->pinnedUntil);
    EXPECT_EQ(history->pins().loadPinnedTexts(), std::vector<std::string>{"a"});

    // The permanent list is rebuilt from the whole history, whatever it held.
    history->pins().savePinnedTexts({"stale"});
    clipPins->togglePin(find("b")->id, std::nullopt);
    EXPECT_EQ(sorted(history->pins().loadPinnedTexts()), (std::vector<std::string>{"a", "b"}));
    // pinsCounted rises only on pins; the toggle that unpinned a adds nothing.
    EXPECT_EQ(pinsCounted, 3);  // hour pin, re-pin of a, pin of b
    EXPECT_TRUE(history->hasPendingPersist());
}

TEST_F(HistoryTest, PinningForADayReplacesAPermanentPin) {
    record("a");
    const auto a = find("a")->id;
    clipPins->togglePin(a, std::nullopt);
    // Advancing first shows that the day pin's expiration is counted from the current time, not
    // from a's earlier pin.
    loop.advance(5);
    clipPins->pinForDuration(a, std::nullopt, ClipPins::kPinDay);
    EXPECT_EQ(find("a")->pinnedUntil, loop.now().adding(86400));
    EXPECT_TRUE(history->pins().loadPinnedTexts().empty());
    EXPECT_EQ(history->pins().loadPinExpirations().at("a"), loop.now().adding(86400));
    EXPECT_EQ(clipPins->pinBadgeState(*find("a"), std::nullopt), PinBadge::expiresLater);
    // Two hours now remain before the pin ends, and the badge moves from expiresLater to
    // expiresSoon.
    loop.advance(86400 - 7200);
    EXPECT_EQ(clipPins->pinBadgeState(*find("a"), std::nullopt), PinBadge::expiresSoon);
}

TEST_F(HistoryTest, PinningAnImageStoresItsDigestKey) {
    recordImage(bytesFromString("abc"));
    // An image clip is keyed in the pinned list by a digest of its bytes, not by its text.
    clipPins->togglePin(history->recentClipboard()[0].id, std::nullopt);
    EXPECT_EQ(
        history->pins().loadPinnedTexts(),
        std::vector<std::string>{"image:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"});
}

TEST_F(HistoryTest, FolderPinsLiveInDefaultsOnlyAndLeaveOtherFoldersAlone) {
    record("x");
    const auto x = find("x")->id;
    // Seeding the emails folder checks that writing the links folder leaves other folders' lists
    // as they were.
    history->pins().saveSmartFolderPinnedTexts({"other"}, SmartFolderKind::emails);
    clipPins->togglePin(x, SmartFolderKind::links);
    EXPECT_FALSE(find("x")->pinned);
    EXPECT_EQ(history->smartFolderPinnedTexts(SmartFolderKind::links).count("x"), 1u);
    EXPECT_EQ(clipPins->pinBadgeState(*find("x"), SmartFolderKind::links), PinBadge::pinned);
    EXPECT_EQ(clipPins->pinBadgeState(*find("x"), std::nullopt), PinBadge::unpinned);
    EXPECT_EQ(history->pins().smartFolderPinnedTextList(SmartFolderKind::emails),
              std::vector<std::string>{"other"});

    clipPins->pinForDuration(x, SmartFolderKind::links, ClipPins::kPinHour);
    // A timed folder pin removes the clip from that folder's permanent list, as in the main
    // history.
    EXPECT_TRUE(history->pins().smartFolderPinnedTextList(SmartFolderKind::links).empty());
    EXPECT_EQ(clipPins->pinBadgeState(*find("x"), SmartFolderKind::links), PinBadge::expiresSoon);

    clipPins->togglePin(x, SmartFolderKind::links);  // unpins: the folder's entries disappear
    auto folderTexts = defaults.optionalDictionary(PinStore::kFolderPinnedTextsKey);
    ASSERT_TRUE(folderTexts);
    EXPECT_EQ(folderTexts->count("links"), 0u);
    EXPECT_EQ(folderTexts->count("emails"), 1u);
    EXPECT_EQ(history->pins().loadSmartFolderPinExpirations().count("links"), 0u);
}

TEST_F(HistoryTest, AFolderPinBringsBackAClipThatLeftTheHistory) {
    recordImage(bytesFromString("picture"));
    const auto picture = history->recentClipboard()[0].id;
    // 25 texts push the image out of the 20-entry main list, yet recentEntry still finds it.
    for (int i = 0; i < 25; ++i) record("t" + std::to_string(i));
    ASSERT_FALSE(history->recentEntry(picture) == std::nullopt);  // still in the images folder
    ASSERT_EQ(history->recentClipboard().size(), 20u);

    // A folder pin re-adds the clip at the end of the main list, and unpinning drops it again.
    clipPins->togglePin(picture, SmartFolderKind::images);
    ASSERT_EQ(history->recentClipboard().size(), 21u);
    EXPECT_EQ(history->recentClipboard().back().id, picture);
    clipPins->togglePin(picture, SmartFolderKind::images);
    EXPECT_EQ(history->recentClipboard().size(), 20u);
}

TEST_F(HistoryTest, ATimedPinOfAClipThatNoLongerExistsChangesAndCountsNothing) {
    const auto ghost = Uuid::random();
    clipPins->pinForDuration(ghost, std::nullopt, ClipPins::kPinHour);
    clipPins->pinForDuration(ghost, SmartFolderKind::links, ClipPins::kPinHour);
    clipPins->togglePin(ghost, std::nullopt);
    EXPECT_EQ(pinsCounted, 0);
    EXPECT_FALSE(history->hasPendingPersist());
    // With nothing pinned, the expirations key is never written to defaults.
    EXPECT_FALSE(defaults.object(PinStore::kPinExpirationsKey));
}

TEST_F(HistoryTest, MainAndFolderTimedPinsEndIndependently) {
    record("x");
    const auto x = find("x")->id;
    clipPins->pinForDuration(x, std::nullopt, ClipPins::kPinHour);
    clipPins->pinForDuration(x, SmartFolderKind::links, ClipPins::kPinDay);
    loop.advance(3600);
    // At the hour mark only the main pin ends; the day-long folder pin keeps running.
    history->expireTimedPins(loop.now());
    EXPECT_FALSE(find("x")->pinned);
    EXPECT_EQ(clipPins->pinBadgeState(*find("x"), SmartFolderKind::links), PinBadge::expiresLater);
}

}  // namespace
}  // namespace corvane
