// The history file's load: read off the main thread at launch, with copies made meanwhile recorded above
// the file's clips and no write before it ends; and records of the file that share an id.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "base/files.h"
#include "base/log.h"
#include "history_fixture.h"

namespace corvane {
namespace {

using testing::HistoryTest;

PersistedRecentClipboardEntry textRecord(const std::string& id, const std::string& text, double copiedAt,
                                         std::int64_t usage = 0) {
    PersistedRecentClipboardEntry record;
    record.id = *Uuid::parse(id);
    record.text = text;
    record.autoTags = {"text"};
    record.copiedAt = Date::fromSecondsSince1970(copiedAt);
    record.usageCount = usage;
    return record;
}

PersistedRecentClipboardEntry imageRecord(const std::string& id, const Bytes& png, double copiedAt) {
    auto record = textRecord(id, "", copiedAt);
    record.imagePNGData = SharedBytes(png);
    record.autoTags = {"image"};
    return record;
}

void writeHistory(const std::filesystem::path& file, std::vector<PersistedRecentClipboardEntry> records) {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomically(file, encodeHistory(ClipboardHistoryStoreData{std::move(records)})));
}

// The records a file holds, as the next start reads them.
std::vector<PersistedRecentClipboardEntry> recordsIn(const std::filesystem::path& file) {
    auto decoded = decodeHistory(readWholeFile(file).value_or(""));
    return decoded ? decoded->entries : std::vector<PersistedRecentClipboardEntry>{};
}

class HistoryLoadTest : public HistoryTest {
  protected:
    void SetUp() override {
        loop.setNow(Date::fromSecondsSince1970(1.8e9));
        writeHistory(
            history->clipboardHistoryFileURL(),
            {textRecord("11111111-0000-4000-8000-000000000001", "old 1", 1.7e9 + 3),
             textRecord("11111111-0000-4000-8000-000000000002", "old 2", 1.7e9 + 2, 4),
             imageRecord("11111111-0000-4000-8000-000000000003", bytesFromString("picture"), 1.7e9 + 1)});
        original = readWholeFile(history->clipboardHistoryFileURL()).value_or("");
        ASSERT_FALSE(original.empty());
    }

    std::string fileNow() const { return readWholeFile(history->clipboardHistoryFileURL()).value_or(""); }

    std::string original;
};

// Copies made while the file is read wait for its clips and go above them in the order they were made,
// none lost; a copy of a clip the file holds moves that clip up with its uses. Until the load ends nothing
// is written, however long it takes, so the file's clips cannot be written over.
TEST_F(HistoryLoadTest, CopiesMadeDuringTheLoadGoAboveTheFilesClipsInOrderAndNothingIsWrittenBefore) {
    history->startLoadingClipboardHistory();
    EXPECT_TRUE(history->isLoading());
    EXPECT_TRUE(history->recentClipboard().empty());
    // What the launch leaves for the loaded history (the review question weighs the clips' uses).
    std::optional<std::size_t> clipsSeenAfterTheLoad;
    history->whenLoaded([&] { clipsSeenAfterTheLoad = history->recentClipboard().size(); });

    record("new A");
    const Date copiedA = loop.now();
    loop.advance(0.2);
    record("new B");
    record("old 2");
    history->persistHistoryNow(false);
    // Far past every write's delay, the read still queued.
    loop.advance(10);
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(fileNow(), original);
    EXPECT_TRUE(captures.empty());
    EXPECT_FALSE(clipsSeenAfterTheLoad);

    queue.drain();
    loop.advance(0);
    EXPECT_FALSE(history->isLoading());
    EXPECT_EQ(texts(), (std::vector<std::string>{"old 2", "new B", "new A", "old 1", ""}));
    EXPECT_EQ(find("old 2")->usageCount, 4);
    EXPECT_EQ(find("new A")->copiedAt, copiedA);
    EXPECT_EQ(captures.size(), 3u);
    EXPECT_EQ(history->smartFolderClipboard().at(SmartFolderKind::images).size(), 1u);
    EXPECT_EQ(clipsSeenAfterTheLoad, 5u);

    // Written once the load is done, with the file's clips.
    settle(2.5);
    std::vector<std::string> written;
    for (const auto& r : recordsIn(history->clipboardHistoryFileURL())) written.push_back(r.text);
    EXPECT_EQ(written, texts());
}

// The copies made while the file is read are listed for the rows as they come, newest first and once
// each (a picture copied twice too), with the menus told of each; recorded at the load's end, they keep
// the ids the rows named them by, and the list is empty.
TEST_F(HistoryLoadTest, CopiesMadeDuringTheLoadAreListedForTheRowsUnderTheIdsTheyKeep) {
    history->startLoadingClipboardHistory();
    const Bytes png = bytesFromString("another picture");
    record("new A");
    loop.advance(0.2);
    recordImage(png);
    record("new B");
    recordImage(png);
    record("new A");
    std::vector<std::string> listed;
    for (const auto& e : history->clipsRecordedDuringLoad())
        listed.push_back(e.isImage() ? "picture" : std::string(std::string_view(e.text)));
    EXPECT_EQ(listed, (std::vector<std::string>{"new A", "picture", "new B"}));
    EXPECT_EQ(menuRefreshes, 5);
    const auto& clips = history->clipsRecordedDuringLoad();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[1].autoTags.front(), ClipboardAutoTag::image);
    const Uuid idA = clips[0].id;
    const Uuid idB = clips[2].id;
    // A row picked now finds its clip.
    ASSERT_TRUE(history->recentEntry(idA));
    EXPECT_EQ(std::string_view(history->recentEntry(idA)->text), "new A");

