#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "../support/hostile_links.h"
#include "base/base64.h"
#include "base/files.h"
#include "base/log.h"
#include "history_fixture.h"

namespace corvane {
namespace {

using testing::HistoryTest;

const char* const kGolden = R"({
  "entries" : [
    {
      "autoTags" : [
        "url"
      ],
      "copiedAt" : 787061432.5,
      "id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "pinned" : false,
      "sourceAppBundleIdentifier" : "org.example.Browser",
      "sourceAppName" : "Browser",
      "text" : "https:\/\/example.com\/a",
      "usageCount" : 3
    },
    {
      "autoTags" : [
        "screenshot",
        "image"
      ],
      "copiedAt" : 787061000,
      "id" : "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A",
      "imagePNGData" : "iVBORw0KGgo=",
      "pinned" : true,
      "pinnedUntil" : 787064600,
      "sourceAppBundleIdentifier" : "com.apple.screencapture",
      "sourceAppName" : "Screenshot",
      "text" : "",
      "usageCount" : 0
    }
  ]
})";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(writeFileAtomically(path, text));
}

TEST_F(HistoryTest, TheFileIsWrittenInItsDocumentedFormatAndReadBackUnchanged) {
    writeFile(history->clipboardHistoryFileURL(), kGolden);
    loop.setNow(Date::fromSecondsSinceReferenceDate(787062000));
    history->loadClipboardHistory();
    ASSERT_EQ(history->recentClipboard().size(), 2u);
    history->persistHistoryNow(true);
    EXPECT_EQ(readWholeFile(history->clipboardHistoryFileURL()), std::string(kGolden));
    const auto perms = std::filesystem::status(history->clipboardHistoryFileURL()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(HistoryTest, AHandWrittenFileLoadsAsDocumented) {
    const char* file = R"({"entries":[
      {"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","text":"  spaced \n","autoTags":["url","notATag"],
       "copiedAt":100,"pinned":true,"pinnedUntil":null,"usageCount":-4,"futureField":1},
      {"id":"11111111-2222-3333-4444-555555555555","text":"dropped: blank","autoTags":[],"copiedAt":50,
       "pinned":false,"usageCount":0},
      {"id":"21111111-2222-3333-4444-555555555555","text":"spaced","autoTags":[],"copiedAt":40,
       "pinned":false,"usageCount":9},
      {"id":"31111111-2222-3333-4444-555555555555","text":" \t ","autoTags":[],"copiedAt":30,
       "pinned":false,"usageCount":0},
      {"id":"41111111-2222-3333-4444-555555555555","text":"","imagePNGData":"AAEC","autoTags":[],"copiedAt":20,
       "pinned":false,"usageCount":1}
    ]})";
    writeFile(history->clipboardHistoryFileURL(), file);
    history->pins().savePinnedTexts({"pinned text not in the file", "image:abc", "", "spaced"});
    history->loadClipboardHistory();

    const auto& clips = history->recentClipboard();
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0].text, "spaced");
    EXPECT_EQ(clips[0].id.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(clips[0].autoTags, std::vector<ClipboardAutoTag>{ClipboardAutoTag::url});
    EXPECT_TRUE(clips[0].pinned);
    EXPECT_FALSE(clips[0].pinnedUntil);
    EXPECT_EQ(clips[0].usageCount, 0);
    EXPECT_EQ(clips[1].text, "dropped: blank");
    EXPECT_EQ(clips[2].autoTags, std::vector<ClipboardAutoTag>{ClipboardAutoTag::image});
    ASSERT_EQ(clips[2].payloadItems.size(), 1u);
    EXPECT_EQ(clips[2].payloadItems[0].dataForType(PasteboardType::Png)->size(), 3u);
    EXPECT_EQ(clips[3].text, "pinned text not in the file");
    EXPECT_TRUE(clips[3].pinned);
    EXPECT_EQ(clips[3].copiedAt, Date::distantPast());
    EXPECT_FALSE(std::filesystem::exists(history->clipboardHistoryFileURL().string() + ".unreadable"));
}

TEST_F(HistoryTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
    const auto file = history->clipboardHistoryFileURL();
    writeFile(file, "{ this is not json");
    history->loadClipboardHistory();
    EXPECT_TRUE(history->recentClipboard().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind("clipboard-history.json.unreadable-", 0) == 0)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readWholeFile(aside[0]), std::string("{ this is not json"));

    record("new clip");
    settle();
    EXPECT_EQ(readWholeFile(aside[0]), std::string("{ this is not json"));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(HistoryTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"unreadable", "{ this is not json", {}},
        {"one bad record",
         R"({"entries":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"good","autoTags":[],"copiedAt":1,)"
         R"("pinned":false,"usageCount":0},{"id":"not a uuid"}]})",
         {"good"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name so long that the aside name does not fit in a folder entry: the move fails.
        const auto file = home.root() / c.name / (std::string(235, 'h') + ".json");
        writeFile(file, c.contents);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        auto refusals = [&] {
            return std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
                return line.find("still cannot be moved aside") != std::string::npos;
            });
        };
        ClipHistory damaged(loop, defaults, SmartPluginRegistry::shared(), file, &queue, {});
        damaged.loadClipboardHistory();
        std::vector<std::string> loaded;
        for (const auto& clip : damaged.recentClipboard()) loaded.push_back(clip.text);
        EXPECT_EQ(loaded, c.loaded);

        // Every write is refused, and each one tries the move again.
        for (const char* text : {"first", "second"}) {
            damaged.recordClipboardEntry(text, {testing::textItem(text)}, std::nullopt, std::nullopt,
                                         std::nullopt);
            damaged.persistHistoryNow(true);
        }
        EXPECT_EQ(readWholeFile(file), c.contents);
        EXPECT_EQ(refusals(), 2);

        // Once the user has taken the damaged file away, the history is written again.
        std::filesystem::rename(file, file.parent_path() / "rescued.json");
        damaged.recordClipboardEntry("third", {testing::textItem("third")}, std::nullopt, std::nullopt,
                                     std::nullopt);
        damaged.persistHistoryNow(true);
        setLogSink(nullptr);
        auto written = decodeHistory(readWholeFile(file).value_or(""));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->entries.size(), c.loaded.size() + 3);
        EXPECT_EQ(refusals(), 2);
    }
}

TEST_F(HistoryTest, AHistoryFileThatIsASymbolicLinkIsWrittenThroughIt) {
    const auto link = history->clipboardHistoryFileURL();
    const auto real = home.root() / "elsewhere" / "history.json";
    writeFile(real, kGolden);
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(real, link);
    history->loadClipboardHistory();
    ASSERT_EQ(history->recentClipboard().size(), 2u);

    record("through the link");
    history->persistHistoryNow(true);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    auto written = decodeHistory(readWholeFile(real).value_or(""));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->entries.size(), 3u);
    EXPECT_EQ(written->entries[0].text, "through the link");
}

