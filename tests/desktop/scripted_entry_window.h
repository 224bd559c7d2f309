// What the desktop tests' entry windows of other toolkits share: a program that runs a short script of
// the test's from a folder of its own, marks in that folder that its window shows ("ready") and that its
// entry has had the keyboard focus ("focused"), and is ended, its folder removed, with the object.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace corvane::testing {

class ScriptedEntryWindow {
  public:
    ScriptedEntryWindow(const ScriptedEntryWindow&) = delete;
    ScriptedEntryWindow& operator=(const ScriptedEntryWindow&) = delete;

    pid_t pid() const { return pid_; }
    // The window is shown, its event loop runs and the entry has had the keyboard focus.
    bool isReady() const {
        return std::filesystem::exists(dir_ / "ready") && std::filesystem::exists(dir_ / "focused");
    }

  protected:
    // A fresh folder named after `kind`, this process and a count.
    explicit ScriptedEntryWindow(const std::string& kind) {
        static int count = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScriptedEntryWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Starts `arguments[0]` (looked up in $PATH unless it holds a slash) with this process's environment.
    void start(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }

    const std::filesystem::path& folder() const { return dir_; }

  private:
    pid_t pid_ = -1;
    std::filesystem::path dir_;
};

}  // namespace corvane::testing
