// A window of another process for the desktop tests: this very test binary started again in helper mode
// (helper_window_main.cpp), showing one line edit whose whole text is selected. The helper can act as
// a terminal emulator (its WM_CLASS and Ctrl+Shift+C), own the PRIMARY selection, and write every
// Ctrl chord it receives, and the bytes its keys would send a terminal's program, to log files.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

struct HelperWindowOptions {
    HelperWindowOptions(std::string title, std::string text)
        : title(std::move(title)), text(std::move(text)) {}

    std::string title;
    std::string text;             // the line edit's text, selected as a whole
    std::string windowClass;      // the class part of WM_CLASS; empty: Qt's default
    bool ownsPrimary = false;     // puts the text on PRIMARY as well
    bool actsAsTerminal = false;  // Ctrl+Shift+C copies, as in a terminal emulator
    std::string iconColor;        // a window icon of this colour ("#00a000"); empty: none
};

class HelperWindow {
  public:
    explicit HelperWindow(const HelperWindowOptions& options) {
        log_ = std::filesystem::temp_directory_path() /
               ("corvane-helper-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + ".log");
        std::filesystem::remove(log_);
        std::filesystem::remove(focusedMark());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("CORVANE_HELPER_WINDOW=1");
        env.push_back("CORVANE_HELPER_TITLE=" + options.title);
        env.push_back("CORVANE_HELPER_TEXT=" + options.text);
        env.push_back("CORVANE_HELPER_CLASS=" + options.windowClass);
        env.push_back(std::string("CORVANE_HELPER_PRIMARY=") + (options.ownsPrimary ? "1" : "0"));
        env.push_back(std::string("CORVANE_HELPER_TERMINAL=") + (options.actsAsTerminal ? "1" : "0"));
        env.push_back("CORVANE_HELPER_LOG=" + log_.string());
        env.push_back("CORVANE_HELPER_ICON=" + options.iconColor);
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        char* argv[] = {self.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~HelperWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(log_);
        std::filesystem::remove(log_.string() + ".text");
        std::filesystem::remove(log_.string() + ".formats");
        std::filesystem::remove(log_.string() + ".bytes");
        std::filesystem::remove(focusedMark());
    }
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the line edit has had the keyboard focus, so that keys sent now reach it.
    bool hasFocused() const { return std::filesystem::exists(focusedMark()); }
    // The Ctrl chords received so far, one per line ("ctrl+c", "ctrl+shift+c").
    std::string received() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Whether the helper's event loop runs with its window shown.
    bool isReady() const { return std::filesystem::exists(log_.string() + ".text"); }
    // The line edit's text as last written: at start, then after each change.
    std::string text() const { return readAll(log_.string() + ".text"); }
    // The bytes its keys would have sent a terminal's program, in order (every key that types or
    // sends a control character; modifiers alone send none).
    std::string bytesReceived() const { return readAll(log_.string() + ".bytes"); }
    // One line per paste chord: the clipboard's formats when it arrived, separated by spaces.
    std::string formatsAtPaste() const { return readAll(log_.string() + ".formats"); }

  private:
    static std::string readAll(const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path focusedMark() const { return log_.string() + ".focused"; }
    static int& counter() {
        static int c = 0;
        return c;
    }
    pid_t pid_ = -1;
    std::filesystem::path log_;
};

}  // namespace corvane::testing