TEST_F(HistoryTest, ALinkToWhatIsNoHistoryIsKeptAsideAndNothingOutsideIsTouched) {
    for (const linkfixtures::HostileLink& c : linkfixtures::hostileLinks()) {
        SCOPED_TRACE(c.name);
        const auto file = home.root() / c.name / "data" / "clipboard-history.json";
        const linkfixtures::LinkedTarget target(c.thing, home.root() / c.name / "out", file);
        ClipHistory linked(loop, defaults, SmartPluginRegistry::shared(), file, &queue, {});
        linked.loadClipboardHistory();
        EXPECT_TRUE(linked.recentClipboard().empty());

        linked.recordClipboardEntry("saved", {testing::textItem("saved")}, std::nullopt, std::nullopt,
                                    std::nullopt);
        linked.persistHistoryNow(true);
        target.expectUntouched();
        linkfixtures::expectLinkKeptAsideAndAFreshFile(file, target.path());
        auto written = decodeHistory(readWholeFile(file).value_or(""));
        ASSERT_TRUE(written);
        ASSERT_EQ(written->entries.size(), 1u);
        EXPECT_EQ(written->entries[0].text, "saved");
    }
}

TEST_F(HistoryTest, AFailedWriteIsLoggedWithItsReason) {
    // A file where the data folder should be.
    writeFile(home.root() / "data", "");
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    record("not kept");
    history->persistHistoryNow(true);
    setLogSink(nullptr);
    const auto line = std::find_if(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("not written") != std::string::npos;
    });
    ASSERT_NE(line, logged.end());
    EXPECT_NE(line->find("Not a directory"), std::string::npos) << *line;
}

// At quit only what was not written yet is written. Each case ends with the file removed after what it
// did, so a quit that writes anything brings the file back.
TEST_F(HistoryTest, AQuitWritesOnlyTheChangesNotWrittenYet) {
    const auto file = history->clipboardHistoryFileURL();
    struct Case {
        const char* name;
        std::function<void(ClipHistory&)> before;
        bool written;
    };
    const Case cases[] = {
        {"written already",
         [&](ClipHistory& h) {
             h.recordClipboardEntry("copied", {}, std::nullopt, std::nullopt, std::nullopt);
             settle();
         },
         false},
        {"loaded as the file holds it",
         [&](ClipHistory& h) {
             h.recordClipboardEntry("copied", {}, std::nullopt, std::nullopt, std::nullopt);
             h.persistHistoryNow(true);
             h.loadClipboardHistory();
             settle();
         },
         false},
        {"copied, write not yet due",
         [&](ClipHistory& h) {
             h.recordClipboardEntry("copied", {}, std::nullopt, std::nullopt, std::nullopt);
         },
         true},
        {"pinned after the last write",
         [&](ClipHistory& h) {
             h.recordClipboardEntry("copied", {}, std::nullopt, std::nullopt, std::nullopt);
             settle();
             ClipPins(loop, h.pins(), h, [] {}).togglePin(h.recentClipboard()[0].id, std::nullopt);
         },
         true},
        {"loaded from a file with a blank record",
         [&](ClipHistory& h) {
             writeFile(file, R"({"entries":[
               {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"kept","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0},
               {"id":"F621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"  ","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0}
             ]})");
             h.loadClipboardHistory();
         },
         true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        auto h = makeHistory();
        c.before(*h);
        std::filesystem::remove(file);
        h->persistPendingChanges();
        EXPECT_EQ(std::filesystem::exists(file), c.written) << c.name;
        EXPECT_EQ(queue.drain(), 0u) << c.name << ": the quit left work queued";
    }
}

TEST_F(HistoryTest, AQuitWaitsForTheQueuedWriteAndTriesAFailedOneAgain) {
    const auto file = history->clipboardHistoryFileURL();
    // The write is due and queued, not yet run: the quit waits for it.
    record("queued");
    loop.advance(0.4);
    history->persistPendingChanges();
    ASSERT_TRUE(readWholeFile(file));
    EXPECT_NE(readWholeFile(file)->find("queued"), std::string::npos);

    // A write that failed (a file where the data folder should be) is written again at quit.
    std::filesystem::remove_all(file.parent_path());
    writeFile(home.root() / "data", "");
    setLogSink([](LogStream, std::string_view) {});
    record("failed first");
    settle();
    setLogSink(nullptr);
    std::filesystem::remove(home.root() / "data");
    history->persistPendingChanges();
    ASSERT_TRUE(readWholeFile(file));
    EXPECT_NE(readWholeFile(file)->find("failed first"), std::string::npos);
}

TEST_F(HistoryTest, AWriteQueuedBehindANewerOneIsLeftOut) {
    // Writes that fail log one line each: a file where the data folder should be.
    writeFile(home.root() / "data", "");
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    record("first");
    history->persistHistoryNow(false);
    record("second");
    history->persistHistoryNow(false);
    queue.drain();
    setLogSink(nullptr);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("not written") != std::string::npos; }),
              1);
}

TEST_F(HistoryTest, ARecordThatCannotBeDecodedLeavesTheOthersLoaded) {
    const auto file = history->clipboardHistoryFileURL();
    const std::string tooDeep = std::string(600, '[') + std::string(600, ']');
    const std::string text = R"({"entries":[
      {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"good","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0},
      {"id":"not a uuid","text":"bad","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0},
      {"id":"A621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":)" +
                             tooDeep +
                             R"(,"autoTags":[],"copiedAt":1,"pinned":false,"usageCount":0},
      {"id":"F621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"no usage count","autoTags":[],"copiedAt":1,"pinned":false}
    ]})";
    writeFile(file, text);
    history->loadClipboardHistory();
    ASSERT_EQ(history->recentClipboard().size(), 1u);
    EXPECT_EQ(history->recentClipboard()[0].text, "good");
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (readWholeFile(e.path()) == text) keptAside = e.path() != file;
    EXPECT_TRUE(keptAside);
}

std::string textRecord(int n, const std::string& extra = "") {
    char id[40];
    std::snprintf(id, sizeof id, "E621E1F8-C36C-495A-93FC-%012d", n);
    return std::string(R"({"id":")") + id + R"(","text":"clip )" + std::to_string(n) +
           R"(","autoTags":[],"copiedAt":)" + std::to_string(n) + R"(,"pinned":false,"usageCount":0)" +
           extra + "}";
}

