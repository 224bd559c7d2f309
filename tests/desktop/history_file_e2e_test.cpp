// The history file of the running corvane changed by another program: edited in place with the file's
// times put back afterwards (as `touch -r` does, or a sync or backup tool that writes in place and keeps
// times), corvane's next write takes none of the edited bytes, and the file it writes loads whole; a file
// renamed into its place is kept aside before corvane's next write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_fields.h"
#include "corvane_session.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

// `replacement` written over the file's bytes at `offset`, then its access and modification times put
// back as they were.
bool editInPlaceKeepingTimes(const std::filesystem::path& file, std::size_t offset,
                             const std::string& replacement) {
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::pwrite(fd, replacement.data(), replacement.size(), static_cast<off_t>(offset)) ==
                         static_cast<ssize_t>(replacement.size());
    if (::close(fd) != 0 || !written) return false;
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

TEST(HistoryFileEndToEnd, AnEditInPlaceWithTheTimesPutBackReachesNeitherTheNextWriteNorTheNextLaunch) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    // A long text (its bytes are copied from the file from the second write on), with a line that the
    // other program edits.
    std::string longText;
    for (int line = 0; longText.size() < 200 * 1024; ++line)
        longText += "line " + std::to_string(line) + ": a \"quoted\" word / a path\n";
    // Not ending in white space, which a capture leaves out.
    longText += "the end";
    const std::string edited = "line 1000: a ";
    const std::size_t inText = longText.find(edited);
    ASSERT_NE(inText, std::string::npos);
    for (const std::string& text : {std::string("before the long text"), longText, std::string("after it")}) {
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(session.waitForHistoryText(text));
    }

    // The other program puts a quote and a brace where the line was: the same size, the same times.
    const std::string before = readWholeFile(session.historyFile()).value_or("");
    const std::size_t inFile = before.find(edited);
    ASSERT_NE(inFile, std::string::npos);
    ASSERT_TRUE(editInPlaceKeepingTimes(session.historyFile(), inFile + edited.size(), "\"} X"));

    // The next copy's write: the file holds the copy once written.
    ASSERT_TRUE(copyWithXclip("a copy after the edit"));
    ASSERT_TRUE(waitUntil([&] {
        return readWholeFile(session.historyFile()).value_or("").find("a copy after the edit") !=
               std::string::npos;
    }));
    const auto written = session.history();
    ASSERT_TRUE(written) << "the history file written after the edit cannot be decoded";
    EXPECT_TRUE(session.entryWithText(longText)) << "the long text is not the one copied";

    // After a restart every clip loads: nothing is moved aside, and the file is the one written.
    ASSERT_EQ(session.terminate(), 0);
    ASSERT_TRUE(session.start());
    for (const auto& entry : std::filesystem::directory_iterator(session.dataFolder()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
    const auto loaded = session.history();
    ASSERT_TRUE(loaded && loaded->contains("entries"));
    EXPECT_EQ((*loaded)["entries"].size(), 4u);
    for (const std::string& text : {std::string("before the long text"), longText, std::string("after it"),
                                    std::string("a copy after the edit")})
        EXPECT_TRUE(session.entryWithText(text)) << text.substr(0, 40);
    EXPECT_EQ(readWholeFile(session.logFile()).value_or("").find("cannot be decoded"), std::string::npos);
    EXPECT_EQ(session.terminate(), 0);
}

// Another program renames its own history into the file's place while corvane runs (a sync tool, a
// restore from a backup): corvane's next write keeps that file aside byte for byte, says so once, and
// writes the clips it holds.
TEST(HistoryFileEndToEnd, AFileRenamedIntoPlaceByAnotherProgramIsKeptAsideBeforeTheNextWrite) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("copied before the restore"));
    ASSERT_TRUE(session.waitForHistoryText("copied before the restore"));

    const std::filesystem::path theirs = session.dataFolder() / "restored-from-a-backup.json";
    const std::string theirBytes =
        "{\n  \"entries\" : [\n    {\n      \"autoTags\" : [\n        \"text\"\n      ],\n"
        "      \"copiedAt\" : 700000000,\n      \"id\" : \"D1B7E3A2-4C55-4E0B-9F4E-2E7A3B1C9D10\",\n"
        "      \"pinned\" : false,\n      \"text\" : \"a clip from the backup\",\n"
        "      \"usageCount\" : 0\n    }\n  ]\n}";
    ASSERT_TRUE(writeFileAtomically(theirs, theirBytes));
    std::filesystem::rename(theirs, session.historyFile());

    ASSERT_TRUE(copyWithXclip("copied after the restore"));
    ASSERT_TRUE(session.waitForHistoryText("copied after the restore"));
    EXPECT_TRUE(session.entryWithText("copied before the restore"));
    EXPECT_FALSE(session.entryWithText("a clip from the backup"));
    std::vector<std::filesystem::path> keptAside;
    for (const auto& entry : std::filesystem::directory_iterator(session.dataFolder()))
        if (entry.path().filename().string().rfind("clipboard-history.json.replaced-", 0) == 0)
            keptAside.push_back(entry.path());
    ASSERT_EQ(keptAside.size(), 1u);
    EXPECT_EQ(readWholeFile(keptAside[0]), theirBytes);
    const std::string log = readWholeFile(session.logFile()).value_or("");
    EXPECT_NE(log.find("[Corvane History] notice: " + session.historyFile().string() +
                       " is not the file Corvane read or wrote"),
              std::string::npos)
        << log;
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
