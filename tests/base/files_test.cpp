/*
 * Exercises the file helpers in a fresh temporary folder per test. The areas covered are reading
 * whole files (regular files only), atomic replacement through a temporary that is renamed over
 * the target, private permissions under any umask, and symbolic-link handling. It also covers
 * content streamed through a sink with byte ranges copied from another file, keeping aside a file
 * the writer did not write, moving unreadable files aside, and clearing stale temporaries. Many
 * checks compare the sorted listing from names() against an expected list to prove no temporary is
 * left behind. The file-size-limit test runs in a death-test child, so its rlimit and signal
 * setting stay out of the rest of the run.
 */
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "../support/hostile_links.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// SetUp makes a uniquely named folder with mkdtemp, which rewrites the XXXXXX in place (hence
// pattern.data()). TearDown removes the folder and everything in it.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corvane-files-XXXXXX").string();
        // A fatal failure here ends SetUp and the test body is skipped, so folder_ is never used
        // while empty.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The names are sorted, so comparisons with expected vectors do not depend on directory order.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder_)) result.push_back(entry.path().filename());
        std::sort(result.begin(), result.end());
        return result;
    }
    // Fixtures are written with a plain ofstream rather than the atomic writer, so setup does not
    // depend on the code under test.
    static void writePlain(const fs::path& path, const std::string& content) {
        std::ofstream(path) << content;
    }

    fs::path folder_;
};

// The read into a buffer that is not cleared first gives what the plain read gives, and the version read;
// nothing from what is no regular file.
TEST_F(FilesTest, AFileReadIntoAnUnclearedBufferIsWhatThePlainReadGives) {
    // The content is 3 MiB plus 7 bytes, with a varying letter every 4096 bytes, so a read that
    // drops, repeats or shifts a block no longer matches.
    std::string big(3 * 1024 * 1024 + 7, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i % 26);
    for (const std::string& content : {std::string(), std::string("{}"), big}) {
        const fs::path file = folder_ / "history.json";
        writePlain(file, content);
        FileStamp stamp;
        // readFileContents also fills the stamp. It must equal fileStamp of the same path, so the
        // bytes and the stamp describe the same version.
        const auto read = readFileContents(file, &stamp);
        ASSERT_TRUE(read) << content.size();
        EXPECT_EQ(read->view(), content);
        EXPECT_EQ(stamp, fileStamp(file));
    }
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing path, a fifo and a folder all give no content. The fifo has no writer, so opening
    // it for reading would block and hang the test.
    for (const fs::path& none : {folder_ / "missing", fifo, folder_})
        EXPECT_FALSE(readFileContents(none)) << none;
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWithOwnerOnlyPermissions) {
    fs::path file = folder_ / "clipboard-history.json";
    // The old content is longer than the new, so leftover bytes would show if the file were
    // overwritten in place instead of replaced.
    writePlain(file, "old content that is longer than the new one");
    ::chmod(file.c_str(), 0644);

    // The default mode is 0600 even though the old file was 0644, so the new file does not inherit
    // the old mode.
    ASSERT_TRUE(writeFileAtomically(file, "{}"));
    EXPECT_EQ(readWholeFile(file), "{}");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the target remains, which shows the temporary was renamed over it.
    EXPECT_EQ(names(), std::vector<std::string>{"clipboard-history.json"});

    // An explicit perms argument replaces the default: owner read/write plus group read gives
    // 0640. Empty content is also a valid write.
    ASSERT_TRUE(writeFileAtomically(file, "",
                                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read));
    EXPECT_EQ(readWholeFile(file), "");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The first write fails because the parent folder is missing, so no temporary can be made. The
// second fails because a folder sits at the target, so the rename fails after the temporary was
// written. The listing shows that the temporary was removed.
TEST_F(FilesTest, FailedAtomicWriteLeavesNoTemporaryFileBehind) {
    EXPECT_FALSE(writeFileAtomically(folder_ / "missing-folder" / "snippets.json", "{}"));
    fs::create_directory(folder_ / "snippets.json");  // a folder cannot be renamed over
    EXPECT_FALSE(writeFileAtomically(folder_ / "snippets.json", "{}"));
    EXPECT_EQ(names(), std::vector<std::string>{"snippets.json"});
}

// For a missing folder, reason names the folder's path and carries the system error text. It says
// "cannot replace" when the rename onto a folder fails, and stays empty on success.
TEST_F(FilesTest, AFailedWriteSaysWhichStepFailedAndWhy) {
    FileWriteResult missingFolder = writeFileAtomically(folder_ / "missing-folder" / "snippets.json", "{}");
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.reason.find((folder_ / "missing-folder").string()), std::string::npos)
        << missingFolder.reason;
    EXPECT_NE(missingFolder.reason.find("No such file or directory"), std::string::npos)
        << missingFolder.reason;

    fs::create_directory(folder_ / "snippets.json");
    FileWriteResult overFolder = writeFileAtomically(folder_ / "snippets.json", "{}");
    ASSERT_FALSE(overFolder);
    EXPECT_NE(overFolder.reason.find("cannot replace"), std::string::npos) << overFolder.reason;
    EXPECT_TRUE(writeFileAtomically(folder_ / "fine.json", "{}").reason.empty());
}

