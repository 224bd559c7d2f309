// A GTK entry in a window of its own, for the desktop tests: Python's GTK 3 bindings (Debian's python3-gi
// and gir1.2-gtk-3.0) run a short script that shows one focused entry holding `text`, selects the whole
// text each time the entry takes the focus, and marks in files that the window shows and that the entry
// has had the focus. On a session whose accessibility bus is up, GTK exposes the entry there the way
// GTK editors expose theirs.
#pragma once

#include <fstream>
#include <string>

#include "scripted_entry_window.h"

namespace corvane::testing {

class GtkEntryWindow : public ScriptedEntryWindow {
  public:
    GtkEntryWindow(const std::string& title, const std::string& text) : ScriptedEntryWindow("gtk") {
        const std::string script = (folder() / "entry.py").string();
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
        start({"/usr/bin/python3", script, folder().string(), title, text});
    }
};

}  // namespace corvane::testing
