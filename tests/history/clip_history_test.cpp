#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../capture/screenshot_fixture.h"
#include "base/files.h"
#include "base/text.h"
#include "history/history_records.h"
#include "history_fixture.h"

namespace corvane {
namespace {

using testing::HistoryTest;

TEST_F(HistoryTest, RecordingPutsTheClipFirstCountsItAndSchedulesOneWrite) {
    record("first");
    loop.advance(0.2);
    record("second");
    EXPECT_EQ(texts(), (std::vector<std::string>{"second", "first"}));
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[1].first, 6u);
    EXPECT_EQ(captures[1].second, "org.example.Editor");
    EXPECT_EQ(menuRefreshes, 2);

    loop.advance(0.3);  // 0.3 s after the second recording: the write is still pending
    queue.drain();
    EXPECT_FALSE(std::filesystem::exists(history->clipboardHistoryFileURL()));
    settle(0.06);
    EXPECT_TRUE(std::filesystem::exists(history->clipboardHistoryFileURL()));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(HistoryTest, CopyingAnExistingTextMovesItToTheFrontKeepingPinAndUsage) {
    record("a");
    record("b");
    record("c");
    const auto oldA = *find("a");
    clipPins->togglePin(oldA.id, std::nullopt);
    for (int use = 0; use < 7; ++use) history->incrementUsage(oldA.id);
    loop.advance(10);
    record("a", std::nullopt, std::nullopt);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c", "b"}));
    const auto& a = history->recentClipboard()[0];
    EXPECT_NE(a.id, oldA.id);
    EXPECT_EQ(a.copiedAt, loop.now());
    EXPECT_TRUE(a.pinned);
    EXPECT_EQ(a.usageCount, 7);
    // A capture without a source keeps the replaced clip's source.
    EXPECT_EQ(a.sourceAppName, "Editor");
    EXPECT_EQ(a.sourceAppBundleIdentifier, "org.example.Editor");
}

// A copy whose read ended after newer copies were recorded takes its place below them, in the history
// and in its smart folder, with the time it was made.
TEST_F(HistoryTest, AClipRecordedAfterNewerCopiesGoesBelowThem) {
    record("https://example.com/first");
    loop.advance(1);
    const Date madeAt = loop.now();
    loop.advance(1);
    record("https://example.com/newer");
    loop.advance(1);
    record("https://example.com/newest");
    loop.advance(1);
    history->recordClipboardEntry("https://example.com/made earlier", {}, std::nullopt, "Editor",
                                  std::nullopt, {}, std::nullopt, std::nullopt, madeAt);
    const std::vector<std::string> expected{"https://example.com/newest", "https://example.com/newer",
                                            "https://example.com/made earlier", "https://example.com/first"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(find("https://example.com/made earlier")->copiedAt, madeAt);
    std::vector<std::string> links;
    for (const auto& e : history->smartFolderClipboard().at(SmartFolderKind::links))
        links.push_back(e.text.str());
    EXPECT_EQ(links, expected);
}

TEST_F(HistoryTest, OneCopyOfATextIsSharedByTheClipItsPayloadItsFoldersTheWriteSnapshotAndTheRestoredClip) {
    const SharedText text("https://example.com/shared " + std::string(300 * 1024, 'x'));
    // The payload comes with a plain text of its own, as read from an owner: it becomes the clip's text.
    const PasteboardItem payload{{{PasteboardType::Html, bytesFromString("<a>link</a>")},
                                  {PasteboardType::String, bytesFromString(text.str())}}};
    history->recordClipboardEntry(text, {payload}, std::nullopt, "Browser", std::nullopt);
    const auto& clip = history->recentClipboard().front();
    EXPECT_TRUE(clip.text.sharesBufferWith(text));
    ASSERT_EQ(clip.payloadItems.size(), 1u);
    EXPECT_TRUE(clip.payloadItems[0].dataForType(PasteboardType::String)->isTextOf(text));
    EXPECT_EQ(*clip.payloadItems[0].dataForType(PasteboardType::Html), bytesFromString("<a>link</a>"));
    std::size_t folderCopies = 0;
    for (const auto& [kind, list] : history->smartFolderClipboard())
        for (const auto& e : list)
            if (e.id == clip.id) {
                ++folderCopies;
                EXPECT_TRUE(e.text.sharesBufferWith(text)) << rawValue(kind);
                EXPECT_TRUE(e.payloadItems[0].dataForType(PasteboardType::String)->isTextOf(text))
                    << rawValue(kind);
            }
    EXPECT_GT(folderCopies, 0u);
    const auto snapshot = recordsFromClips(history->recentClipboard());
    EXPECT_TRUE(snapshot.entries.front().text.sharesBufferWith(text));
    // A record whose text needs no trimming becomes a clip that keeps the record's string.
    const auto restored = clipFromRecord(snapshot.entries.front(),
                                         [](const std::string&) { return std::vector<ClipboardAutoTag>{}; });
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->text.sharesBufferWith(text));
}

TEST_F(HistoryTest, CanonicallyEquivalentTextsAreOneClip) {
    record("caf\xC3\xA9");   // precomposed é
    record("cafe\xCC\x81");  // e + combining acute
    EXPECT_EQ(history->recentClipboard().size(), 1u);
}

// The duplicate check compares a copy's key with every clip through hashes found once per clip; it must
// find exactly the duplicates the plain canonical comparison finds, for every pair of awkward texts.
TEST_F(HistoryTest, ACopyReplacesExactlyTheClipsThePlainCanonicalComparisonCallsEqual) {
    const std::string longHead(300 * 1024, 'a');
    const std::vector<std::string> texts = {
        "plain",
        "plain ",
        "Plain",
        "caf\xC3\xA9",                           // precomposed é
        "cafe\xCC\x81",                          // e + combining acute
        "caf\xC3\xA8",                           // è: as long as é, not equivalent
        "\xE1\xBA\x9B\xCC\xA3",                  // ẛ̣ in NFC
        "\xC5\xBF\xCC\xA3\xCC\x87",              // the same, decomposed
        "a\xFF",                                 // ill-formed: read as U+FFFD
        "a\xEF\xBF\xBD",                         // U+FFFD itself
        "\xED\x95\x9C",                          // 한 (a precomposed Hangul syllable)
        "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB",  // 한 as conjoining jamo
        longHead + "caf\xC3\xA9",
        longHead + "cafe\xCC\x81",
        longHead + "cafe",
    };
    for (const auto& existing : texts) {
        for (const auto& copied : texts) {
            auto h = makeHistory();
            h->recordClipboardEntry(existing, {}, std::nullopt, "Editor", std::nullopt);
            h->recordClipboardEntry("other", {}, std::nullopt, "Editor", std::nullopt);
            h->recordClipboardEntry(copied, {}, std::nullopt, "Editor", std::nullopt);
            const bool duplicate = canonicallyEqual(existing, copied);
            EXPECT_EQ(h->recentClipboard().size(), duplicate ? 2u : 3u)
                << "existing " << existing.size() << " bytes, copied " << copied.size()
                << " bytes: " << existing.substr(existing.size() > 16 ? existing.size() - 16 : 0) << " / "
                << copied.substr(copied.size() > 16 ? copied.size() - 16 : 0);
            EXPECT_EQ(h->recentClipboard()[0].text, copied);
        }
    }
}

TEST_F(HistoryTest, ACopyReplacesTheSameImageAndAFolderCopyOfTheSameText) {
    // The same picture in another buffer is the same clip; another picture is not.
    recordImage(testing::pngBytes(3));
    recordImage(testing::pngBytes(3));
    EXPECT_EQ(history->recentClipboard().size(), 1u);
    recordImage(testing::pngBytes(4));
    EXPECT_EQ(history->recentClipboard().size(), 2u);

    // A link copied again in its other canonical form is one clip in its folder too.
    record("https://example.com/caf\xC3\xA9");
    record("https://example.com/cafe\xCC\x81");
    const auto& links = history->smartFolderClipboard().at(SmartFolderKind::links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].text, "https://example.com/cafe\xCC\x81");
}

TEST_F(HistoryTest, TimedPinSurvivesACopyUntilItEnds) {
    record("x");
    clipPins->pinForDuration(find("x")->id, std::nullopt, ClipPins::kPinHour);
    const auto end = *find("x")->pinnedUntil;
    loop.advance(60);
    record("x");
    EXPECT_EQ(find("x")->pinnedUntil, end);
    loop.advance(3600);
    record("x");
    EXPECT_FALSE(find("x")->pinned);
    EXPECT_FALSE(find("x")->pinnedUntil);
}

TEST_F(HistoryTest, StoredPinsReachAClipCopiedAgain) {
    history->pins().savePinnedTexts({"kept for good"});
    history->pins().savePinExpirations({{"kept for a while", loop.now().adding(500)}});
    record("kept for good");
    record("kept for a while");
    EXPECT_TRUE(find("kept for good")->pinned);
    EXPECT_FALSE(find("kept for good")->pinnedUntil);
    EXPECT_TRUE(find("kept for a while")->pinned);
    EXPECT_EQ(find("kept for a while")->pinnedUntil, loop.now().adding(500));
}

TEST_F(HistoryTest, HistoryLimitReadsAndClamps) {
    struct Case {
        std::optional<std::int64_t> stored;
        int stored_limit;
    };
    for (const auto& c :
         {Case{std::nullopt, 20}, Case{0, 20}, Case{-3, 4}, Case{1, 4}, Case{12, 48}, Case{999, 200}}) {
        if (c.stored) {
            defaults.set("clipboardHistoryLimit", *c.stored);
        } else {
            defaults.remove("clipboardHistoryLimit");
        }
        EXPECT_EQ(history->recentClipboardStorageLimit(), c.stored_limit);
    }
}

TEST_F(HistoryTest, TrimmingKeepsPinnedClipsBeyondTheLimit) {
    for (int i = 0; i < 20; ++i) record("clip " + std::to_string(i));
    clipPins->togglePin(find("clip 0")->id, std::nullopt);            // pinned in the history
    clipPins->togglePin(find("clip 1")->id, SmartFolderKind::links);  // pinned in a folder only
    record("clip 20");
    record("clip 21");
    record("clip 22");
    ASSERT_EQ(history->recentClipboard().size(), 22u);
    EXPECT_EQ(history->recentClipboard()[19].text, "clip 3");
    EXPECT_EQ(history->recentClipboard()[20].text, "clip 1");
    EXPECT_EQ(history->recentClipboard()[21].text, "clip 0");
}

TEST_F(HistoryTest, TheSameImageWithAnotherCaptionIsOneClip) {
    const Bytes png = bytesFromString("\x89PNG fake image bytes");
    recordImage(png, "first caption");
    recordImage(png, "second caption");
    ASSERT_EQ(history->recentClipboard().size(), 1u);
    const auto& clip = history->recentClipboard()[0];
    EXPECT_EQ(clip.text, "second caption");
    EXPECT_EQ(clip.autoTags, std::vector<ClipboardAutoTag>{ClipboardAutoTag::image});
    EXPECT_EQ(history->storageKey(clip), storageKeyFor("", png));
    EXPECT_EQ(ocrRequests.size(), 2u);
    EXPECT_EQ(captures.back().first, 14u);
}

TEST_F(HistoryTest, ScreenshotsGetTheirTagsFirstAndAreFiledByTag) {
    const Bytes shot = bytesFromString("screenshot bytes");
    const Bytes picture = bytesFromString("picture bytes");
    recordImage(shot, "", {ClipboardAutoTag::screenshot});
    recordImage(picture);
    EXPECT_EQ(find("")->autoTags,
              (std::vector<ClipboardAutoTag>{ClipboardAutoTag::image}));  // the newest: the picture
    const auto& folders = history->smartFolderClipboard();
    ASSERT_EQ(folders.at(SmartFolderKind::screenshots).size(), 1u);
    EXPECT_EQ(folders.at(SmartFolderKind::screenshots)[0].autoTags,
              (std::vector<ClipboardAutoTag>{ClipboardAutoTag::screenshot, ClipboardAutoTag::image}));
    ASSERT_EQ(folders.at(SmartFolderKind::images).size(), 1u);
    EXPECT_EQ(folders.at(SmartFolderKind::images)[0].imagePNGData, picture);
    record("plain text files nowhere");
    EXPECT_EQ(folders.size(), 2u);
}

TEST_F(HistoryTest, ASmartFolderHoldsAtMostThreeHundredClips) {
    for (int i = 0; i < 301; ++i) recordImage(bytesFromString("image " + std::to_string(i)));
    const auto& images = history->smartFolderClipboard().at(SmartFolderKind::images);
    ASSERT_EQ(images.size(), 300u);
    EXPECT_EQ(images.front().imagePNGData, bytesFromString("image 300"));
    EXPECT_EQ(images.back().imagePNGData, bytesFromString("image 1"));
}

TEST_F(HistoryTest, RebuiltFoldersListTheirClipsNewestFirst) {
    recordImage(bytesFromString("old"));
    recordImage(bytesFromString("new"));
    history->rebuildSmartFolderClipboard();
    const auto& images = history->smartFolderClipboard().at(SmartFolderKind::images);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].imagePNGData, bytesFromString("new"));
}

