#include "history/history_records.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "history/auto_tags.h"

namespace corvane {
namespace {

// A clip survives the trip to a record and back field for field, and its image buffer is shared, not
// copied, both ways.
TEST(HistoryRecords, AClipSurvivesTheTripThroughItsRecord) {
    RecentClipboardEntry clip;
    clip.id = Uuid::random();
    clip.text = "caption";
    clip.imagePNGData = SharedBytes(Bytes{1, 2, 3});
    clip.payloadItems.push_back({{{PasteboardType::Png, *clip.imagePNGData}}});
    clip.autoTags = {ClipboardAutoTag::image, ClipboardAutoTag::url};
    clip.sourceAppName = "Viewer";
    clip.sourceAppBundleIdentifier = "org.example.Viewer";
    clip.copiedAt = Date::fromSecondsSince1970(1000);
    clip.pinned = true;
    clip.pinnedUntil = Date::fromSecondsSince1970(5000);
    clip.usageCount = 7;

    const auto record = recordFromClip(clip);
    EXPECT_EQ(record.autoTags, (std::vector<std::string>{"image", "url"}));
    EXPECT_EQ(record.imagePNGData->data(), clip.imagePNGData->data());

    const auto back = clipFromRecord(record, [](const std::string&) -> std::vector<ClipboardAutoTag> {
        ADD_FAILURE() << "a record with known tags needs no detection";
        return {};
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, clip.id);
    EXPECT_EQ(back->text, clip.text);
    EXPECT_EQ(back->payloadItems, clip.payloadItems);
    EXPECT_EQ(back->imagePNGData->data(), clip.imagePNGData->data());
    EXPECT_EQ(back->autoTags, clip.autoTags);
    EXPECT_EQ(back->sourceAppName, clip.sourceAppName);
    EXPECT_EQ(back->sourceAppBundleIdentifier, clip.sourceAppBundleIdentifier);
    EXPECT_EQ(back->copiedAt, clip.copiedAt);
    EXPECT_EQ(back->pinned, clip.pinned);
    EXPECT_EQ(back->pinnedUntil, clip.pinnedUntil);
    EXPECT_EQ(back->usageCount, clip.usageCount);
}

// A record without known tags takes the caller's detection for its trimmed text.
TEST(HistoryRecords, ARecordWithoutKnownTagsUsesTheGivenDetection) {
    PersistedRecentClipboardEntry record;
    record.id = Uuid::random();
    record.text = "  mail me \n";
    record.autoTags = {"notATag"};
    std::vector<std::string> asked;
    const auto clip = clipFromRecord(record, [&](const std::string& text) {
        asked.push_back(text);
        return std::vector<ClipboardAutoTag>{ClipboardAutoTag::email};
    });
    ASSERT_TRUE(clip);
    EXPECT_EQ(asked, std::vector<std::string>{"mail me"});
    EXPECT_EQ(clip->autoTags, std::vector<ClipboardAutoTag>{ClipboardAutoTag::email});
}

// A clip's tags come from its first kTaggedTextBytes: a text of ordinary size is looked at whole, a longer
// one (a one-line blob of megabytes) only that far, wherever the cut falls in a character.
TEST(AutoTags, ALongTextIsTaggedByItsFirstBytesOnly) {
    const std::string link = " https://example.com/page";
    const std::string filler(kTaggedTextBytes, 'x');
    struct Case {
        const char* name;
        std::string text;
        ClipboardAutoTag tag;
        bool tagged;
    };
    const Case cases[] = {
        {"ordinary text, link at the end", std::string(1000, 'x') + link, ClipboardAutoTag::url, true},
        {"long text, link near the start", std::string(1000, 'x') + link + " " + filler + filler,
         ClipboardAutoTag::url, true},
        {"long text, link past the bound", filler + link, ClipboardAutoTag::url, false},
        {"long text, line break near the start", "first line\nsecond " + filler + filler,
         ClipboardAutoTag::multiline, true},
        {"long text, line break past the bound", filler + "\nnext line", ClipboardAutoTag::multiline, false},
        {"long text, a character across the cut", std::string(kTaggedTextBytes - 1, 'x') + "\xC3\xA9\nnext",
         ClipboardAutoTag::multiline, false},
    };
    for (const auto& c : cases) {
        const auto tags = detectTextTags(SmartPluginRegistry::shared(), SharedText(c.text));
        EXPECT_EQ(std::count(tags.begin(), tags.end(), c.tag) > 0, c.tagged) << c.name;
    }
}

}  // namespace
}  // namespace corvane
