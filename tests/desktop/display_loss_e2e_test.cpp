// Losing the X server (a logout, a crashed server) under a running corvane: it leaves in order, with
// status 0, and the history it had is on disk. The server here is a private one the test can kill, not
// the one the other desktop tests share.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "corvane_session.h"
#include "scoped_env.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::ScopedEnv;

// An Xvfb of the test's own; the server picks a free display number and reports it.
class PrivateXServer {
  public:
    PrivateXServer() {
        int number[2];
        if (pipe(number) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, number[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(number[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd,          "-screen",
                                      "0",    "800x600x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(number[1]);
        std::string digits;
        pollfd in{number[0], POLLIN, 0};
        // The number comes with a newline once the server listens.
        while (pid_ > 0 && digits.find('\n') == std::string::npos && poll(&in, 1, 10000) > 0) {
            char buffer[16];
            const ssize_t n = read(number[0], buffer, sizeof buffer);
            if (n <= 0) break;
            digits.append(buffer, static_cast<std::size_t>(n));
        }
        close(number[0]);
        if (digits.find('\n') != std::string::npos) display_ = ":" + digits.substr(0, digits.find('\n'));
    }
    ~PrivateXServer() { kill(); }

    const std::string& display() const { return display_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

ino_t inodeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(DisplayLossE2E, KillingTheServerEndsCorvaneWithStatusZeroAndItsHistoryWritten) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    CorvaneSession session;
    session.setDisplay(server.display());
    ASSERT_TRUE(session.start());
    // start() returned once the launch was done: this copy counts.
    {
        ScopedEnv display("DISPLAY", server.display());
        ASSERT_TRUE(testing::copyWithXclip("copied before the server went"));
    }
    ASSERT_TRUE(session.waitForHistoryText("copied before the server went"));
    {
        ScopedEnv display("DISPLAY", server.display());
        ASSERT_TRUE(testing::copyWithXclip("the last copy"));
    }
    ASSERT_TRUE(session.waitForHistoryText("the last copy"));
    const ino_t written = inodeOf(session.historyFile());

    server.kill();
    const std::optional<int> status = session.waitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running without its X server";
    EXPECT_EQ(*status, 0);
    // The shutdown wrote the history once more (a file replaced as a whole), and the copies are in it.
    EXPECT_NE(inodeOf(session.historyFile()), written);
    EXPECT_TRUE(session.entryWithText("the last copy").has_value());
}

}  // namespace
}  // namespace corvane