// Run in a child with a small file-size limit: without the signal ignored, the first write past the limit
// ends the child with SIGXFSZ. Gathered content and content big enough to be written without gathering
// both fail that way; each write must come back failed, say why, keep the old file and leave no
// temporary. The child's exit code names the first check that failed.
TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    const fs::path file = folder_ / "clipboard-history.json";
    writePlain(file, "old history");
    // The lambda runs only in the death-test child. std::_Exit ends it without running destructors
    // or atexit handlers, and the exit code names the check that failed.
    const auto run = [&] {
        failWritesPastTheFileSizeLimit();
        const rlim_t limit = 16 * 1024;
        const rlimit small{limit, limit};
        // Exit code 10 means the limit itself could not be set, which keeps a setup failure apart
        // from the writer's checks.
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(10);
        // The first size yields codes 21 to 24 and the second 31 to 34. For example, exit 33 means
        // the 3 MiB write left something other than the old content in the file.
        int check = 20;
        // Both sizes exceed the 16 KiB limit: 64 KiB is four times over it and 3 MiB is far over
        // it.
        for (const std::size_t size : {std::size_t{64} * 1024, std::size_t{3} << 20}) {
            const FileWriteResult written = writeFileAtomically(file, std::string(size, 'x'));
            if (written) std::_Exit(check + 1);
            if (written.reason.find("File too large") == std::string::npos) std::_Exit(check + 2);
            if (readWholeFile(file) != std::optional<std::string>("old history")) std::_Exit(check + 3);
            if (names() != std::vector<std::string>{"clipboard-history.json"}) std::_Exit(check + 4);
            check += 10;
        }
        // Within the limit a write goes on as ever.
        if (!writeFileAtomically(file, "new history")) std::_Exit(50);
        std::_Exit(0);
    };
    // The empty pattern accepts any stderr, so only the exit code matters.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    // The parent reads the child's last, in-limit write because both work on the same folder on
    // disk.
    EXPECT_EQ(readWholeFile(file), std::optional<std::string>("new history"));
}

