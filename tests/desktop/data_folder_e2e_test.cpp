// The data folder under the name older versions gave it, met by the executable at start: taken over when
// it is the only one, left alone beside a current one, and moved once when two copies start together.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvane_session.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

// Written into the older folder before each start. Its one entry is pinned with a usage count of
// 3, and those two fields are read back after the move to show that the history was loaded rather
// than started empty.
constexpr const char* kOlderHistory = R"({"entries": [
  {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "copied under the older name", "autoTags": [],
   "copiedAt": 787000000, "pinned": true, "usageCount": 3}]})";
// Compared byte for byte after start, so the snippets file has to arrive in the current folder
// exactly as written here.
constexpr const char* kOlderSnippets = R"({"groups": [], "rootSnippets": [
  {"id": "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A", "title": "Signature", "text": "Kind regards", "usageCount": 1}]})";

// A sibling of the current data folder under the same parent, named VossaMenuBar.
fs::path olderFolder(const CorvaneSession& session) {
    return session.dataFolder().parent_path() / "VossaMenuBar";
}

// Creates the older folder with its history and snippets files before the session starts, so the
// program meets it at start.
void placeOlderFolder(const CorvaneSession& session) {
    fs::create_directories(olderFolder(session));
    ASSERT_TRUE(writeFileAtomically(olderFolder(session) / "clipboard-history.json", kOlderHistory));
    ASSERT_TRUE(writeFileAtomically(olderFolder(session) / "snippets.json", kOlderSnippets));
}

// Counts overlapping occurrences, because each search resumes one past the last match. For
// example, "aaa" holds "aa" twice: found at 0, then at 1, then none from 2.
std::size_t timesFound(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(DataFolderEndToEnd, AnOlderFolderAloneIsTakenOverWithItsHistoryAndSnippets) {
    CorvaneSession session;
    placeOlderFolder(session);
    ASSERT_TRUE(session.start());
    // Once taken over, the older folder no longer exists under its own name.
    EXPECT_FALSE(fs::exists(olderFolder(session)));
    EXPECT_EQ(readWholeFile(session.dataFolder() / "snippets.json"), std::string(kOlderSnippets));
    // The pinned clip read from the moved file is written back beside the new copy: the history was
    // loaded, not started empty.
    ASSERT_TRUE(copyWithXclip("copied after the upgrade"));
    ASSERT_TRUE(session.waitForHistoryText("copied after the upgrade"));
    EXPECT_EQ(session.terminate(), 0);
    const auto pinned = session.entryWithText("copied under the older name");
    ASSERT_TRUE(pinned);
    EXPECT_EQ((*pinned)["pinned"], true);
    EXPECT_EQ((*pinned)["usageCount"], 3);
    EXPECT_EQ(readWholeFile(session.dataFolder() / "snippets.json"), std::string(kOlderSnippets));
    const std::string log = readWholeFile(session.logFile()).value_or("");
    // One move message and no both-folders message show that only the takeover path ran.
    EXPECT_EQ(timesFound(log, "moved the data folder"), 1u) << log;
    EXPECT_EQ(log.find("both data folders exist"), std::string::npos) << log;
}

TEST(DataFolderEndToEnd, BesideACurrentFolderTheOlderOneIsLeftInPlaceAndSaid) {
    CorvaneSession session;
    placeOlderFolder(session);
    // With a current folder and its own history in place, both folders exist, which is the case
    // where the older one must stay untouched.
    fs::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "3C9A1B2D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "text": "copied under the current name",
       "autoTags": [], "copiedAt": 787000100, "pinned": true, "usageCount": 0}]})"));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("copied beside both folders"));
    ASSERT_TRUE(session.waitForHistoryText("copied beside both folders"));
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_TRUE(session.entryWithText("copied under the current name"));
    // The older entry is absent, so nothing from the older folder was merged into the current
    // history.
    EXPECT_FALSE(session.entryWithText("copied under the older name"));
    EXPECT_EQ(readWholeFile(olderFolder(session) / "clipboard-history.json"), std::string(kOlderHistory));
    EXPECT_EQ(readWholeFile(olderFolder(session) / "snippets.json"), std::string(kOlderSnippets));
    const std::string log = readWholeFile(session.logFile()).value_or("");
    // The message has to carry the older folder's full path.
    EXPECT_NE(log.find("both data folders exist; left " + olderFolder(session).string() + " in place"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("moved the data folder"), std::string::npos) << log;
}