std::string records(int first, int last) {
    std::string out;
    for (int n = first; n <= last; ++n) out += (out.empty() ? "" : ",") + textRecord(n);
    return out;
}

TEST_F(HistoryTest, ARepeatedKeyIsDamageTheFileIsKeptAsideAndWhatCanBeReadLoads) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> loaded;
        std::string repeated;  // as logged
    };
    auto clips = [](int first, int last) {
        std::vector<std::string> out;
        for (int n = first; n <= last; ++n) out.push_back("clip " + std::to_string(n));
        return out;
    };
    const Case cases[] = {
        {"ten records, then an empty list", R"({"entries":[)" + records(1, 10) + R"(],"entries":[]})",
         clips(1, 10), "entries"},
        {"an empty list, then the records", R"({"entries":[],"entries":[)" + records(1, 3) + "]}",
         clips(1, 3), "entries"},
        {"two lists: the first",
         R"({"entries":[)" + records(1, 2) + R"(],"entries":[)" + records(3, 4) + "]}", clips(1, 2),
         "entries"},
        {"inside a record",
         R"({"entries":[)" + textRecord(1, R"(,"text":"again")") + "," + textRecord(2) + "]}", clips(1, 2),
         "entries[0].text"},
    };
    const auto file = history->clipboardHistoryFileURL();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        writeFile(file, c.document);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        history->loadClipboardHistory();
        setLogSink(nullptr);
        EXPECT_EQ(texts(), c.loaded);
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find("repeats keys") != std::string::npos &&
                   line.find(" " + c.repeated) != std::string::npos;
        }));
        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
            if (e.path().filename().string().rfind("clipboard-history.json.unreadable-", 0) == 0)
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readWholeFile(aside[0]), c.document);
        // What loaded is written again soon, and the original stays aside.
        settle();
        auto written = decodeHistory(readWholeFile(file).value_or(""));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->entries.size(), c.loaded.size());
        EXPECT_TRUE(written->repeatedKeys.empty());
        EXPECT_EQ(readWholeFile(aside[0]), c.document);
    }
}

TEST_F(HistoryTest, TheLoadRemovesWhatAWriteKilledBeforeItsRenameLeft) {
    const auto file = history->clipboardHistoryFileURL();
    writeFile(file, kGolden);
    const auto leftOver = file.parent_path() / ".clipboard-history.json.tmp-Q7x2Lp";
    writeFile(leftOver, std::string(kGolden).substr(0, 100));
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    history->loadClipboardHistory();
    setLogSink(nullptr);
    EXPECT_FALSE(entryExists(leftOver));
    EXPECT_EQ(history->recentClipboard().size(), 2u);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
        return line.find(leftOver.filename().string()) != std::string::npos;
    }));
}

TEST_F(HistoryTest, AMissingFileIsAnEmptyStartThatWritesNothing) {
    history->loadClipboardHistory();
    EXPECT_TRUE(history->recentClipboard().empty());
    settle();
    EXPECT_FALSE(std::filesystem::exists(history->clipboardHistoryFileURL()));
}

TEST_F(HistoryTest, TheHistoryIsTheSameAfterARestart) {
    record("one");
    recordImage(bytesFromString("png bytes"), "a caption");
    record("two");
    clipPins->pinForDuration(find("one")->id, std::nullopt, ClipPins::kPinDay);
    for (int use = 0; use < 5; ++use) history->incrementUsage(history->recentClipboard()[0].id);
    history->persistHistoryNow(true);
    const auto before = history->recentClipboard();

    auto restarted = makeHistory();
    restarted->loadClipboardHistory();
    const auto& after = restarted->recentClipboard();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_EQ(after[i].imagePNGData, before[i].imagePNGData);
        EXPECT_EQ(after[i].autoTags, before[i].autoTags);
        EXPECT_EQ(after[i].pinned, before[i].pinned);
        EXPECT_EQ(after[i].pinnedUntil, before[i].pinnedUntil);
        EXPECT_EQ(after[i].usageCount, before[i].usageCount);
        EXPECT_EQ(after[i].copiedAt, before[i].copiedAt);
        EXPECT_EQ(after[i].sourceAppName, before[i].sourceAppName);
    }
    EXPECT_EQ(restarted->smartFolderClipboard().at(SmartFolderKind::images).size(), 1u);
}

TEST_F(HistoryTest, APinnedTextSurvivesTrimmingAndARestart) {
    record("keep me");
    clipPins->togglePin(find("keep me")->id, std::nullopt);
    for (int i = 0; i < 30; ++i) record("filler " + std::to_string(i));
    ASSERT_NE(find("keep me"), nullptr);
    history->persistHistoryNow(true);
    auto restarted = makeHistory();
    restarted->loadClipboardHistory();
    ASSERT_EQ(restarted->recentClipboard().size(), 21u);
    EXPECT_EQ(restarted->recentClipboard().back().text, "keep me");
    EXPECT_TRUE(restarted->recentClipboard().back().pinned);
}

TEST_F(HistoryTest, DuplicateRecordsKeepTheFirst) {
    writeFile(history->clipboardHistoryFileURL(), R"({"entries":[
      {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"same","autoTags":[],"copiedAt":2,"pinned":false,"usageCount":1},
      {"id":"F621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":" same ","autoTags":[],"copiedAt":1,"pinned":false,"usageCount":2}
    ]})");
    history->loadClipboardHistory();
    ASSERT_EQ(history->recentClipboard().size(), 1u);
    EXPECT_EQ(history->recentClipboard()[0].usageCount, 1);
}

std::string joined(const HistoryFilePieces& pieces) {
    std::string out;
    for (const auto& piece : pieces)
        piece.writeTo([&out](std::string_view bytes) {
            out += bytes;
            return true;
        });
    return out;
}

// A piece that holds at least `atLeast` bytes as they are (a picture's or a long text's encoded copy).
const std::string* longBytesPiece(const HistoryFilePieces& pieces, std::size_t atLeast) {
    for (const auto& piece : pieces)
        if (piece.bytes() && piece.bytes()->size() >= atLeast) return piece.bytes();
    return nullptr;
}

// The picture of the pieces (the one record with an image), or null.
const HistoryFileImage* imageOf(const HistoryFilePieces& pieces) {
    for (const auto& piece : pieces)
        if (piece.image()) return piece.image().get();
    return nullptr;
}

// The picture's Base64 text as the codec writes it in a string.
std::string escapedBase64(const SharedBytes& png) {
    std::string out;
    for (char c : base64Encode(png.data(), png.size())) out += c == '/' ? "\\/" : std::string(1, c);
    return out;
}