// A link kept in one folder pointing at the real file in another, as a dotfiles repository does.
TEST_F(FilesTest, WritingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    // Each case builds its own data and store folders under a root named for the case. In the
    // chained case a middle link is added in store, which is why store then holds two entries.
    struct Case {
        const char* name;
        bool relative;
        bool chained;  // link -> second link -> file
    };
    const Case cases[] = {
        {"absolute link", false, false},
        {"relative link", true, false},
        {"chain of links", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = folder_ / c.name;
        const fs::path links = root / "data";
        const fs::path store = root / "store";
        fs::create_directories(links);
        fs::create_directories(store);
        const fs::path target = store / "clipboard-history.json";
        writePlain(target, "old");
        // A relative link target is resolved against the link's own folder, data, so
        // "../store/..." reaches the real file.
        fs::path pointsAt = c.relative ? fs::path("..") / "store" / "clipboard-history.json" : target;
        if (c.chained) {
            fs::create_symlink(target, store / "middle");
            pointsAt = store / "middle";
        }
        const fs::path link = links / "clipboard-history.json";
        fs::create_symlink(pointsAt, link);

        // After the write the link still exists with its exact target text, the target holds the
        // new bytes with owner-only permissions, and neither folder keeps a temporary.
        ASSERT_TRUE(writeFileAtomically(link, "new"));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(fs::read_symlink(link), pointsAt);
        EXPECT_EQ(readWholeFile(target), "new");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        std::size_t inStore = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(store)) ++inStore;
        EXPECT_EQ(inStore, c.chained ? 2u : 1u) << "no temporary file left beside the target";
        EXPECT_EQ(std::distance(fs::directory_iterator(links), fs::directory_iterator()), 1);
    }
}

// Two links point at each other. followSymlinks gives nullopt, and the write fails with a reason
// that mentions symbolic links. Link a is left as a link rather than replaced by a regular file.
TEST_F(FilesTest, ALoopOfLinksIsRefusedWithItsReason) {
    fs::create_symlink(folder_ / "b", folder_ / "a");
    fs::create_symlink(folder_ / "a", folder_ / "b");
    EXPECT_EQ(followSymlinks(folder_ / "a"), std::nullopt);
    FileWriteResult result = writeFileAtomically(folder_ / "a", "x");
    ASSERT_FALSE(result);
    EXPECT_NE(result.reason.find("symbolic links"), std::string::npos) << result.reason;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "a")));
}

// Sets a permissive umask for the life of the object.
class PermissiveUmask {
  public:
    // umask(0) returns the previous mask, which is saved here and restored by the destructor, so
    // later tests run with the original mask.
    PermissiveUmask() : saved_(::umask(0)) {}
    ~PermissiveUmask() { ::umask(saved_); }

  private:
    mode_t saved_;
};

// Returns the permission bits including setuid, setgid and sticky (07777), or 0 when stat fails, a
// value no expected mode in these tests equals.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// With umask 0 nothing masks the created modes, so the 0700 and 0600 results must come from the
// helpers themselves.
TEST_F(FilesTest, CreatedFoldersAndWrittenFilesArePrivateWhateverTheUmask) {
    PermissiveUmask umask;
    fs::create_directory(folder_ / "share");
    ::chmod((folder_ / "share").c_str(), 0755);
    const fs::path data = folder_ / "share" / "new" / "CorvaneMenuBar";

    // createPrivateFolders returns an error code that is false on success. Both new levels are
    // made 0700, and calling it again on an existing folder reports no error.
    ASSERT_FALSE(createPrivateFolders(data));
    EXPECT_EQ(modeOf(folder_ / "share" / "new"), 0700u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(folder_ / "share"), 0755u) << "a folder that already existed is left as it was";
    EXPECT_FALSE(createPrivateFolders(data)) << "an existing folder is fine";

    ASSERT_TRUE(writeFileAtomically(data / "snippets.json", "{}"));
    EXPECT_EQ(modeOf(data / "snippets.json"), 0600u);

    writePlain(folder_ / "plain", "a file where a folder should be");
    // When a regular file is in the way, the file itself gives not_a_directory, and a folder below
    // it also reports an error.
    EXPECT_EQ(createPrivateFolders(folder_ / "plain"), std::errc::not_a_directory);
    EXPECT_TRUE(createPrivateFolders(folder_ / "plain" / "below"));
}