TEST_F(HistoryTest, ExpiryClearsEndedPinsAndWritesOnlyWhenSomethingChanged) {
    record("t");
    settle();
    const auto written = readWholeFile(history->clipboardHistoryFileURL());
    EXPECT_FALSE(history->expireTimedPins(loop.now()));
    EXPECT_FALSE(history->hasPendingPersist());

    // Only a stored date of a clip that has left the history: still a change, still a write.
    history->pins().savePinExpirations({{"gone", loop.now()}});
    history->pins().saveSmartFolderPinExpirations({{"links", {{"gone too", loop.now().adding(-1)}}}});
    EXPECT_TRUE(history->expireTimedPins(loop.now()));  // a date equal to now has ended
    EXPECT_TRUE(history->pins().loadPinExpirations().empty());
    EXPECT_TRUE(history->pins().loadSmartFolderPinExpirations().empty());
    EXPECT_TRUE(history->hasPendingPersist());
}

TEST_F(HistoryTest, TheWriteWaitsForAPauseButTheOldestChangeWaitsAtMostTwoSeconds) {
    struct Case {
        double interval;     // seconds between copies, for 10 s
        double longestWait;  // the most any copy waits for the write that holds it
    };
    const Case cases[] = {{0.1, 2.0},   {0.25, 2.0}, {0.3, 2.0}, {0.34, 2.0},
                          {0.35, 0.35}, {0.5, 0.35}, {1.0, 0.35}};
    for (const auto& c : cases) {
        std::filesystem::remove(history->clipboardHistoryFileURL());
        history = makeHistory();
        const int copies = static_cast<int>(std::lround(10.0 / c.interval));
        const int ticksPerCopy = static_cast<int>(std::lround(c.interval / 0.01));
        std::map<std::string, double> copiedAt;
        double longest = 0;
        int tick = 0;
        // Copies on a 10 ms grid, then 3 s more for the last write.
        for (; tick < copies * ticksPerCopy + 300; ++tick) {
            const double now = tick * 0.01;
            if (tick % ticksPerCopy == 0 && tick / ticksPerCopy < copies) {
                const auto text = "copy " + std::to_string(tick / ticksPerCopy);
                record(text);
                copiedAt[text] = now;
            }
            loop.advance(0.01);
            if (queue.drain() == 0) continue;
            const auto file = readWholeFile(history->clipboardHistoryFileURL()).value_or("");
            for (auto it = copiedAt.begin(); it != copiedAt.end();) {
                if (file.find("\"" + it->first + "\"") == std::string::npos) {
                    ++it;
                    continue;
                }
                longest = std::max(longest, now + 0.01 - it->second);
                it = copiedAt.erase(it);
            }
        }
        EXPECT_TRUE(copiedAt.empty()) << "interval " << c.interval << ": copies never written";
        EXPECT_NEAR(longest, c.longestWait, 0.015) << "interval " << c.interval;
    }
}

