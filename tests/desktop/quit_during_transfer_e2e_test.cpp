// A copy still on its way when the session ends: a big picture that xclip sends in pieces (INCR), and
// SIGTERM a second after the copy, while xclip is still sending. The quit lets the transfer finish while
// its owner sends, and keeps the picture: after a restart it is the newest clip. What it has to leave out
// is named.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../capture/png_bytes.h"
#include "base/base64.h"
#include "base/files.h"
#include "corvane_session.h"
#include "scoped_env.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

// How many bytes the process has handed to write calls (its X connection's among them), from /proc.
std::uint64_t bytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// xclip owning the clipboard with a file's content, in the foreground of a process of its own, so that
// the test can hold it still (as a busy machine does) and let it go on. Ended with the test.
class XclipOwner {
  public:
    XclipOwner(const std::filesystem::path& file, const std::string& mimeType) {
        std::vector<std::string> args{"xclip", "-quiet", "-selection", "clipboard",
                                      "-t",    mimeType, "-i",         file.string()};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "xclip", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~XclipOwner() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    pid_t pid() const { return pid_; }
    void hold() const { ::kill(pid_, SIGSTOP); }
    void letGo() const { ::kill(pid_, SIGCONT); }

  private:
    pid_t pid_ = -1;
};

// A session whose clipboard's newest copy, 196 MB of noise as a PNG (7000 × 7000 pixels), is still
// being sent in pieces by xclip when SIGTERM comes, a second after the copy: xclip is held once Corvane's
// read is under way, as a program starved of the processor is.
class QuitDuringTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(testing::copyWithXclip("copied before the picture"));
        ASSERT_TRUE(session.waitForHistoryText("copied before the picture"));
        const auto file = session.scratchFolder() / "picture.png";
        ASSERT_TRUE(writeFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
        owner = std::make_unique<XclipOwner>(file, "image/png");
        ASSERT_GT(owner->pid(), 0);
        const auto copiedAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitUntil([&] { return bytesWritten(owner->pid()) >= (std::uint64_t{8} << 20); }));
        owner->hold();
        ASSERT_LT(bytesWritten(owner->pid()), png.size()) << "the transfer had ended already";
        std::this_thread::sleep_until(copiedAt + std::chrono::seconds(1));
        ASSERT_EQ(::kill(session.pid(), SIGTERM), 0);
    }

    // The quit's own line that it waits for the reads under way tells the test when xclip may go on.
    testing::ScopedEnv debug{"CORVANE_DEBUG", "Pasteboard"};
    CorvaneSession session;
    const Bytes png = testing_png::noiseRgbaPng(7000, 7000);
    std::unique_ptr<XclipOwner> owner;
};

// xclip sends the rest once the quit waits for it: the picture is recorded, and after a restart it is the
// newest clip.
TEST_F(QuitDuringTransfer, APictureStillBeingSentAtTheQuitIsTheNewestClipAfterARestart) {
    // Once the quit waits for the read (or, not waiting, has ended), xclip sends the rest.
    const std::string waits = "the quit waits up to";
    waitUntil([&] {
        return readWholeFile(session.logFile()).value_or("").find(waits) != std::string::npos ||
               session.hasExited();
    });
    owner->letGo();
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), 0);

    ASSERT_TRUE(session.start());
    const auto history = session.history();
    ASSERT_TRUE(history && history->contains("entries") && !(*history)["entries"].empty());
    const auto& newest = (*history)["entries"][0];
    ASSERT_TRUE(newest.contains("imagePNGData")) << "the newest clip is the picture";
    const auto kept = base64Decode(newest["imagePNGData"].get<std::string>());
    EXPECT_TRUE(kept && *kept == png) << "the copied file itself is kept";
    EXPECT_EQ(session.terminate(), 0);
}

// xclip never sends the rest: the quit ends all the same, and says in one notice which copy it left out,
// its type and how much of it had come.
TEST_F(QuitDuringTransfer, APictureWhoseOwnerStallsIsNamedInANoticeAndTheQuitEnds) {
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), 0);
    const std::string log = readWholeFile(session.logFile()).value_or("");
    const std::string said = "[Corvane Pasteboard] notice: change ";
    const auto at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(" is not captured: the quit came while its owner was still sending its image/png ("),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" MB of it read)"), std::string::npos) << line;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "one line";
}

}  // namespace
}  // namespace corvane
