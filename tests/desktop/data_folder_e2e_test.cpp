// The data folder under the name older versions gave it, met by the executable at start: taken over when
// it is the only one, left alone beside a current one, and moved once when two copies start together.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "corvane_session.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

constexpr const char* kOlderHistory = R"({"entries": [
  {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "copied under the older name", "autoTags": [],
   "copiedAt": 787000000, "pinned": true, "usageCount": 3}]})";
constexpr const char* kOlderSnippets = R"({"groups": [], "rootSnippets": [
  {"id": "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A", "title": "Signature", "text": "Kind regards", "usageCount": 1}]})";

fs::path olderFolder(const CorvaneSession& session) {
    return session.dataFolder().parent_path() / "VossaMenuBar";
}

void placeOlderFolder(const CorvaneSession& session) {
    fs::create_directories(olderFolder(session));
    ASSERT_TRUE(writeFileAtomically(olderFolder(session) / "clipboard-history.json", kOlderHistory));
    ASSERT_TRUE(writeFileAtomically(olderFolder(session) / "snippets.json", kOlderSnippets));
}

std::size_t timesFound(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(DataFolderEndToEnd, AnOlderFolderAloneIsTakenOverWithItsHistoryAndSnippets) {
    CorvaneSession session;
    placeOlderFolder(session);
    ASSERT_TRUE(session.start());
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
    EXPECT_EQ(timesFound(log, "moved the data folder"), 1u) << log;
    EXPECT_EQ(log.find("both data folders exist"), std::string::npos) << log;
}

TEST(DataFolderEndToEnd, BesideACurrentFolderTheOlderOneIsLeftInPlaceAndSaid) {
    CorvaneSession session;
    placeOlderFolder(session);
    fs::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "3C9A1B2D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "text": "copied under the current name",
       "autoTags": [], "copiedAt": 787000100, "pinned": true, "usageCount": 0}]})"));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("copied beside both folders"));
    ASSERT_TRUE(session.waitForHistoryText("copied beside both folders"));
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_TRUE(session.entryWithText("copied under the current name"));
    EXPECT_FALSE(session.entryWithText("copied under the older name"));
    EXPECT_EQ(readWholeFile(olderFolder(session) / "clipboard-history.json"), std::string(kOlderHistory));
    EXPECT_EQ(readWholeFile(olderFolder(session) / "snippets.json"), std::string(kOlderSnippets));
    const std::string log = readWholeFile(session.logFile()).value_or("");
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
        const pid_t first = session.spawn();
        const pid_t second = session.spawn();
        // Neither outlives the round, whatever fails.
        struct Reaped {
            pid_t pids[2];
            ~Reaped() {
                for (pid_t pid : pids) {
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
        ASSERT_TRUE(waitUntil([&] {
            for (pid_t pid : {first, second})
                if (waitpid(pid, &status, WNOHANG) == pid) left = pid;
            return left > 0;
        }));
        const pid_t running = left == first ? second : first;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(waitUntil([&] {
            return timesFound(readWholeFile(session.logFile()).value_or(""), CorvaneSession::kLaunchedLine) ==
                   1;
        }));
        EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the other copy still runs";

        EXPECT_FALSE(fs::exists(olderFolder(session)));
        EXPECT_TRUE(session.entryWithText("copied under the older name"));
        EXPECT_EQ(readWholeFile(session.dataFolder() / "snippets.json"), std::string(kOlderSnippets));
        EXPECT_FALSE(fs::exists(session.dataFolder() / "VossaMenuBar")) << "moved into the new folder";
        EXPECT_FALSE(fs::exists(session.dataFolder().parent_path() / ".corvane-data-folder.lock"));
        const std::string log = readWholeFile(session.logFile()).value_or("");
        EXPECT_EQ(timesFound(log, "moved the data folder"), 1u) << log;
        EXPECT_EQ(timesFound(log, "another instance is running"), 1u) << log;
        EXPECT_EQ(log.find("both data folders exist"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot move"), std::string::npos) << log;

        kill(running, SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return waitpid(running, &status, WNOHANG) == running; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const auto pinned = session.entryWithText("copied under the older name");
        ASSERT_TRUE(pinned) << "the running copy loaded the moved history";
        EXPECT_EQ((*pinned)["pinned"], true);
    }
}

}  // namespace
}  // namespace corvane