TEST_F(HistoryTest, AnImageIsOneBufferForTheClipItsPayloadItsFoldersAndAfterARestart) {
    const SharedBytes png = testing::pngBytes(12);
    history->recordClipboardEntry("", {PasteboardItem{{{PasteboardType::Png, png}}}}, png, "Viewer",
                                  std::string("org.example.Viewer"));
    const auto& clip = history->recentClipboard()[0];
    ASSERT_TRUE(clip.imagePNGData);
    EXPECT_TRUE(clip.imagePNGData->sharesBufferWith(png));
    EXPECT_TRUE(clip.payloadItems[0].sharedDataForType(PasteboardType::Png)->sharesBufferWith(png));
    const auto& images = history->smartFolderClipboard().at(SmartFolderKind::images);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0].imagePNGData->sharesBufferWith(png));
    EXPECT_TRUE(images[0].payloadItems[0].sharedDataForType(PasteboardType::Png)->sharesBufferWith(png));
    history->persistHistoryNow(true);

    auto restarted = makeHistory();
    restarted->loadClipboardHistory();
    const auto& restored = restarted->recentClipboard()[0];
    ASSERT_TRUE(restored.imagePNGData);
    EXPECT_EQ(*restored.imagePNGData, png);
    EXPECT_TRUE(restored.payloadItems[0]
                    .sharedDataForType(PasteboardType::Png)
                    ->sharesBufferWith(*restored.imagePNGData));
    EXPECT_TRUE(
        restarted->smartFolderClipboard().at(SmartFolderKind::images)[0].imagePNGData->sharesBufferWith(
            *restored.imagePNGData));
}