// What a producer hands the sink: bytes, or a range of the source file.
struct ContentPart {
    std::size_t size;
    std::uint64_t fromSource = kNotFromSource;  // where the range starts in the source file
    // All bits set marks a part made of fresh bytes rather than a range. Every real offset in
    // these tests lies far below this value.
    static constexpr std::uint64_t kNotFromSource = ~std::uint64_t{0};
};

// Produces deterministic printable bytes from '!' over 90 values. The i / 4093 term shifts the
// pattern every 4093 bytes, a length that does not divide the 1 MiB slice size, so a misplaced
// slice differs from the expected bytes.
std::string patterned(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('!' + (i * seed + i / 4093) % 90);
    return out;
}

// Content written a piece at a time, with ranges of another file among the pieces, is the file written,
// wherever the pieces start and end against the slices the writer gathers them in (a megabyte).
TEST_F(FilesTest, PiecesAndRangesOfAnotherFileAreWrittenAsProducedWhateverTheirSizes) {
    // The source is 3.5 MiB, so ranges can cross several slice ends and reach the end of the file.
    constexpr std::size_t kMB = 1 << 20;
    const fs::path sourceFile = folder_ / "source";
    const std::string source = patterned(3 * kMB + kMB / 2, 7);
    writePlain(sourceFile, source);
    using P = ContentPart;
    struct Case {
        const char* name;
        std::vector<ContentPart> parts;
    };
    // For example, in "a slice filled exactly", kMB - 3 fresh bytes plus a 3-byte range from
    // offset kMB + 1 fill the first slice to exactly 1 MiB. A 7-byte range from offset 0 and a
    // fresh piece of 2 MiB + 1 follow.
    const Case cases[] = {
        {"nothing", {}},
        {"many small pieces", std::vector<ContentPart>(300, P{37})},
        {"a range across two slice ends between small pieces", {P{10}, P{2 * kMB + kMB / 2, 5}, P{10}}},
        {"a slice filled exactly, then a range and a piece bigger than a slice",
         {P{kMB - 3}, P{3, kMB + 1}, P{7, 0}, P{2 * kMB + 1}}},
        {"a piece of several slices with nothing held, then a range to the source's end",
         {P{3 * kMB}, P{kMB + 5, source.size() - kMB - 5}}},
        {"ranges back to back, of one byte and of a slice", {P{1, 0}, P{1, source.size() - 1}, P{kMB, 1000}}},
    };
    // seed advances with each fresh piece across all cases, so no two pieces share a pattern.
    unsigned seed = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / "clipboard-history.json";
        writePlain(file, "old");
        std::string expected;
        // pieces gets one entry per part, empty for ranges, so index i matches c.parts[i] inside
        // the producer.
        std::vector<std::string> pieces;
        for (const ContentPart& part : c.parts) {
            if (part.fromSource == ContentPart::kNotFromSource) {
                pieces.push_back(patterned(part.size, seed++));
                expected += pieces.back();
            } else {
                pieces.emplace_back();
                expected += source.substr(part.fromSource, part.size);
            }
        }
        const FileReader reader(sourceFile);
        // The producer stops at the first failed write or copy and returns false. The test asserts
        // that the whole write succeeds.
        ASSERT_TRUE(writeFileAtomicallyThrough(file, [&](FileContentSink& sink) {
            for (std::size_t i = 0; i < c.parts.size(); ++i) {
                const ContentPart& part = c.parts[i];
                const bool done = part.fromSource == ContentPart::kNotFromSource
                                      ? sink.write(pieces[i])
                                      : sink.copy(reader, part.fromSource, part.size);
                if (!done) return false;
            }
            return true;
        }));
        const auto written = readWholeFile(file);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->size(), expected.size());
        // The comparison is wrapped in EXPECT_TRUE so that a mismatch of several megabytes is not
        // printed in full.
        EXPECT_TRUE(*written == expected);
        // The source shares the folder; only it and the target may remain.
        EXPECT_EQ(names(), (std::vector<std::string>{"clipboard-history.json", "source"}));
    }
}

