// A Tk entry in a window of its own, for the desktop tests: `wish` (Debian's tk package) runs a short
// script that shows one focused entry, writes the entry's text to a file after every change and every
// key press it receives to another. Tk binds its paste to Ctrl+V alone: a V that arrives with Shift held
// is no paste there.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace corvane::testing {

class TkEntryWindow {
  public:
    explicit TkEntryWindow(const std::string& title) {
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-tk-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string script = (dir_ / "entry.tcl").string();
        std::ofstream(script) << "wm title . {" << title << "}\n"
                              << "set text {}\n"
                              << "entry .e -width 40 -textvariable text\n"
                              << "pack .e\n"
                              << "set keys [open {" << (dir_ / "keys").string() << "} a]\n"
                              << "fconfigure $keys -buffering line\n"
                              << "bind .e <KeyPress> {+puts $keys \"%K %s\"}\n"
                              << "proc written {args} {\n"
                              << "    set f [open {" << (dir_ / "text.new").string() << "} w]\n"
                              << "    puts -nonewline $f $::text\n"
                              << "    close $f\n"
                              << "    file rename -force {" << (dir_ / "text.new").string() << "} {"
                              << (dir_ / "text").string() << "}\n"
                              << "}\n"
                              << "trace add variable text write written\n"
                              << "bind .e <FocusIn> {+close [open {" << (dir_ / "focused").string()
                              << "} w]}\n"
                              << "focus -force .e\n"
                              << "after idle {written; close [open {" << (dir_ / "ready").string()
                              << "} w]}\n";
        std::string wish = "wish";
        char* argv[] = {wish.data(), const_cast<char*>(script.c_str()), nullptr};
        if (posix_spawnp(&pid_, "wish", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~TkEntryWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TkEntryWindow(const TkEntryWindow&) = delete;
    TkEntryWindow& operator=(const TkEntryWindow&) = delete;

    pid_t pid() const { return pid_; }
    // The window is shown, its event loop runs and the entry has had the keyboard focus.
    bool isReady() const {
        return std::filesystem::exists(dir_ / "ready") && std::filesystem::exists(dir_ / "focused");
    }
    // The entry's text as last written.
    std::string text() const { return readAll(dir_ / "text"); }
    // One line per key press: its keysym and the modifier state ("v 4" is Ctrl+V).
    std::string keys() const { return readAll(dir_ / "keys"); }

  private:
    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static int& counter() {
        static int c = 0;
        return c;
    }
    pid_t pid_ = -1;
    std::filesystem::path dir_;
};

}  // namespace corvane::testing