TEST_F(HistoryTest, TheCachesDropTheClipsThatLeaveTheHistoryAndEveryFolder) {
    defaults.set("clipboardHistoryLimit", 1);  // four stored clips
    auto recordAndView = [&](int n) {
        recordImage(testing::pngBytes(n + 1));
        const auto& clip = history->recentClipboard()[0];
        history->storageKey(clip);
        ASSERT_TRUE(history->clipboardImage(clip));
    };
    for (int n = 0; n < 6; ++n) recordAndView(n);
    // The Images folder still lists the two clips the history let go, so their lines stay.
    EXPECT_EQ(history->recentClipboard().size(), 4u);
    EXPECT_EQ(history->imageStorageKeyCacheSize(), 6u);
    EXPECT_EQ(history->clipboardImageCacheSize(), 6u);

    // Copied again: the clip it replaces is gone from the history and the folder.
    recordAndView(5);
    EXPECT_EQ(history->imageStorageKeyCacheSize(), 6u);
    EXPECT_EQ(history->clipboardImageCacheSize(), 6u);

    // A new limit rebuilds the folders from the history: only its clips keep their lines.
    history->historyLimitChanged();
    EXPECT_EQ(history->imageStorageKeyCacheSize(), 4u);
    EXPECT_EQ(history->clipboardImageCacheSize(), 4u);
    for (const auto& clip : history->recentClipboard()) EXPECT_TRUE(history->clipboardImage(clip));
    EXPECT_EQ(history->clipboardImageCacheSize(), 4u);
}

TEST_F(HistoryTest, TheTextKeyHashesDropTheClipsThatLeaveTheHistoryAndEveryFolder) {
    defaults.set("clipboardHistoryLimit", 1);  // four stored clips
    for (int n = 0; n < 6; ++n) record("https://example.com/" + std::to_string(n));
    // The Links folder still lists the two clips the history let go, so their lines stay.
    EXPECT_EQ(history->recentClipboard().size(), 4u);
    EXPECT_EQ(history->textKeyHashCacheSize(), 6u);
    record("https://example.com/5");
    EXPECT_EQ(history->textKeyHashCacheSize(), 6u);
    history->historyLimitChanged();
    EXPECT_EQ(history->textKeyHashCacheSize(), 4u);
}

TEST_F(HistoryTest, AFolderTrimmedAtThreeHundredDropsTheCacheLinesOfWhatItLetGo) {
    for (int i = 0; i < 301; ++i) {
        recordImage(bytesFromString("image " + std::to_string(i)));
        history->storageKey(history->recentClipboard()[0]);
    }
    // 20 stored clips, 300 in the Images folder (all 20 among them): the oldest is cached no more.
    EXPECT_EQ(history->imageStorageKeyCacheSize(), 300u);
}

}  // namespace
}  // namespace corvane