    queue.drain();
    loop.advance(0);
    EXPECT_TRUE(history->clipsRecordedDuringLoad().empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"new A", "", "new B", "old 1", "old 2", ""}));
    EXPECT_EQ(find("new A")->id, idA);
    EXPECT_EQ(find("new B")->id, idB);
}

// A quit during the load waits for it: the file's clips and the copies made meanwhile are written
// together, and the load's own ending, come later, changes nothing.
TEST_F(HistoryLoadTest, AQuitDuringTheLoadWritesTheFilesClipsWithTheCopiesMadeMeanwhile) {
    history->startLoadingClipboardHistory();
    record("made during the load");
    history->persistPendingChanges();
    EXPECT_FALSE(history->isLoading());
    const std::vector<std::string> expected{"made during the load", "old 1", "old 2", ""};
    EXPECT_EQ(texts(), expected);
    std::vector<std::string> written;
    for (const auto& r : recordsIn(history->clipboardHistoryFileURL())) written.push_back(r.text);
    EXPECT_EQ(written, expected);

    loop.advance(1);
    queue.drain();
    loop.advance(1);
    EXPECT_EQ(texts(), expected);
}

// The load's end is said with the number of clips in place, one clip in the singular.
TEST_F(HistoryLoadTest, TheLoadsEndSaysHowManyClipsItPutInPlace) {
    struct Case {
        std::size_t records;  // none: no file at all
        const char* said;
    };
    for (const Case& c :
         {Case{0, "the history is loaded: 0 clips"}, Case{1, "the history is loaded: 1 clip\n"},
          Case{2, "the history is loaded: 2 clips"}}) {
        SCOPED_TRACE(c.said);
        const auto file = history->clipboardHistoryFileURL();
        std::filesystem::remove(file);
        std::vector<PersistedRecentClipboardEntry> records;
        for (std::size_t i = 0; i < c.records; ++i)
            records.push_back(textRecord("33333333-0000-4000-8000-00000000000" + std::to_string(i + 1),
                                         "clip " + std::to_string(i + 1), 1.7e9 + static_cast<double>(i)));
        if (!records.empty()) writeHistory(file, records);
        history = makeHistory();
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        history->startLoadingClipboardHistory();
        queue.drain();
        loop.advance(0.01);
        setLogSink(nullptr);
        ASSERT_FALSE(history->isLoading());
        EXPECT_EQ(
            std::count_if(logged.begin(), logged.end(),
                          [&](const std::string& line) { return line.find(c.said) != std::string::npos; }),
            1)
            << ::testing::PrintToString(logged);
    }
}

// A quit during a load with no copy made leaves the file as it was.
TEST_F(HistoryLoadTest, AQuitDuringALoadWithNothingChangedLeavesTheFileAlone) {
    history->startLoadingClipboardHistory();
    history->persistPendingChanges();
    EXPECT_EQ(texts(), (std::vector<std::string>{"old 1", "old 2", ""}));
    EXPECT_EQ(fileNow(), original);
}