TEST(HistoryFileEncoder, WritesWhatTheCodecWritesEncodingEachPictureOnce) {
    Bytes big(500000);  // several slices of the Base64 made, the last one short, and many "/"
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const SharedBytes image(big);
    PersistedRecentClipboardEntry picture;
    picture.id = *Uuid::parse("0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A");
    picture.imagePNGData = image;
    picture.autoTags = {"image"};
    picture.copiedAt = Date::fromSecondsSinceReferenceDate(787061000.25);
    PersistedRecentClipboardEntry link;
    link.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    link.text = "https://example.com/a \"quoted\" \"imagePNGData\" : \"";
    link.autoTags = {"url"};
    link.sourceAppName = "Browser";

    // Whether the step's write holds the picture made by an earlier write (the very same piece, which
    // the file written last holds already, so not encoded again), a picture new to this write, or none.
    enum class Picture { kept, encoded, none };
    struct Step {
        const char* name;
        std::function<void(ClipboardHistoryStoreData&)> change;
        Picture picture;
    };
    const Step steps[] = {
        {"first write",
         [&](auto& d) {
             d.entries = {link, picture};
         },
         Picture::encoded},
        {"nothing changed", [](auto&) {}, Picture::kept},
        {"image clip used", [](auto& d) { d.entries[1].usageCount = 4; }, Picture::kept},
        {"image clip pinned",
         [](auto& d) {
             d.entries[1].pinned = true;
             d.entries[1].pinnedUntil = Date::fromSecondsSinceReferenceDate(787064600);
         },
         Picture::kept},
        {"new clip first",
         [&](auto& d) {
             auto copy = link;
             copy.id = Uuid::random();
             copy.text = "new";
             d.entries.insert(d.entries.begin(), copy);
         },
         Picture::kept},
        {"same bytes, another buffer", [&](auto& d) { d.entries[2].imagePNGData = SharedBytes(big); },
         Picture::encoded},
        {"text clip removed", [](auto& d) { d.entries.erase(d.entries.begin() + 1); }, Picture::kept},
        {"everything removed", [](auto& d) { d.entries.clear(); }, Picture::none},
        {"image back", [&](auto& d) { d.entries = {picture}; }, Picture::encoded},
    };
    HistoryFileEncoder encoder;
    ClipboardHistoryStoreData data;
    const HistoryFileImage* previous = nullptr;
    std::vector<HistoryFilePieces> written;  // keeps each write's pictures alive for the comparison
    for (const auto& step : steps) {
        step.change(data);
        written.push_back(encoder.encode(data));
        EXPECT_EQ(joined(written.back()), encodeHistory(data)) << step.name;
        // No picture is held encoded.
        EXPECT_EQ(longBytesPiece(written.back(), big.size()), nullptr) << step.name;
        const HistoryFileImage* text = imageOf(written.back());
        switch (step.picture) {
            case Picture::kept:
                EXPECT_TRUE(text != nullptr && text == previous) << step.name;
                break;
            case Picture::encoded:
                EXPECT_TRUE(text != nullptr && text != previous) << step.name;
                break;
            case Picture::none:
                EXPECT_EQ(text, nullptr) << step.name;
                break;
        }
        previous = text;
    }
}

TEST(HistoryFileEncoder, WritesLongTextsAsTheCodecDoesWithoutKeepingThemEncoded) {
    // Texts longer than a slice of the written escape, with characters of every length, escapes and bytes
    // that are not UTF-8 around the places where slices end.
    const std::string slice(256 * 1024 - 1, 'a');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"two-byte character across the first cut", slice + "\xC3\xA9" + slice},
        {"four-byte character across the first cut",
         std::string(256 * 1024 - 2, 'b') + "\xF0\x9F\x98\x80tail"},
        {"escapes and line breaks",
         [] {
             std::string t;
             while (t.size() < 600 * 1024) t += "line \"quoted\" / back\\slash\t\x01\n";
             return t;
         }()},
        {"bytes that are not UTF-8 at the cut", slice + "\x80\x80\xE2\x82" + slice + "\xFF"},
    };
    for (const auto& c : cases) {
        PersistedRecentClipboardEntry record;
        record.id = Uuid::random();
        record.text = c.text;
        record.autoTags = {"code"};
        record.sourceAppName = "\"text\" : \"";
        ClipboardHistoryStoreData data;
        data.entries = {record};
        HistoryFileEncoder encoder;
        const auto pieces = encoder.encode(data);
        EXPECT_EQ(joined(pieces), encodeHistory(data)) << c.name;
        // No piece holds the text as bytes: it is escaped from the record's own text when written.
        EXPECT_EQ(longBytesPiece(pieces, c.text.size()), nullptr) << c.name;
    }
}

TEST(HistoryFileEncoder, APictureReadFromTheFileKnowsItsPlaceThereWhenTheFileHoldsWhatWritingItGives) {
    // Base64 texts as a file may hold them: each decodes, but only the canonical ones written with every
    // "/" escaped are what writing the picture gives ("QR==" and "QUJ=" carry stray bits in their last
    // group). Small pictures are not worth a place: they cost next to nothing to encode.
    struct Case {
        const char* name;
        std::string base64;
        bool placed;
    };
    Bytes bytes(399999);  // many "/" to escape, and no padding
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
    const std::string plain = base64Encode(bytes);
    std::string many;
    for (char c : plain) many += c == '/' ? "\\/" : std::string(1, c);
    char first[8];
    std::snprintf(first, sizeof first, "\\u%04X", static_cast<unsigned>(many[0]));
    const Case cases[] = {
        {"no padding, many slashes", many, true},
        {"one byte more", many + "QQ==", true},
        {"two bytes more", many + "QUI=", true},
        {"stray bits after one byte", many + "QR==", false},
        {"stray bits after two bytes", many + "QUJ=", false},
        {"slashes not escaped", plain, false},
        {"a letter escaped", first + many.substr(1), false},
        {"a small picture", "QUI=", false},
    };
    for (const auto& c : cases) {
        const std::string text =
            "{\"entries\": [{\"id\": \"0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A\", "
            "\"text\": \"\", \"imagePNGData\": \"" +
            c.base64 +
            "\", \"autoTags\": [\"image\"], \"copiedAt\": 787061000, "
            "\"pinned\": false, \"usageCount\": 0}]}";
        auto decoded = decodeHistory(text);
        ASSERT_TRUE(decoded && decoded->entries.size() == 1) << c.name;
        const auto& record = decoded->entries.front();
        ASSERT_TRUE(record.imagePNGData) << c.name;
        ASSERT_EQ(record.imageInFile.has_value(), c.placed) << c.name;
        if (record.imageInFile) {
            EXPECT_EQ(text.substr(record.imageInFile->offset, record.imageInFile->length),
                      escapedBase64(*record.imagePNGData))
                << c.name;
        }
    }
}