// The range asks for 1001 bytes from offset 4000 of a 5000-byte file, one byte past its end, after
// 2 MiB were already written. The write fails, the old content stays, and no temporary is left.
TEST_F(FilesTest, ARangeBeyondTheOtherFilesEndFailsTheWriteAndKeepsTheOldFile) {
    const fs::path sourceFile = folder_ / "source";
    writePlain(sourceFile, patterned(5000, 5));
    const fs::path file = folder_ / "clipboard-history.json";
    writePlain(file, "old");
    const FileReader reader(sourceFile);
    const FileWriteResult result = writeFileAtomicallyThrough(file, [&](FileContentSink& sink) {
        return sink.write(patterned(2 << 20, 9)) && sink.copy(reader, 4000, 1001);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"clipboard-history.json", "source"}));
}

// A producer that writes another file meanwhile on the same thread: each file gets what was written to it.
TEST_F(FilesTest, AFileWrittenWhileAnotherIsProducedOnTheSameThreadKeepsItsOwnContent) {
    // The outer content is over a megabyte. The inner write on the same thread, in the middle of
    // the outer producer, must not mix its bytes into the outer file.
    const std::string outer = patterned((1 << 20) + 77, 11);
    const std::string inner = patterned(300000, 13);
    // This overload hands the producer a FileContentWriter. Successive calls append, so the two
    // substrings rebuild the whole outer content.
    ASSERT_TRUE(writeFileAtomically(folder_ / "outer", [&](const FileContentWriter& write) {
        return write(outer.substr(0, 1000)) && writeFileAtomically(folder_ / "inner", inner) &&
               write(outer.substr(1000));
    }));
    EXPECT_TRUE(readWholeFile(folder_ / "outer") == outer);
    EXPECT_TRUE(readWholeFile(folder_ / "inner") == inner);
}

// A 200000-byte file reads back whole; a missing path and a folder give nullopt.
TEST_F(FilesTest, ReadsOnlyExistingRegularFiles) {
    std::string big(200000, 'x');
    writePlain(folder_ / "big", big);
    EXPECT_EQ(readWholeFile(folder_ / "big"), big);
    EXPECT_EQ(readWholeFile(folder_ / "absent"), std::nullopt);
    EXPECT_EQ(readWholeFile(folder_), std::nullopt);
}

TEST_F(FilesTest, MovesAnUnreadableFileAsideUnderAFreeName) {
    // The fractional second is dropped from the suffix. Each later move at the same instant adds
    // -1, then -2, to find a name that is free.
    Date now = Date::fromSecondsSince1970(1797240600.75);  // 2026-12-14 09:30:00.75 UTC
    fs::path file = folder_ / "snippets.json";
    for (const char* expected :
         {"snippets.json.unreadable-20261214T093000Z", "snippets.json.unreadable-20261214T093000Z-1",
          "snippets.json.unreadable-20261214T093000Z-2"}) {
        writePlain(file, expected);
        std::optional<fs::path> moved = moveAside(file, now);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(*moved, folder_ / expected);
        EXPECT_EQ(readWholeFile(*moved), expected);
        EXPECT_FALSE(fs::exists(file));
    }
    // With no file left at the path, moveAside returns nullopt.
    EXPECT_EQ(moveAside(file, now), std::nullopt);
}

TEST_F(FilesTest, ALinkToAnythingButARegularFileIsReplacedNeverWrittenThrough) {
    // Damaged-file cases link to a regular file, which is written through, so they are skipped
    // here. For every other kind, the link is replaced by a regular file and the linked thing is
    // not changed.
    for (const linkfixtures::HostileLink& c : linkfixtures::hostileLinks()) {
        if (c.thing == linkfixtures::LinkedThing::damagedFile) continue;  // a regular file is written through
        SCOPED_TRACE(c.name);
        const fs::path data = folder_ / c.name / "data";
        const fs::path link = data / "clipboard-history.json";
        const linkfixtures::LinkedTarget target(c.thing, folder_ / c.name / "out", link);

        ASSERT_TRUE(writeFileAtomically(link, "fresh"));
        target.expectUntouched();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
        EXPECT_EQ(readWholeFile(link), "fresh");
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1)
            << "no temporary file left";
    }
}

