// A GTK entry in a window of its own, for the desktop tests: Python's GTK 3 bindings (Debian's python3-gi
// and gir1.2-gtk-3.0) run a short script that shows one focused entry holding `text`, selects the whole
// text each time the entry takes the focus, and marks in files that the window shows and that the entry
// has had the focus. On a session whose accessibility bus is up, GTK exposes the entry there the way
// GTK editors expose theirs.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace corvane::testing {

class GtkEntryWindow {
  public:
    GtkEntryWindow(const std::string& title, const std::string& text) {
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-gtk-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string script = (dir_ / "entry.py").string();
        std::ofstream(script)
            << "import sys\n"
            << "import gi\n"
            << "gi.require_version('Gtk', '3.0')\n"
            << "from gi.repository import GLib, Gtk\n"
            << "folder, title, text = sys.argv[1], sys.argv[2], sys.argv[3]\n"
            << "def mark(name):\n"
            << "    open(folder + '/' + name, 'w').close()\n"
            << "def select_all():\n"
            << "    entry.select_region(0, -1)\n"
            << "    mark('focused')\n"
            << "    return False\n"
            << "window = Gtk.Window(title=title)\n"
            << "window.connect('destroy', Gtk.main_quit)\n"
            << "entry = Gtk.Entry()\n"
            << "entry.set_text(text)\n"
            << "entry.connect('focus-in-event', lambda *a: GLib.idle_add(select_all) and False)\n"
            << "window.add(entry)\n"
            << "window.show_all()\n"
            << "window.present()\n"
            << "GLib.idle_add(lambda: mark('ready') or False)\n"
            << "Gtk.main()\n";
        // Debian's own interpreter, the one its GTK bindings are installed for (another python3 may come
        // first on PATH).
        std::string python = "/usr/bin/python3";
        const std::string folder = dir_.string();
        char* argv[] = {python.data(),
                        const_cast<char*>(script.c_str()),
                        const_cast<char*>(folder.c_str()),
                        const_cast<char*>(title.c_str()),
                        const_cast<char*>(text.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, python.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~GtkEntryWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GtkEntryWindow(const GtkEntryWindow&) = delete;
    GtkEntryWindow& operator=(const GtkEntryWindow&) = delete;

    pid_t pid() const { return pid_; }
    // The window is shown, its event loop runs and the entry has had the keyboard focus.
    bool isReady() const {
        return std::filesystem::exists(dir_ / "ready") && std::filesystem::exists(dir_ / "focused");
    }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    pid_t pid_ = -1;
    std::filesystem::path dir_;
};

}  // namespace corvane::testing