TEST(HistoryFileEncoder, ALongTextReadFromTheFileKnowsItsPlaceThereWhenTheFileHoldsItAsWritingItGives) {
    // A one-line text of Base64 (many "/" to escape) and one with line breaks and quotes, as a file may
    // hold them: only the bytes that writing the text gives are a place to copy it from.
    const std::string blob = [] {
        std::string t;
        while (t.size() < kHistoryPlacedTextBytes + 10) t += "QUJD/+9xYz/";
        return t;
    }();
    const std::string escapedBlob = [&] {
        std::string t;
        for (char c : blob) t += c == '/' ? "\\/" : std::string(1, c);
        return t;
    }();
    struct Case {
        const char* name;
        std::string raw;
        bool placed;
    };
    const Case cases[] = {
        {"every slash escaped", escapedBlob, true},
        {"with escaped line breaks and quotes", escapedBlob + "\\n\\\"end\\\"\\t", true},
        {"slashes not escaped", blob, false},
        {"a letter escaped", "\\u0051" + escapedBlob.substr(1), false},
        {"a line break written as a code", escapedBlob + "\\u000A", false},
        {"a short text", "short \\/ text", false},
    };
    for (const auto& c : cases) {
        const std::string text =
            "{\"entries\": [{\"id\": \"0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A\", \"text\": \"" + c.raw +
            "\", \"autoTags\": [\"code\"], \"copiedAt\": 787061000, "
            "\"pinned\": false, \"usageCount\": 0}]}";
        auto decoded = decodeHistory(text);
        ASSERT_TRUE(decoded && decoded->entries.size() == 1) << c.name;
        const auto& record = decoded->entries.front();
        ASSERT_EQ(record.textInFile.has_value(), c.placed) << c.name;
        if (record.textInFile) {
            EXPECT_EQ(text.substr(record.textInFile->offset, record.textInFile->length), c.raw) << c.name;
        }
    }
}

// A picture record whose bytes, made from `seed` and `stride`, differ from every other's.
PersistedRecentClipboardEntry pictureRecord(unsigned seed, std::size_t size, unsigned stride) {
    Bytes png(size);
    for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * seed + i / stride);
    PersistedRecentClipboardEntry record;
    record.id = Uuid::random();
    record.imagePNGData = SharedBytes(std::move(png));
    record.autoTags = {"image"};
    record.copiedAt = Date::fromSecondsSinceReferenceDate(787061000 + seed);
    return record;
}

// A history read at launch with pictures (some as writing them gives, some not), then written after a
// capture, a use and meanwhile a file replaced by someone else: each file written is byte for byte what
// the codec writes, and each picture knows where the new file holds its text.
TEST(HistoryFileWriter, TheFilesWrittenAreWhatTheCodecWritesWhereverThePicturesComeFrom) {
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    auto picture = [](unsigned seed, std::size_t size) { return pictureRecord(seed, size, 89); };
    PersistedRecentClipboardEntry text;
    text.id = Uuid::random();
    text.text = "a text \"imagePNGData\" : \" with / and \xC3\xA9";
    text.autoTags = {"text"};

    ClipboardHistoryStoreData data;
    data.entries = {text, picture(7, 300001), picture(11, 250000), picture(13, 200002)};
    std::string atLaunch = encodeHistory(data);
    // The last picture written with its "/" unescaped: it is encoded at the first write.
    const std::string third = escapedBase64(*data.entries[3].imagePNGData);
    std::string plain = third;
    for (auto at = plain.find("\\/"); at != std::string::npos; at = plain.find("\\/", at)) plain.erase(at, 1);
    atLaunch.replace(atLaunch.find(third), third.size(), plain);
    writeFile(file, atLaunch);

    auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
    ASSERT_EQ(read.status, HistoryReadResult::Status::loaded);
    ASSERT_EQ(read.entries.size(), 4u);
    EXPECT_TRUE(read.entries[1].imageInFile && read.entries[2].imageInFile);
    EXPECT_FALSE(read.entries[3].imageInFile);

    HistoryFileEncoder encoder;
    ClipboardHistoryStoreData current;
    current.entries = read.entries;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the records read at launch", [] {}},
        {"a picture captured", [&] { current.entries.insert(current.entries.begin(), picture(17, 180000)); }},
        {"a picture used", [&] { current.entries[2].usageCount = 2; }},
        {"a text copied",
         [&] {
             auto copy = text;
             copy.id = Uuid::random();
             copy.text = "short copy";
             current.entries.insert(current.entries.begin(), copy);
         }},
        {"the file replaced by someone else",
         [&] {
             // The same text in a new file: not the version the pictures were placed in.
             const auto same = readWholeFile(file).value_or("");
             std::filesystem::remove(file);
             writeFile(file, same);
         }},
        {"a picture removed", [&] { current.entries.erase(current.entries.begin() + 2); }},
    };
    for (const auto& step : steps) {
        step.change();
        // Records as the history hands them over: without places, the encoder keeps those it learnt.
        ClipboardHistoryStoreData handed = current;
        for (auto& record : handed.entries) record.imageInFile.reset();
        const auto pieces = encoder.encode(&step == &steps[0] ? current : handed);
        ASSERT_TRUE(writeHistoryFile(file, pieces)) << step.name;
        const std::string written = readWholeFile(file).value_or("");
        EXPECT_EQ(written, encodeHistory(current)) << step.name;
        const auto stamp = fileStamp(file);
        for (const auto& piece : pieces) {
            if (!piece.image()) continue;
            const auto& place = piece.image()->inFile;
            ASSERT_TRUE(place && stamp && place->file == *stamp) << step.name;
            EXPECT_EQ(written.substr(place->offset - 1, place->length + 2),
                      "\"" + escapedBase64(piece.image()->png) + "\"")
                << step.name;
        }
    }
    // The file written last reads back to the same records.
    auto again = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
    ASSERT_EQ(again.entries.size(), current.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
        EXPECT_EQ(again.entries[i].id, current.entries[i].id);
        EXPECT_EQ(again.entries[i].imagePNGData.has_value(), current.entries[i].imagePNGData.has_value());
        if (!again.entries[i].imagePNGData) continue;
        const ByteView read = again.entries[i].imagePNGData->bytes();
        const ByteView held = current.entries[i].imagePNGData->bytes();
        EXPECT_TRUE(std::equal(read.begin(), read.end(), held.begin(), held.end()));
    }
}