// The fifo has no writer, so opening it for reading would block. Both the fifo and a link to it
// must be refused without that open.
TEST_F(FilesTest, AFifoOrALinkToOneIsNotReadAndDoesNotBlock) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder_ / "fifo", folder_ / "link");
    EXPECT_EQ(readWholeFile(folder_ / "fifo"), std::nullopt);
    EXPECT_EQ(readWholeFile(folder_ / "link"), std::nullopt);
}

// moveAside renames the link entry itself. The moved entry is still a link with the same target
// text, the original name is gone, and a later write creates a regular file there.
TEST_F(FilesTest, MovingALinkAsideMovesTheLinkItselfAndLeavesWhatItPointsAt) {
    const Date now = Date::fromSecondsSince1970(1797240600);  // 2026-12-14 09:30:00 UTC
    for (const linkfixtures::HostileLink& c : linkfixtures::hostileLinks()) {
        SCOPED_TRACE(c.name);
        const fs::path data = folder_ / c.name / "data";
        const fs::path link = data / "defaults.json";
        const linkfixtures::LinkedTarget target(c.thing, folder_ / c.name / "out", link);

        std::optional<fs::path> moved = moveAside(link, now);
        ASSERT_TRUE(moved);
        EXPECT_EQ(*moved, data / "defaults.json.unreadable-20261214T093000Z");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*moved)));
        EXPECT_EQ(fs::read_symlink(*moved), target.path());
        EXPECT_FALSE(entryExists(link));
        target.expectUntouched();

        ASSERT_TRUE(writeFileAtomically(link, "fresh"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
        target.expectUntouched();
    }
}

// A write asked to keep what it replaces: the version the writer knows is simply replaced; another
// program's file renamed into place while the write runs, or one already there that the writer does not
// know, is kept aside under "<name>.replaced-<timestamp>" with its bytes, and the new file is in place.
TEST_F(FilesTest, AWriteKeepsAsideAFileItDoesNotKnowEvenOneRenamedIntoPlaceWhileItRuns) {
    const fs::path file = folder_ / "history.json";
    const fs::path theirs = folder_ / "theirs.json";
    // 1.8e9 seconds since 1970 gives the 20270115T080000Z suffix expected below.
    const Date now = Date::fromSecondsSince1970(1.8e9);
    struct Case {
        const char* what;
        bool oursThere;         // the writer's own last version is in place at the start
        bool renamedMeanwhile;  // another program renames its file into place during the write
        bool kept;
    };
    for (const Case& c : {Case{"the known version, left alone", true, false, false},
                          Case{"nothing there", false, false, false},
                          Case{"renamed into place during the write", true, true, true},
                          Case{"renamed into place where there was nothing", false, true, true}}) {
        SCOPED_TRACE(c.what);
        // The fixture folder is shared by all four rows, so it is emptied before each one.
        for (const auto& name : names()) fs::remove_all(folder_ / name);
        // known starts empty and is set to the first write's stamp only when the writer's own
        // version is in place. "replaced" is the label that appears in the kept-aside name.
        KeepReplaced keep{std::nullopt, now, "replaced"};
        if (c.oursThere) {
            const FileWriteResult first = writeFileAtomically(file, "ours, version 1");
            // The write must succeed and record a stamp, and that stamp must equal fileStamp of
            // the written file.
            ASSERT_TRUE(first && first.written);
            EXPECT_EQ(first.written, fileStamp(file));
            keep.known = first.written;
        }
        const FileWriteResult second = writeFileAtomicallyThrough(
            file,
            [&](FileContentSink& sink) {
                // The rename happens inside the producer, before the writer puts its temporary in
                // place, so the file found at the target no longer matches the known stamp.
                if (c.renamedMeanwhile) {
                    writePlain(theirs, "their file");
                    fs::rename(theirs, file);
                }
                return sink.write("ours, version 2");
            },
            fs::perms::owner_read | fs::perms::owner_write, &keep);
        ASSERT_TRUE(second) << second.reason;
        EXPECT_EQ(readWholeFile(file), "ours, version 2");
        EXPECT_EQ(second.written, fileStamp(file));
        // The replaced file keeps its bytes under the timestamped name, and only it and the new
        // file remain.
        if (c.kept) {
            ASSERT_TRUE(second.keptAside);
            EXPECT_EQ(second.keptAside->filename(), "history.json.replaced-20270115T080000Z");
            EXPECT_EQ(readWholeFile(*second.keptAside), "their file");
            EXPECT_EQ(names(),
                      (std::vector<std::string>{"history.json", "history.json.replaced-20270115T080000Z"}));
        } else {
            EXPECT_FALSE(second.keptAside);
            EXPECT_EQ(names(), std::vector<std::string>{"history.json"});
        }
    }
}