// Another program puts a history of its own in the file's place (renamed there, as a sync tool or a
// restore does, or written over it in place, or edited in place with its times put back) while the
// history loads (after the file was read, before its clips are in place) or later: the next write keeps
// that file aside, byte for byte, says so in one notice that tells a change in place from a file put in
// place, and writes the history held. A file that merely vanished, one left alone, and one whose change
// time alone moved while it holds what Corvane read or wrote (a chmod to the same mode, a second name made
// by a backup program, an extended attribute set by a sync client) is nobody else's.
TEST_F(HistoryLoadTest, AFileAnotherProgramPutsInTheHistorysPlaceIsKeptAsideBeforeTheNextWrite) {
    enum class When { duringTheLoad, afterTheLoad, afterAWrite };
    enum class What {
        renamedIntoPlace,
        writtenInPlace,
        editedInPlaceTimesPutBack,
        removed,
        nothing,
        chmodToTheSameMode,
        secondNameMade,
        extendedAttributeSet,
    };
    struct Case {
        const char* name;
        When when;
        What what;
    };
    // The extended attributes last: a file system that refuses them skips only what is left.
    const Case cases[] = {
        {"renamed into place during the load", When::duringTheLoad, What::renamedIntoPlace},
        {"renamed into place after the load", When::afterTheLoad, What::renamedIntoPlace},
        {"renamed into place after a write", When::afterAWrite, What::renamedIntoPlace},
        {"written in place during the load", When::duringTheLoad, What::writtenInPlace},
        {"written in place after a write", When::afterAWrite, What::writtenInPlace},
        {"edited in place, its times put back, after the load", When::afterTheLoad,
         What::editedInPlaceTimesPutBack},
        {"edited in place, its times put back, after a write", When::afterAWrite,
         What::editedInPlaceTimesPutBack},
        {"removed after the load", When::afterTheLoad, What::removed},
        {"left alone", When::afterAWrite, What::nothing},
        {"a chmod to the same mode after the load", When::afterTheLoad, What::chmodToTheSameMode},
        {"a chmod to the same mode after a write", When::afterAWrite, What::chmodToTheSameMode},
        {"a second name made during the load", When::duringTheLoad, What::secondNameMade},
        {"a second name made after the load", When::afterTheLoad, What::secondNameMade},
        {"a second name made after a write", When::afterAWrite, What::secondNameMade},
        {"an extended attribute set after the load", When::afterTheLoad, What::extendedAttributeSet},
        {"an extended attribute set after a write", When::afterAWrite, What::extendedAttributeSet},
    };
    const auto file = history->clipboardHistoryFileURL();
    const auto folder = file.parent_path();
    const auto backup = folder.parent_path() / "backup-of-the-history.json";
    const auto keptAside = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("clipboard-history.json.replaced-", 0) == 0)
                found.push_back(entry.path());
        return found;
    };
    // Done again until the file's change time moves (a coarse clock may not see it at once): otherwise
    // the file would be the very version Corvane knows.
    const auto untilTheChangeTimeMoves = [&](const std::function<void()>& change) {
        const auto before = fileStamp(file);
        ASSERT_TRUE(before);
        do change();
        while (!::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped() &&
               fileStamp(file)->changedNs == before->changedNs);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& aside : keptAside()) std::filesystem::remove(aside);
        std::filesystem::remove(backup);
        ASSERT_TRUE(writeFileAtomically(file, original));
        history = makeHistory();
        // The other program's history, made beside the file and then put in its place.
        const auto theirs = folder / "from-another-machine.json";
        writeHistory(theirs, {textRecord("22222222-0000-4000-8000-000000000001", "their clip", 1.7e9 + 9)});
        const std::string theirBytes = readWholeFile(theirs).value_or("");
        std::string inPlace;  // what the file holds once acted on
        const auto act = [&] {
            switch (c.what) {
                case What::renamedIntoPlace:
                    std::filesystem::rename(theirs, file);
                    break;
                case What::writtenInPlace: {
                    std::ofstream out(file, std::ios::binary | std::ios::trunc);
                    out << theirBytes;
                    break;
                }
                case What::editedInPlaceTimesPutBack: {
                    // "old 1" made "OLD 1": the same size, the times put back as `touch -r` does.
                    const auto at = readWholeFile(file).value_or("").find("old 1");
                    ASSERT_NE(at, std::string::npos);
                    untilTheChangeTimeMoves([&] {
                        struct stat before {};
                        ASSERT_EQ(::stat(file.c_str(), &before), 0);
                        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
                        ASSERT_GE(fd, 0);
                        ASSERT_EQ(::pwrite(fd, "OLD 1", 5, static_cast<off_t>(at)), 5);
                        ASSERT_EQ(::close(fd), 0);
                        const struct timespec times[2] = {before.st_atim, before.st_mtim};
                        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
                    });
                    break;
                }
                case What::removed:
                    std::filesystem::remove(file);
                    break;
                case What::nothing:
                    break;
                case What::chmodToTheSameMode:
                    untilTheChangeTimeMoves([&] { ASSERT_EQ(::chmod(file.c_str(), 0600), 0); });
                    break;
                case What::secondNameMade:
                    untilTheChangeTimeMoves([&] {
                        std::filesystem::remove(backup);
                        std::filesystem::create_hard_link(file, backup);
                    });
                    break;
                case What::extendedAttributeSet:
                    untilTheChangeTimeMoves([&] {
                        if (::setxattr(file.c_str(), "user.sync-state", "synced", 6, 0) != 0) {
                            ASSERT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
                            GTEST_SKIP() << "the file system refuses extended attributes of users";
                        }
                    });
                    break;
            }
            inPlace = readWholeFile(file).value_or("");
        };

        history->startLoadingClipboardHistory();
        queue.drain();  // the file is read; its clips are put in place by the main loop
        ASSERT_TRUE(history->isLoading());
        if (c.when == When::duringTheLoad) act();
        if (::testing::Test::IsSkipped()) return;
        loop.advance(0.01);
        ASSERT_FALSE(history->isLoading());
        if (c.when == When::afterAWrite) {
            record("a first copy");
            settle();
        }
        if (c.when != When::duringTheLoad) act();
        if (::testing::Test::IsSkipped()) return;
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        record("a copy after it");
        settle();
        setLogSink(nullptr);

        std::vector<std::string> written;
        for (const auto& r : recordsIn(file)) written.push_back(r.text);
        EXPECT_EQ(written, texts());
        const bool changedInPlace =
            c.what == What::writtenInPlace || c.what == What::editedInPlaceTimesPutBack;
        const bool theirsInPlace = changedInPlace || c.what == What::renamedIntoPlace;
        const auto aside = keptAside();
        const auto notices = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("notice") != std::string::npos && line.find("kept as") != std::string::npos;
        });
        if (theirsInPlace) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readWholeFile(aside[0]), inPlace);
            EXPECT_EQ(notices, 1) << ::testing::PrintToString(logged);
            const std::string said =
                changedInPlace ? "(another program changed it)" : "(another program put it in place)";
            EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
                return line.find(said) != std::string::npos;
            })) << ::testing::PrintToString(logged);
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(notices, 0) << ::testing::PrintToString(logged);
        }
        std::filesystem::remove(theirs);
    }
}

