// xclip owning the clipboard with a file's content, as a user's `xclip -i` does, in the foreground of a
// process of its own so that the test can follow what it sends; ended with the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

// How many bytes the process has handed to write calls (its X connection's among them), from /proc.
inline std::uint64_t processBytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

class XclipFileOwner {
  public:
    XclipFileOwner(const std::filesystem::path& file, const std::string& mimeType) {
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
    ~XclipFileOwner() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    XclipFileOwner(const XclipFileOwner&) = delete;
    XclipFileOwner& operator=(const XclipFileOwner&) = delete;

    pid_t pid() const { return pid_; }
    // Whether xclip has ended (as it does once another program took the clipboard and every transfer of
    // its own is done); its exit status is taken then.
    bool hasExited() {
        if (pid_ <= 0) return true;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }
    // How many bytes xclip has sent so far, to every requestor.
    std::uint64_t bytesSent() const { return processBytesWritten(pid_); }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};

}  // namespace corvane::testing