TEST_F(FilesTest, AStartRemovesOnlyTheTemporariesAnUnfinishedWriteOfThatFileLeft) {
    const fs::path file = folder_ / "clipboard-history.json";
    writePlain(file, "{}");
    // What a write killed before its rename leaves, and names that only look alike.
    writePlain(folder_ / ".clipboard-history.json.tmp-a1B2c3", std::string(100000, 'x'));
    writePlain(folder_ / ".clipboard-history.json.tmp-ZZZZZZ", "");
    writePlain(folder_ / ".clipboard-history.json.tmp-abc", "too short a suffix");
    writePlain(folder_ / ".clipboard-history.json.tmp-abc-de", "not what the writer makes");
    writePlain(folder_ / ".snippets.json.tmp-a1B2c3", "another file's");
    writePlain(folder_ / "clipboard-history.json.tmp-a1B2c3", "no leading dot");
    fs::create_directory(folder_ / ".clipboard-history.json.tmp-folder");
    // A link by the writer's name: neither it nor what it points at is touched.
    writePlain(folder_ / "elsewhere", "not ours to remove");
    fs::create_symlink(folder_ / "elsewhere", folder_ / ".clipboard-history.json.tmp-LiNk00");

    // removeStaleTemporaries returns the paths it removed. They are sorted here because directory
    // order is unspecified.
    const auto removed = removeStaleTemporaries(file);
    std::vector<std::string> removedNames;
    for (const auto& path : removed) removedNames.push_back(path.filename());
    std::sort(removedNames.begin(), removedNames.end());
    EXPECT_EQ(removedNames, (std::vector<std::string>{".clipboard-history.json.tmp-ZZZZZZ",
                                                      ".clipboard-history.json.tmp-a1B2c3"}));
    EXPECT_EQ(names(), (std::vector<std::string>{
                           ".clipboard-history.json.tmp-LiNk00", ".clipboard-history.json.tmp-abc",
                           ".clipboard-history.json.tmp-abc-de", ".clipboard-history.json.tmp-folder",
                           ".snippets.json.tmp-a1B2c3", "clipboard-history.json",
                           "clipboard-history.json.tmp-a1B2c3", "elsewhere"}));
    // Removing nothing by the link's name also leaves the file the link points at unchanged.
    EXPECT_EQ(readWholeFile(folder_ / "elsewhere"), "not ours to remove");
    // A missing folder has nothing to remove.
    EXPECT_TRUE(removeStaleTemporaries(folder_ / "missing" / "snippets.json").empty());
}

}  // namespace
}  // namespace corvane
