// Watches the CLIPBOARD selection for owner changes on a thread and connection of its own, so that a
// change is noticed as it happens rather than at the next poll. It also notices a copy chord pressed in
// the application that owns the clipboard already: such an application may take the new copy into its
// own buffer without claiming the selection again, and then no owner change announces it.
#pragma once

#include <functional>
#include <memory>

// Xlib's types, named without bringing Xlib's macros into this header.
struct _XDisplay;
union _XEvent;

namespace corvane {

class X11EventConnection;

class X11ChangeWatcher {
  public:
    // `onChange` runs on the watcher's thread once for every owner change the server announces;
    // `onCopyChordToOwner` (may be empty) on each press of a copy chord (see CopyChordKeys) while the
    // window with the keyboard focus belongs to the client that owns the clipboard.
    explicit X11ChangeWatcher(std::function<void()> onChange, std::function<void()> onCopyChordToOwner = {});
    ~X11ChangeWatcher();  // stops and joins the thread
    X11ChangeWatcher(const X11ChangeWatcher&) = delete;
    X11ChangeWatcher& operator=(const X11ChangeWatcher&) = delete;

    // Whether the watcher runs (it cannot without a display or the XFixes extension).
    bool isRunning() const;
    // Whether copy chords are watched (they cannot be without XInput 2).
    bool watchesCopyChords() const;

  private:
    struct Chords;
    void watchCopyChords(_XDisplay* display, unsigned long clipboard);
    // On the watcher's thread: whether the event is a copy chord's press that the owner's client gets.
    bool chordToOwner(_XEvent& event);

    // Set before the thread starts, then used on it only; it outlives the thread.
    std::unique_ptr<Chords> chords_;
    std::unique_ptr<X11EventConnection> events_;
};

}  // namespace corvane