// Long texts read at launch (one as writing it gives, one with its "/" unescaped), then written after
// small copies, a use and a file replaced by someone else: each file is byte for byte what the codec
// writes, each long text keeps one piece across the writes and knows where the last file holds it.
TEST(HistoryFileWriter, LongTextsAreCopiedFromTheFileTheLastWritePutThemIn) {
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    auto longText = [](char letter) {
        PersistedRecentClipboardEntry record;
        record.id = Uuid::random();
        while (record.text.size() < kHistoryPlacedTextBytes * 2)
            record.text = std::string(record.text) + letter + "xY0/+9";
        record.autoTags = {"code"};
        return record;
    };
    ClipboardHistoryStoreData data;
    data.entries = {longText('a'), longText('b')};
    std::string atLaunch = encodeHistory(data);
    std::string second;
    for (char c : std::string_view(data.entries[1].text)) second += c == '/' ? "\\/" : std::string(1, c);
    atLaunch.replace(atLaunch.find(second), second.size(), std::string(data.entries[1].text));
    writeFile(file, atLaunch);

    auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
    ASSERT_EQ(read.status, HistoryReadResult::Status::loaded);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_TRUE(read.entries[0].textInFile);
    EXPECT_FALSE(read.entries[1].textInFile);

    HistoryFileEncoder encoder;
    ClipboardHistoryStoreData current;
    current.entries = read.entries;
    auto shortCopy = [&](const char* text) {
        PersistedRecentClipboardEntry copy;
        copy.id = Uuid::random();
        copy.text = text;
        current.entries.insert(current.entries.begin(), copy);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the records read at launch", [] {}},
        {"a short copy", [&] { shortCopy("short copy"); }},
        {"a long text used", [&] { current.entries[1].usageCount = 3; }},
        {"the file replaced by someone else",
         [&] {
             const auto same = readWholeFile(file).value_or("");
             std::filesystem::remove(file);
             writeFile(file, same);
         }},
        {"another short copy", [&] { shortCopy("another"); }},
    };
    std::map<std::string, const std::optional<HistoryFileSpan>*> pieceOf;
    for (const auto& step : steps) {
        step.change();
        ClipboardHistoryStoreData handed = current;
        for (auto& record : handed.entries) record.textInFile.reset();
        const auto pieces = encoder.encode(&step == &steps[0] ? current : handed);
        ASSERT_TRUE(writeHistoryFile(file, pieces)) << step.name;
        const std::string written = readWholeFile(file).value_or("");
        EXPECT_EQ(written, encodeHistory(current)) << step.name;
        const auto stamp = fileStamp(file);
        std::size_t longTexts = 0;
        for (const auto& piece : pieces) {
            const auto* place = piece.place();
            if (!place) continue;
            ++longTexts;
            ASSERT_TRUE(*place && stamp && (*place)->file == *stamp) << step.name;
            const std::string inFile = written.substr((*place)->offset, (*place)->length);
            // One piece per text from write to write (found by the text's start), whose place each write
            // updates: the next write copies the text from there.
            const std::string head = inFile.substr(0, 16);
            if (auto seen = pieceOf.find(head); seen != pieceOf.end()) {
                EXPECT_EQ(seen->second, place) << step.name;
            }
            pieceOf[head] = place;
        }
        EXPECT_EQ(longTexts, 2u) << step.name;
    }
}

// Another program's edit in place: `replacement` written over the bytes at `offset`, then the file's
// access and modification times put back as they were (as `touch -r` or a tool that keeps times does).
void editInPlaceKeepingTimes(const std::filesystem::path& file, std::uint64_t offset,
                             std::string_view replacement) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, replacement.data(), replacement.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(replacement.size()));
    ASSERT_EQ(::close(fd), 0);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A history of a long text, a picture and a short text is written; another program then edits the file
// in place inside the long text or the picture's text and puts its times back; then a copy is written.
// The new file is byte for byte what the codec writes of the clips held (never the edited bytes, never
// a stray quote), and it loads with every clip. Also where the file's stamp cannot tell (a clock too
// coarse for the change time to move): the bytes copied are checked, the write is made from the clips
// and that is logged.
TEST(HistoryFileWriter, AFileEditedInPlaceWithItsTimesPutBackGivesNoBytesToTheNextWrite) {
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    struct Case {
        const char* name;
        bool inPicture;
        std::string_view edit;
        // The places keep the stamp of the edited file, as if its change time had not moved.
        bool stampCannotTell;
    };
    const Case cases[] = {
        {"a letter of the long text changed", false, "Q", false},
        {"a stray quote in the long text", false, "\"}", false},
        {"a stray quote in the picture's text", true, "\"", false},
        {"the long text changed, the stamp unchanged", false, "\"z", true},
        {"the picture's text changed, the stamp unchanged", true, "A\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        PersistedRecentClipboardEntry longText;
        longText.id = Uuid::random();
        while (longText.text.size() < kHistoryPlacedTextBytes + 1000)
            longText.text = std::string(longText.text) + "a long line / with \xC3\xA9 and \\ in it\n";
        longText.autoTags = {"code"};
        PersistedRecentClipboardEntry shortText;
        shortText.id = Uuid::random();
        shortText.text = "untouched";
        ClipboardHistoryStoreData current;
        current.entries = {shortText, longText, pictureRecord(5, 120001, 89)};

        HistoryFileEncoder encoder;
        const auto first = encoder.encode(current);
        ASSERT_TRUE(writeHistoryFile(file, first));
        const std::optional<HistoryFileSpan>* place = nullptr;
        for (const auto& piece : first)
            if (piece.place() && (c.inPicture == static_cast<bool>(piece.image()))) place = piece.place();
        ASSERT_TRUE(place && *place);
        const auto stampBefore = fileStamp(file);
        editInPlaceKeepingTimes(file, (*place)->offset + 100, c.edit);
        const auto stampAfter = fileStamp(file);
        ASSERT_TRUE(stampBefore && stampAfter);
        EXPECT_EQ(stampAfter->size, stampBefore->size);
        EXPECT_EQ(stampAfter->modifiedNs, stampBefore->modifiedNs);
        if (c.stampCannotTell) {
            for (const auto& piece : first)
                if (piece.place() && *piece.place()) (*piece.place())->file = *stampAfter;
        }

        PersistedRecentClipboardEntry copy;
        copy.id = Uuid::random();
        copy.text = "a copy after the edit";
        current.entries.insert(current.entries.begin(), copy);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        const bool written = static_cast<bool>(writeHistoryFile(file, encoder.encode(current)));
        setLogSink(nullptr);
        ASSERT_TRUE(written);
        const std::string held = encodeHistory(current);
        const std::string inFile = readWholeFile(file).value_or("");
        // Compared whole; on a difference only where it starts is shown.
        EXPECT_TRUE(inFile == held)
            << "the file differs from byte "
            << std::mismatch(inFile.begin(), inFile.end(), held.begin(), held.end()).first - inFile.begin();
        const bool saidSo = std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("changed by another program") != std::string::npos;
        });
        if (c.stampCannotTell) {
            EXPECT_TRUE(saidSo);
        }

        const auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        EXPECT_EQ(read.status, HistoryReadResult::Status::loaded);
        ASSERT_EQ(read.entries.size(), 4u);
        EXPECT_EQ(read.entries[2].text.str(), longText.text.str());
        // The file now written is ours again: the next write copies from it.
        EXPECT_TRUE(read.entries[2].textInFile && read.entries[3].imageInFile);
    }
}

