// Losing the X server (a logout, a crashed server) under a running corvane: it leaves in order, with
// status 0, and the history it had is on disk; a quit never waits for an owner that never stops sending.
// The server here is a private one the test can kill, not the one the other desktop tests share.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "corvane_session.h"
#include "piped_child.h"
#include "private_x_server.h"
#include "scoped_env.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::PrivateXServer;
using testing::ScopedEnv;

// `text` copied by xclip on `server` and recorded by the Corvane running there.
bool copyOnAndRecorded(CorvaneSession& session, const PrivateXServer& server, const std::string& text) {
    ScopedEnv display("DISPLAY", server.display());
    return testing::copyWithXclip(text) && session.waitForHistoryText(text);
}

TEST(DisplayLossE2E, KillingTheServerEndsCorvaneWithStatusZeroAndItsHistoryWritten) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    CorvaneSession session;
    session.setDisplay(server.display());
    ASSERT_TRUE(session.start());
    // start() returned once the launch was done: this copy counts.
    ASSERT_TRUE(copyOnAndRecorded(session, server, "copied before the server went"));
    ASSERT_TRUE(copyOnAndRecorded(session, server, "the last copy"));

    server.kill();
    const std::optional<int> status = session.waitForExit(testing::kDefaultWait);
    ASSERT_TRUE(status.has_value()) << "still running without its X server";
    EXPECT_EQ(*status, 0);
    // Every change was written before, so the shutdown had nothing to add; the history is whole.
    EXPECT_TRUE(session.entryWithText("copied before the server went").has_value());
    EXPECT_TRUE(session.entryWithText("the last copy").has_value());
}

// Runs the endless owner (endless_owner_main.cpp) on `display` until destroyed or its server goes.
class EndlessOwner {
  public:
    explicit EndlessOwner(const std::string& display) {
        const testing::PipedChild child =
            testing::spawnPipedChild(CORVANE_ENDLESS_OWNER, "DISPLAY=" + display);
        pid_ = child.pid;
        input_ = child.input;
        output_ = child.output;
    }
    ~EndlessOwner() {
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    EndlessOwner(const EndlessOwner&) = delete;
    EndlessOwner& operator=(const EndlessOwner&) = delete;

    // Waits until it has sent its first piece to a reader.
    bool waitUntilSending() {
        if (pid_ <= 0) return false;
        pollfd in{output_, POLLIN, 0};
        std::string said;
        while (said.find("sending\n") == std::string::npos && poll(&in, 1, 60000) > 0) {
            char buffer[64];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            said.append(buffer, static_cast<std::size_t>(n));
        }
        return said.find("sending\n") != std::string::npos;
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// A quit while the capture reads a copy whose owner never stops sending ends every read at once: corvane
// leaves within seconds, not at the read's minute-long limit, with its history written and its instance
// lock let go, also when the X server goes away during that quit (a logout).
TEST(DisplayLossE2E, AQuitDuringAnEndlessReadEndsAtOnceEvenWhenTheServerGoes) {
    for (const bool serverGoes : {false, true}) {
        SCOPED_TRACE(serverGoes ? "the server going during the quit" : "the server staying");
        PrivateXServer server;
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        CorvaneSession session;
        session.setDisplay(server.display());
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(copyOnAndRecorded(session, server, "copied before the endless owner"));
        EndlessOwner owner(server.display());
        ASSERT_TRUE(owner.waitUntilSending());

        const auto start = std::chrono::steady_clock::now();
        ::kill(session.pid(), SIGTERM);
        if (serverGoes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            server.kill();
        }
        // Five seconds only a hang breaks: the quit itself takes a fraction of one.
        const std::optional<int> status = session.waitForExit(std::chrono::seconds(5));
        ASSERT_TRUE(status.has_value()) << "still running 5 s after SIGTERM";
        std::cout << (serverGoes ? "server gone: " : "server there: ") << "left after "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                  << " s\n";
        EXPECT_EQ(*status, 0);
        EXPECT_FALSE(session.holdsLock());
        EXPECT_TRUE(session.entryWithText("copied before the endless owner").has_value());
    }
}

}  // namespace
}  // namespace corvane