// A disk that takes `perBlock` seconds of the loop's clock for every block on the history's queue (the
// load's read, a write, the encoder learning the records, a wait for them).
class SlowDisk : public SimSerialQueue {
  public:
    SlowDisk(SimMainLoop& loop, double perBlock)
        : SimSerialQueue(loop, "slow-disk"), loop_(loop), perBlock_(perBlock) {}
    void async(std::function<void()> work) override {
        SimSerialQueue::async([this, work = std::move(work)] {
            loop_.advance(perBlock_);
            work();
        });
    }
    void sync(std::function<void()> work) override {
        async(std::move(work));
        drain();
    }

  private:
    SimMainLoop& loop_;
    double perBlock_;
};

// A quit tells what its write waited for: a load still under way, and a write with the size of the file
// it left; with nothing changed and nothing loading, nothing.
TEST_F(HistoryLoadTest, AQuitTellsWhatItsWriteWaitedFor) {
    struct Case {
        const char* name;
        bool loading;
        bool copied;  // a copy not yet written
        bool load;
        bool write;
    };
    const Case cases[] = {
        {"a quit during the load, a copy made meanwhile", true, true, true, true},
        {"a quit during the load, nothing changed", true, false, true, false},
        {"a copy not yet written", false, true, false, true},
        {"nothing changed since the load", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeHistory(history->clipboardHistoryFileURL(),
                     {textRecord("11111111-0000-4000-8000-000000000001", "old 1", 1.7e9 + 3)});
        SlowDisk disk(loop, 2.0);
        ClipHistory slow(loop, defaults, SmartPluginRegistry::shared(), history->clipboardHistoryFileURL(),
                         &disk,
                         ClipHistory::Hooks{[](std::size_t, const std::optional<std::string>&) {},
                                            [](const std::string&, const SharedBytes&) {}, [] {}});
        slow.startLoadingClipboardHistory();
        if (!c.loading) {
            disk.drain();
            loop.runPending();
            disk.drain();
            ASSERT_FALSE(slow.isLoading());
        }
        if (c.copied)
            slow.recordClipboardEntry("copied", {testing::textItem("copied")}, std::nullopt, std::nullopt,
                                      std::nullopt);
        const auto waited = slow.persistPendingChanges();
        // Timed on the loop's clock: each took at least the disk's time for one block.
        EXPECT_EQ(waited.load, c.load);
        if (c.load) {
            EXPECT_GE(waited.loadSeconds, 2.0);
        } else {
            EXPECT_EQ(waited.loadSeconds, 0.0);
        }
        EXPECT_EQ(waited.write, c.write);
        if (c.write) {
            EXPECT_GE(waited.writeSeconds, 2.0);
            EXPECT_EQ(waited.bytesWritten, std::filesystem::file_size(history->clipboardHistoryFileURL()));
            EXPECT_GT(waited.bytesWritten, 0u);
        } else {
            EXPECT_EQ(waited.bytesWritten, 0u);
        }
        disk.drain();
    }
}

// Records of the file under one id (another program's edit, two files joined): each keeps its own text
// and picture, the later ones under new ids, said once for the file; the next write keeps every one.
TEST_F(HistoryTest, RecordsThatShareAnIdEachKeepTheirOwnTextAndPicture) {
    const std::string id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    const std::string first = "FIRST " + std::string(70 * 1024, 'a');
    const std::string second = "SECOND " + std::string(70 * 1024, 'b');
    const Bytes pictureA = bytesFromString(std::string(9000, 'A') + "/first picture/");
    const Bytes pictureB = bytesFromString(std::string(9000, 'B') + "/second picture/");
    struct Case {
        const char* name;
        std::vector<PersistedRecentClipboardEntry> records;
    };
    const std::vector<Case> cases{
        {"two long texts", {textRecord(id, first, 1.7e9 + 2), textRecord(id, second, 1.7e9 + 1)}},
        {"two short texts", {textRecord(id, "first", 1.7e9 + 2), textRecord(id, "second", 1.7e9 + 1)}},
        {"two pictures", {imageRecord(id, pictureA, 1.7e9 + 2), imageRecord(id, pictureB, 1.7e9 + 1)}},
        {"a long text and a picture",
         {textRecord(id, first, 1.7e9 + 2), imageRecord(id, pictureB, 1.7e9 + 1)}},
        {"three records, one between with another id",
         {imageRecord(id, pictureA, 1.7e9 + 3),
          textRecord("11111111-0000-4000-8000-000000000001", first, 1.7e9 + 2),
          textRecord(id, second, 1.7e9 + 1)}},
        {"the same id written in lower case",
         {textRecord(id, first, 1.7e9 + 2),
          textRecord("e621e1f8-c36c-495a-93fc-0c247a3e6e5f", second, 1.7e9 + 1)}},
    };
    // What each record holds, in order: its first bytes, its size and its digest.
    const auto contents = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& e : list) {
            const std::string held =
                e.imagePNGData
                    ? std::string(e.imagePNGData->data(), e.imagePNGData->data() + e.imagePNGData->size())
                    : std::string(std::string_view(e.text));
            out.push_back(std::string(e.imagePNGData ? "image " : "text ") + held.substr(0, 8) + "… " +
                          std::to_string(held.size()) + " bytes " +
                          std::to_string(std::hash<std::string>{}(held)));
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = home.root() / "data" / "clipboard-history.json";
        std::filesystem::remove(file);
        writeHistory(file, c.records);
        const auto expected = contents(c.records);

        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        auto loaded = makeHistory();
        loaded->loadClipboardHistory();
        setLogSink(nullptr);
        EXPECT_EQ(contents(loaded->recentClipboard()), expected);
        std::unordered_set<Uuid> ids;
        for (const auto& e : loaded->recentClipboard()) ids.insert(e.id);
        EXPECT_EQ(ids.size(), c.records.size());
        EXPECT_EQ(loaded->recentClipboard().front().id, c.records.front().id);
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& l) {
                                    return l.find("notice") != std::string::npos &&
                                           l.find("had the id of an earlier record") != std::string::npos;
                                }),
                  1);

        // A copy, then the write: every record is written with what it held, under an id of its own.
        loaded->recordClipboardEntry("a copy", {testing::textItem("a copy")}, std::nullopt, std::nullopt,
                                     std::nullopt);
        settle(2.5);
        auto written = recordsIn(file);
        ASSERT_FALSE(written.empty());
        written.erase(written.begin());
        EXPECT_EQ(contents(written), expected);

        // Read again: the same, with nothing left to say.
        logged.clear();
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        auto again = makeHistory();
        again->loadClipboardHistory();
        setLogSink(nullptr);
        auto reloaded = again->recentClipboard();
        reloaded.erase(reloaded.begin());
        EXPECT_EQ(contents(reloaded), expected);
        EXPECT_TRUE(std::none_of(logged.begin(), logged.end(), [](const std::string& l) {
            return l.find("had the id of an earlier record") != std::string::npos;
        }));
        settle(2.5);
    }
}

}  // namespace
}  // namespace corvane
