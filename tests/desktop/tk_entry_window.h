// A Tk entry in a window of its own, for the desktop tests: `wish` (Debian's tk package) runs a short
// script that shows one focused entry, writes the entry's text to a file after every change and every
// key press it receives to another. Tk binds its paste to Ctrl+V alone: a V that arrives with Shift held
// is no paste there. Given texts, each press of F5 shows the next of them, all of it selected.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "held_click.h"
#include "scripted_entry_window.h"
#include "wait_until.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace corvane::testing {

class TkEntryWindow : public ScriptedEntryWindow {
  public:
    explicit TkEntryWindow(const std::string& title, const std::vector<std::string>& texts = {})
        : ScriptedEntryWindow("tk") {
        const auto& dir = folder();
        const std::string script = (dir / "entry.tcl").string();
        std::ofstream out(script);
        out << "wm title . {" << title << "}\n"
            << "set text {}\n"
            << "entry .e -width 40 -textvariable text\n"
            << "pack .e\n"
            << "set keys [open {" << (dir / "keys").string() << "} a]\n"
            << "fconfigure $keys -buffering line\n"
            << "bind .e <KeyPress> {+puts $keys \"%K %s\"}\n"
            << "proc written {args} {\n"
            << "    set f [open {" << (dir / "text.new").string() << "} w]\n"
            << "    puts -nonewline $f $::text\n"
            << "    close $f\n"
            << "    file rename -force {" << (dir / "text.new").string() << "} {" << (dir / "text").string()
            << "}\n"
            << "}\n"
            << "trace add variable text write written\n"
            << "bind .e <FocusIn> {+close [open {" << (dir / "focused").string() << "} w]}\n"
            << "set texts {}\n";
        for (const auto& text : texts) out << "lappend texts {" << text << "}\n";
        out << "bind .e <KeyPress-F5> {\n"
            << "    set text [lindex $texts 0]\n"
            << "    set texts [lrange $texts 1 end]\n"
            << "    .e selection range 0 end\n"
            << "    .e icursor end\n"
            << "    break\n"
            << "}\n"
            << "focus -force .e\n"
            << "after idle {written; close [open {" << (dir / "ready").string() << "} w]}\n";
        out.close();
        start({"wish", script});
    }
    // The entry's text as last written.
    std::string text() const { return readAll(folder() / "text"); }
    // One line per key press: its keysym and the modifier state ("v 4" is Ctrl+V).
    std::string keys() const { return readAll(folder() / "keys"); }

  private:
    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// A Tk window with one Copy button, for the desktop tests: each click on it copies the next of the texts
// as an Edit menu's Copy does (clipboard clear, then append), which claims the clipboard only while Tk does
// not own it yet. The button's place on the screen is written to a file whenever it changes.
class TkCopyButtonWindow : public ScriptedEntryWindow {
  public:
    TkCopyButtonWindow(const std::string& title, const std::vector<std::string>& texts)
        : ScriptedEntryWindow("tk-button") {
        const auto& dir = folder();
        const std::string script = (dir / "button.tcl").string();
        std::ofstream out(script);
        out << "wm title . {" << title << "}\n"
            << "set texts {}\n";
        for (const auto& text : texts) out << "lappend texts {" << text << "}\n";
        out << "button .b -text Copy -width 12 -command {\n"
            << "    clipboard clear\n"
            << "    clipboard append [lindex $texts 0]\n"
            << "    set texts [lrange $texts 1 end]\n"
            << "}\n"
            << "pack .b -padx 30 -pady 30\n"
            << "proc placed {} {\n"
            << "    set f [open {" << (dir / "place.new").string() << "} w]\n"
            << "    puts $f \"[winfo rootx .b] [winfo rooty .b] [winfo width .b] [winfo height .b]\"\n"
            << "    close $f\n"
            << "    file rename -force {" << (dir / "place.new").string() << "} {" << (dir / "place").string()
            << "}\n"
            << "}\n"
            << "bind .b <Configure> placed\n"
            << "bind . <Configure> {+placed}\n";
        out.close();
        start({"wish", script});
    }
    // The middle of the button on the screen, once the window is shown.
    std::optional<std::pair<int, int>> buttonMiddle() const {
        std::ifstream in(folder() / "place");
        int x = 0, y = 0, width = 0, height = 0;
        if (!(in >> x >> y >> width >> height) || width <= 1) return std::nullopt;
        return std::make_pair(x + width / 2, y + height / 2);
    }
};

// Moves the pointer to (x, y) and clicks button 1 there on the core XTest pointer, held as a hand holds it.
inline void clickOnXTest(Display* display, int x, int y, double held) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    waitUntil([] { return false; }, 0.05);
    heldClick(1, std::chrono::milliseconds(static_cast<long long>(held * 1000)));
}

// Presses the keys in order on the core XTest keyboard, holds them a moment, lets them go in reverse.
inline void holdKeysOnXTest(Display* display, const std::vector<const char*>& keys, double seconds) {
    const auto key = [display](const char* name, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(name)), down ? True : False,
                          CurrentTime);
        XSync(display, False);
    };
    for (const char* name : keys) key(name, true);
    waitUntil([] { return false; }, seconds);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) key(*it, false);
}

}  // namespace corvane::testing