TEST(DataFolderEndToEnd, TwoCopiesStartedTogetherMoveTheOlderFolderOnceAndOneRuns) {
    // A few rounds: the two starts meet at a different point each time.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CorvaneSession session;
        placeOlderFolder(session);
        // The two spawns do not wait on each other, so both may reach the folder move at about the
        // same time.
        const pid_t first = session.spawn();
        const pid_t second = session.spawn();
        // Neither outlives the round, whatever fails.
        struct Reaped {
            pid_t pids[2];
            ~Reaped() {
                for (pid_t pid : pids) {
                    // A pid of 0 or below means the spawn failed. kill on 0 or -1 would signal a
                    // whole group, so the check comes before the call.
                    if (pid <= 0 || kill(pid, SIGKILL) != 0) continue;
                    waitpid(pid, nullptr, 0);
                }
            }
        } reaped{{first, second}};
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        // One of them finds the other running and leaves; which one is up to the race.
        int status = -1;
        pid_t left = -1;
        // Polls both children without blocking. `status` keeps the exit status of the last child
        // reaped in the loop.
        ASSERT_TRUE(waitUntil([&] {
            for (pid_t pid : {first, second})
                if (waitpid(pid, &status, WNOHANG) == pid) left = pid;
            return left > 0;
        }));
        // Whichever copy did not exit is taken as the one still running.
        const pid_t running = left == first ? second : first;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Waits until exactly one launch line is logged, which means the survivor has finished
        // starting before the folder is checked.
        ASSERT_TRUE(waitUntil([&] {
            return timesFound(readWholeFile(session.logFile()).value_or(""), CorvaneSession::kLaunchedLine) ==
                   1;
        }));
        // waitpid with WNOHANG returns 0 while the child is alive and unreaped.
        EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the other copy still runs";

        EXPECT_FALSE(fs::exists(olderFolder(session)));
        EXPECT_TRUE(session.entryWithText("copied under the older name"));
        EXPECT_EQ(readWholeFile(session.dataFolder() / "snippets.json"), std::string(kOlderSnippets));
        // The older folder has to be renamed to the current name, not moved inside it.
        EXPECT_FALSE(fs::exists(session.dataFolder() / "VossaMenuBar")) << "moved into the new folder";
        // No lock file may be left beside the two folders once the move is done.
        EXPECT_FALSE(fs::exists(session.dataFolder().parent_path() / ".corvane-data-folder.lock"));
        const std::string log = readWholeFile(session.logFile()).value_or("");
        EXPECT_EQ(timesFound(log, "moved the data folder"), 1u) << log;
        EXPECT_EQ(timesFound(log, "another instance is running"), 1u) << log;
        EXPECT_EQ(log.find("both data folders exist"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot move"), std::string::npos) << log;

        // SIGTERM asks the survivor to quit. A zero exit is expected, and after it the saved
        // history must hold the pinned entry from the older folder.
        kill(running, SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return waitpid(running, &status, WNOHANG) == running; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const auto pinned = session.entryWithText("copied under the older name");
        ASSERT_TRUE(pinned) << "the running copy loaded the moved history";
        EXPECT_EQ((*pinned)["pinned"], true);
    }
}

// The user's notes with a second name at the data folder's lock and at the runtime folder's lock (a hard
// link made there): Corvane keeps both links aside as they are, makes its locks anew, records a copy and
// quits, and the notes still hold every word.
TEST(DataFolderEndToEnd, ANoteLinkedAsALockKeepsItsWordsThroughAStartACopyAndAQuit) {
    CorvaneSession session;
    fs::create_directories(session.dataFolder());
    const fs::path notes = session.homeFolder() / "notes.txt";
    const fs::path plans = session.homeFolder() / "plans.txt";
    const std::string notesWords = "notes the user keeps\n";
    const std::string plansWords = "plans the user keeps\n";
    ASSERT_TRUE(writeFileAtomically(notes, notesWords));
    ASSERT_TRUE(writeFileAtomically(plans, plansWords));
    const fs::path dataLock = session.dataFolder() / "corvane.lock";
    const fs::path runtimeLock = session.runtimeFolder() / "corvane.lock";
    // Each hard link makes the lock path name the same file as the user's notes. Any write or
    // truncation through the lock would therefore show up in the notes.
    fs::create_hard_link(notes, dataLock);
    fs::create_hard_link(plans, runtimeLock);

    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("copied beside the linked notes"));
    ASSERT_TRUE(session.waitForHistoryText("copied beside the linked notes"));
    EXPECT_EQ(readWholeFile(notes), notesWords);
    EXPECT_EQ(readWholeFile(plans), plansWords);
    EXPECT_EQ(session.terminate(), 0);

    EXPECT_EQ(readWholeFile(notes), notesWords);
    EXPECT_EQ(readWholeFile(plans), plansWords);
    EXPECT_TRUE(session.entryWithText("copied beside the linked notes"));
    const std::string log = readWholeFile(session.logFile()).value_or("");
    for (const auto& lock : {dataLock, runtimeLock}) {
        SCOPED_TRACE(lock.string());
        std::vector<fs::path> keptAside;
        // Looks for entries whose names begin with the unusable prefix; rfind from position 0
        // matches only at the start.
        for (const auto& entry : fs::directory_iterator(lock.parent_path()))
            if (entry.path().filename().string().rfind("corvane.lock.unusable-", 0) == 0)
                keptAside.push_back(entry.path());
        ASSERT_EQ(keptAside.size(), 1u);
        EXPECT_EQ(readWholeFile(keptAside[0]), lock == dataLock ? notesWords : plansWords);
        // A link count of 1 shows that the lock path now names a new file of its own, not the
        // notes.
        EXPECT_EQ(fs::hard_link_count(lock), 1u);
        EXPECT_NE(log.find("the instance lock " + lock.string() + " was not a lock file of Corvane's"),
                  std::string::npos)
            << log;
    }
}

}  // namespace
}  // namespace corvane
