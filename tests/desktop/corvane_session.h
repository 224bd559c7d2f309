// Runs the real corvane executable under the test's X server with private XDG folders, and drives it
// from outside the way a user's other applications do: copying with xclip, then reading its files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_fields.h"
#include "wait_until.h"

extern char** environ;

namespace corvane::testing {

// Runs a command to completion with the given standard input; returns its exit status.
inline int runCommand(const std::vector<std::string>& argv, const std::string& input = {}) {
    int in[2];
    if (pipe(in) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (rc != 0) {
        close(in[1]);
        return -1;
    }
    std::size_t off = 0;
    while (off < input.size()) {
        auto n = write(in[1], input.data() + off, input.size() - off);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
    }
    close(in[1]);
    int status = 0;
    // Keep our own windows alive while the command runs.
    waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Puts data on the CLIPBOARD the way another application does; xclip keeps serving it in the background.
inline bool copyWithXclip(const std::string& data, const std::string& mimeType = {}) {
    std::vector<std::string> argv{"xclip", "-selection", "clipboard", "-i"};
    if (!mimeType.empty()) {
        argv.push_back("-t");
        argv.push_back(mimeType);
    }
    return runCommand(argv, data) == 0;
}

class CorvaneSession {
  public:
    CorvaneSession() {
        root_ = std::filesystem::temp_directory_path() /
                ("corvane-session-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(root_);
        for (const char* d : {"config", "data", "runtime", "home", "tmp"})
            std::filesystem::create_directories(root_ / d);
        ::chmod((root_ / "runtime").c_str(), 0700);
        // The one-time launch-at-login offer was made already, so no alert takes the front at launch.
        std::filesystem::create_directories(configFolder());
        writeFileAtomically(defaultsFile(), kOfferMadeDefaults);
    }

    static constexpr const char* kOfferMadeDefaults =
        R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}})";
    ~CorvaneSession() {
        if (::testing::Test::HasFailure())
            std::cerr << "corvane's standard error:\n" << readWholeFile(logFile()).value_or("") << std::flush;
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path configFolder() const { return root_ / "config" / "corvane"; }
    // The HOME of the instances this session starts.
    std::filesystem::path homeFolder() const { return root_ / "home"; }
    std::filesystem::path defaultsFile() const { return configFolder() / "defaults.json"; }
    std::filesystem::path dataFolder() const { return root_ / "data" / "CorvaneMenuBar"; }
    // The XDG_RUNTIME_DIR of the instances this session starts (where the session's lock lives).
    std::filesystem::path runtimeFolder() const { return root_ / "runtime"; }
    std::filesystem::path historyFile() const { return dataFolder() / "clipboard-history.json"; }
    // Standard error of every corvane this session started, one after the other.
    std::filesystem::path logFile() const { return root_ / "corvane.log"; }

    // The line corvane writes once its launch is done and copies start to count.
    static constexpr const char* kLaunchedLine = "[Corvane App] notice: launched, watching the clipboard\n";

    // Starts corvane and waits until it is up: holding its single-instance lock, and, unless
    // `untilLaunched` is false (a launch that stops at a modal offer), done with its launch.
    bool start(bool untilLaunched = true) {
        const std::size_t launchedBefore = launchedLines();
        const std::size_t loadedBefore = linesOf(kHistoryLoadedLine);
        pid_ = spawn();
        if (pid_ <= 0) return false;
        const auto locked = [&] {
            return waitUntil([&] { return holdsLock() || hasExited(); }, kLaunchWait) && holdsLock();
        };
        // A file found in the lock's place that is no lock is held for a moment before it is moved aside
        // and the lock made anew: while the process runs, the new lock is waited for.
        if (!locked() && (hasExited() || !locked())) return false;
        if (!untilLaunched) return true;
        // The history is read off the main thread: its clips are in the menus once it says so.
        const auto up = [&] {
            return launchedLines() > launchedBefore && linesOf(kHistoryLoadedLine) > loadedBefore;
        };
        return waitUntil([&] { return up() || hasExited(); }, kLaunchWait) && up();
    }

    // The line corvane writes once the history file's clips are in place.
    static constexpr const char* kHistoryLoadedLine = "[Corvane History] notice: the history is loaded: ";

    // How many lines of the log begin with `line`.
    std::size_t linesOf(const char* line) const {
        const std::string log = readWholeFile(logFile()).value_or("");
        std::size_t count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }

    // The line corvane writes once the tray host has embedded and shown its icon: a click on it counts.
    static constexpr const char* kTrayIconShownLine =
        "[Corvane Status item] notice: the tray icon is shown\n";

    // Waits until the running corvane's tray icon is shown (every launch says so once).
    bool waitForTrayIcon(std::chrono::milliseconds limit = kLaunchWait) {
        return waitUntil(
            [&] {
                const std::string log = readWholeFile(logFile()).value_or("");
                std::size_t shown = 0;
                for (auto at = log.find(kTrayIconShownLine); at != std::string::npos;
                     at = log.find(kTrayIconShownLine, at + 1))
                    ++shown;
                return shown >= launchedLines() && shown > 0;
            },
            limit);
    }

    // How many launches of this session got as far as watching the clipboard.
    std::size_t launchedLines() const {
        const std::string log = readWholeFile(logFile()).value_or("");
        std::size_t count = 0;
        for (auto at = log.find(kLaunchedLine); at != std::string::npos; at = log.find(kLaunchedLine, at + 1))
            ++count;
        return count;
    }

    // Starts one more corvane in the same folders, not tracked by this session; its pid or -1. A runtime
    // folder given (its temporary folder too) stands in for the session's own.
    pid_t spawn(const std::optional<std::filesystem::path>& runtimeFolder = std::nullopt) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string kv(*e);
            for (const char* name :
                 {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR="})
                if (kv.rfind(name, 0) == 0) kv.clear();
            if (!display_.empty() && kv.rfind("DISPLAY=", 0) == 0) kv.clear();
            if (!pathPrefix_.empty() && kv.rfind("PATH=", 0) == 0) kv.clear();
            if (!kv.empty()) env.push_back(kv);
        }
        env.push_back("HOME=" + (root_ / "home").string());
        env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
        env.push_back("XDG_RUNTIME_DIR=" + runtimeFolder.value_or(root_ / "runtime").string());
        // The fallback lock location too, so that no other test's instance is ever in the way.
        env.push_back("TMPDIR=" + runtimeFolder.value_or(root_ / "tmp").string());
        if (!display_.empty()) env.push_back("DISPLAY=" + display_);
        if (!pathPrefix_.empty()) {
            const char* path = std::getenv("PATH");
            env.push_back("PATH=" + pathPrefix_ + ":" + (path ? path : "/usr/bin:/bin"));
        }
        env.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        std::string binary = binary_;
        std::vector<std::string> arguments{binary_};
        arguments.insert(arguments.end(), arguments_.begin(), arguments_.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile().c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Whether some process holds the single-instance lock of this session.
    // Read from the kernel's table of locks, never by taking the lock for a moment: a corvane starting
    // at that moment would find it held and leave as a second instance.
    bool holdsLock() const {
        struct stat file {};
        if (::stat((root_ / "runtime" / "corvane.lock").c_str(), &file) != 0) return false;
        std::ifstream locks("/proc/locks");
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952940 0 EOF"; a waiter's line has "->". The inode
        // alone is compared: some file systems show another device number to stat than here.
        const std::string inode = ":" + std::to_string(file.st_ino) + " ";
        for (std::string line; std::getline(locks, line);)
            if (line.find(" FLOCK ") != std::string::npos && line.find("->") == std::string::npos &&
                line.find(inode) != std::string::npos)
                return true;
        return false;
    }

    bool hasExited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            return true;
        }
        return false;
    }

    // SIGTERM, then the exit status (nothing when it did not end in time).
    std::optional<int> terminate(std::chrono::milliseconds limit = kLaunchWait) {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        return waitForExit(limit);
    }

    // The exit status once it ends by itself (128 + the signal when one ended it); nothing when it
    // still runs after `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        if (!waitUntil([&] { return hasExited(); }, limit)) return std::nullopt;
        return exitStatus_;
    }

    // Runs the instances this session starts on another X display ("":the test's own).
    void setDisplay(std::string display) { display_ = std::move(display); }
    // Starts another build of the executable instead of corvane.
    void setBinary(std::string binary) { binary_ = std::move(binary); }
    // Command-line arguments of the instances this session starts ("--show-feedback").
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    // Puts a folder first on the PATH of the instances this session starts, so that its programs stand
    // in for the desktop's own.
    void setPathPrefix(std::string folder) { pathPrefix_ = std::move(folder); }
    // A folder of this session's own for the test's files; removed with the session.
    std::filesystem::path scratchFolder() const { return root_ / "tmp"; }

    // Whether the history file holds a picture.
    bool historyHasPicture() const {
        const auto h = history();
        if (!h || !h->contains("entries")) return false;
        for (const auto& e : (*h)["entries"])
            if (e.contains("imagePNGData")) return true;
        return false;
    }

    // The history file, decoded; nothing while it is missing or unreadable.
    std::optional<JsonValue> history() const {
        auto text = readWholeFile(historyFile());
        if (!text) return std::nullopt;
        return decodeJson(*text);
    }

    // Waits until the history file has an entry with this text.
    bool waitForHistoryText(const std::string& text, std::chrono::milliseconds limit = kDefaultWait) {
        return waitUntil([&] { return entryWithText(text).has_value(); }, limit);
    }
    bool waitForHistoryText(const std::string& text, double seconds) {
        return waitForHistoryText(text, std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    }

    std::optional<JsonValue> entryWithText(const std::string& text) const {
        auto h = history();
        if (!h || !h->contains("entries")) return std::nullopt;
        for (const auto& e : (*h)["entries"])
            if (e.contains("text") && e["text"] == text) return e;
        return std::nullopt;
    }

    pid_t pid() const { return pid_; }

  private:
    // A launch reads files, builds the menu and meets the window manager: slow on a busy machine.
    static constexpr std::chrono::seconds kLaunchWait{90};

    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
    std::string display_;
    std::string binary_ = CORVANE_BINARY;
    std::string pathPrefix_;
    std::vector<std::string> arguments_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

}  // namespace corvane::testing