// A history read at launch (where the file holds its long text and its picture's text noted with the
// version read), then edited in place by another program before the first write: inside the long text or
// the picture's text, its times put back, and where the file's stamp cannot tell (a clock too coarse for
// the change time to move). The first write never copies the edited bytes: the file is byte for byte what
// the codec writes of the clips read, and it loads them whole.
TEST(HistoryFileWriter, AFileEditedInPlaceBetweenTheLoadAndTheFirstWriteGivesItNoBytes) {
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    struct Case {
        const char* name;
        bool inPicture;
        std::string_view edit;
        bool stampCannotTell;
    };
    const Case cases[] = {
        {"a letter of the long text changed", false, "Q", false},
        {"a stray quote in the picture's text", true, "\"", false},
        {"the long text changed, the stamp unchanged", false, "z", true},
        {"the picture's text changed, the stamp unchanged", true, "A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        PersistedRecentClipboardEntry shortText;
        shortText.id = Uuid::random();
        shortText.text = "untouched";
        PersistedRecentClipboardEntry longText;
        longText.id = Uuid::random();
        while (longText.text.size() < kHistoryPlacedTextBytes + 1000)
            longText.text = std::string(longText.text) + "a long line / with \xC3\xA9 and \\ in it\n";
        ClipboardHistoryStoreData atLaunch;
        atLaunch.entries = {shortText, longText, pictureRecord(5, 120001, 89)};
        writeFile(file, encodeHistory(atLaunch));

        auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        ASSERT_EQ(read.status, HistoryReadResult::Status::loaded);
        ASSERT_EQ(read.entries.size(), 3u);
        ASSERT_TRUE(read.entries[1].textInFile && read.entries[2].imageInFile);
        const HistoryFileSpan& edited =
            c.inPicture ? *read.entries[2].imageInFile : *read.entries[1].textInFile;
        editInPlaceKeepingTimes(file, edited.offset + 100, c.edit);
        if (c.stampCannotTell) {
            const auto stamp = fileStamp(file);
            ASSERT_TRUE(stamp);
            read.entries[1].textInFile->file = *stamp;
            read.entries[2].imageInFile->file = *stamp;
        }

        ClipboardHistoryStoreData current;
        current.entries = read.entries;
        PersistedRecentClipboardEntry copy;
        copy.id = Uuid::random();
        copy.text = "a copy after the edit";
        current.entries.insert(current.entries.begin(), copy);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        HistoryFileEncoder encoder;
        const bool written = static_cast<bool>(writeHistoryFile(file, encoder.encode(current)));
        setLogSink(nullptr);
        ASSERT_TRUE(written);
        const std::string held = encodeHistory(current);
        const std::string inFile = readWholeFile(file).value_or("");
        EXPECT_TRUE(inFile == held)
            << "the file differs from byte "
            << std::mismatch(inFile.begin(), inFile.end(), held.begin(), held.end()).first - inFile.begin();
        if (c.stampCannotTell) {
            EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
                return line.find("changed by another program") != std::string::npos;
            }));
        }
        const auto again = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        EXPECT_EQ(again.status, HistoryReadResult::Status::loaded);
        ASSERT_EQ(again.entries.size(), 4u);
        EXPECT_EQ(again.entries[2].text.str(), longText.text.str());
        const ByteView picture = again.entries[3].imagePNGData->bytes();
        const ByteView original = atLaunch.entries[2].imagePNGData->bytes();
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), original.begin(), original.end()));
    }
}

// Histories of each kind a write meets (short texts, long texts, pictures, pins, all of them together),
// read at launch, then written after each change a session makes (a short copy, a pin for a while, a pin
// for good, a use, the oldest clip leaving, another copy): each file is byte for byte what the codec
// writes of the clips held, and the last one reads back to them.
TEST(HistoryFileWriter, EveryKindOfHistoryIsWrittenAsTheCodecWritesItAfterEachChange) {
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    auto text = [](std::string value, bool pinned = false, std::optional<Date> until = std::nullopt) {
        PersistedRecentClipboardEntry record;
        record.id = Uuid::random();
        record.text = std::move(value);
        record.autoTags = {"text"};
        record.sourceAppName = "Editor";
        record.copiedAt = Date::fromSecondsSinceReferenceDate(787061432.5);
        record.pinned = pinned;
        record.pinnedUntil = until;
        return record;
    };
    auto longText = [&](char letter) {
        std::string value;
        while (value.size() < kHistoryPlacedTextBytes + 5000)
            value += std::string(1, letter) + " \"/\\\xC3\xA9\n";
        return text(value);
    };
    auto picture = [](unsigned seed) { return pictureRecord(seed, 90000 + seed * 1001, 97); };
    const Date inAnHour = Date::fromSecondsSinceReferenceDate(787064600);
    struct Kind {
        const char* name;
        std::vector<PersistedRecentClipboardEntry> records;
    };
    const Kind kinds[] = {
        {"short texts", {text("https://example.com/a"), text("\"quoted\" \\ \xC3\xA9\t"), text("last")}},
        {"long texts", {text("short"), longText('a'), longText('b')}},
        {"pictures", {picture(3), text("between"), picture(7), picture(11)}},
        {"pins", {text("for good", true), text("for a while", true, inAnHour), text("not pinned")}},
        {"all of them",
         {picture(13), longText('c'), text("pinned", true, inAnHour), picture(17), text("old")}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove(file);
        ClipboardHistoryStoreData atLaunch;
        atLaunch.entries = kind.records;
        writeFile(file, encodeHistory(atLaunch));
        auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        ASSERT_EQ(read.status, HistoryReadResult::Status::loaded);

        ClipboardHistoryStoreData current;
        current.entries = read.entries;
        struct Step {
            const char* name;
            std::function<void()> change;
        };
        const Step steps[] = {
            {"the records read at launch", [] {}},
            {"a short copy", [&] { current.entries.insert(current.entries.begin(), text("a short copy")); }},
            {"a pin for a while",
             [&] {
                 current.entries[2].pinned = true;
                 current.entries[2].pinnedUntil = inAnHour;
             }},
            {"a pin for good", [&] { current.entries[2].pinnedUntil.reset(); }},
            {"a use", [&] { current.entries.back().usageCount += 12; }},
            {"the oldest clip leaving", [&] { current.entries.pop_back(); }},
            {"another copy",
             [&] { current.entries.insert(current.entries.begin(), text("another / copy")); }},
        };
        HistoryFileEncoder encoder;
        for (const auto& step : steps) {
            step.change();
            // Records as the history hands them over after the first write: without places.
            ClipboardHistoryStoreData handed = current;
            if (&step != &steps[0]) {
                for (auto& record : handed.entries) {
                    record.imageInFile.reset();
                    record.textInFile.reset();
                }
            }
            ASSERT_TRUE(writeHistoryFile(file, encoder.encode(handed))) << step.name;
            const std::string held = encodeHistory(current);
            const std::string inFile = readWholeFile(file).value_or("");
            EXPECT_TRUE(inFile == held)
                << step.name << ": the file differs from byte "
                << std::mismatch(inFile.begin(), inFile.end(), held.begin(), held.end()).first -
                       inFile.begin();
        }
        const auto again = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        ASSERT_EQ(again.status, HistoryReadResult::Status::loaded);
        ASSERT_EQ(again.entries.size(), current.entries.size());
        for (std::size_t i = 0; i < again.entries.size(); ++i) {
            const auto& back = again.entries[i];
            const auto& held = current.entries[i];
            EXPECT_EQ(back.id, held.id);
            EXPECT_EQ(back.text.str(), held.text.str());
            EXPECT_EQ(back.pinned, held.pinned);
            EXPECT_EQ(back.pinnedUntil, held.pinnedUntil);
            EXPECT_EQ(back.usageCount, held.usageCount);
            ASSERT_EQ(back.imagePNGData.has_value(), held.imagePNGData.has_value());
            if (!back.imagePNGData) continue;
            const ByteView a = back.imagePNGData->bytes();
            const ByteView b = held.imagePNGData->bytes();
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
        }
    }
}

// A write killed at any point (before its temporary file holds anything, with slices of it written, near
// its end) leaves the history file whole: the version it was replacing or the new one, byte for byte what
// the codec writes, never a part or a mix. The killed writer alternates between two histories that share
// their pictures, each write copying them from the file it replaces, as the writes after a copy do.
TEST(HistoryFileWriter, AWriteKilledAtAnyPointLeavesTheOldFileOrTheNewOneWhole) {
    namespace fs = std::filesystem;
    testing::TempHome home;
    const auto file = home.root() / "data" / "clipboard-history.json";
    ClipboardHistoryStoreData older;
    for (unsigned seed = 3; seed < 8; ++seed) older.entries.push_back(pictureRecord(seed, 700001, 83));
    {
        HistoryFileEncoder encoder;
        ASSERT_TRUE(writeHistoryFile(file, encoder.encode(older)));
    }
    auto read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
    ASSERT_EQ(read.status, HistoryReadResult::Status::loaded);
    PersistedRecentClipboardEntry copy;
    copy.id = Uuid::random();
    copy.text = "a short copy";
    copy.autoTags = {"text"};
    auto withCopy = [&](const std::vector<PersistedRecentClipboardEntry>& entries) {
        ClipboardHistoryStoreData data;
        data.entries = entries;
        data.entries.insert(data.entries.begin(), copy);
        return data;
    };
    const std::string olderText = encodeHistory(older);
    const std::string newerText = encodeHistory(withCopy(older.entries));
    ASSERT_GT(olderText.size(), 4u << 20);

    auto temporarySize = [&]() -> std::uintmax_t {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
            if (entry.path().filename().string().rfind(".clipboard-history.json.tmp-", 0) != 0) continue;
            const auto size = fs::file_size(entry.path(), error);
            return error ? 0 : size + 1;  // 1: the file is there, still empty
        }
        return 0;
    };
    // How far the temporary file has grown (bytes, plus one) when the writer is killed.
    for (const std::uintmax_t killAt :
         {std::uintmax_t{1}, std::uintmax_t{(1 << 20) + 2}, std::uintmax_t{(3 << 20) + 2}}) {
        SCOPED_TRACE(killAt);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The records as the file left by the last round holds them, and where it holds the pictures.
            ClipboardHistoryStoreData oldAgain;
            oldAgain.entries = read.entries;
            const ClipboardHistoryStoreData newer = withCopy(read.entries);
            HistoryFileEncoder encoder;
            static_cast<void>(encoder.encode(oldAgain));
            for (bool toNewer = true;; toNewer = !toNewer) {
                if (!writeHistoryFile(file, encoder.encode(toNewer ? newer : oldAgain))) ::_exit(3);
            }
        }
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (temporarySize() < killAt && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::yield();
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        const auto left = readWholeFile(file);
        ASSERT_TRUE(left);
        EXPECT_TRUE(*left == olderText || *left == newerText) << left->size() << " bytes";
        // What the killed write left beside it goes at the next start, and the file loads whole.
        removeStaleTemporaries(file);
        EXPECT_EQ(temporarySize(), 0u);
        const auto reread = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
        EXPECT_EQ(reread.status, HistoryReadResult::Status::loaded);
        // The next writer starts from the file as it was left.
        read = reread;
        if (read.entries.size() > older.entries.size()) read.entries.erase(read.entries.begin());
    }
}

// The helpers of a plain history, made as the application makes it.
class HistoryHelpers : public testing::HistoryTest {};

TEST_F(HistoryHelpers, UniqueNonEmptyTextsAndIndexOfStorageKey) {
    auto& h = *history;
    std::vector<RecentClipboardEntry> list(3);
    list[0].text = "x";
    list[1].text = "y";
    list[1].imagePNGData = bytesFromString("img");
    list[2].text = "caf\xC3\xA9";
    EXPECT_EQ(h.indexOfStorageKey(list, storageKeyFor("", bytesFromString("img"))), 1u);
    EXPECT_EQ(h.indexOfStorageKey(list, "cafe\xCC\x81"), 2u);
    EXPECT_EQ(h.indexOfStorageKey(list, "y"), std::nullopt);
}

}  // namespace
}  // namespace corvane
