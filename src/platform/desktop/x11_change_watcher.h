// Watches the CLIPBOARD selection for owner changes, so that a change is noticed as it happens rather than
// at the next poll. It also hears of the input that may have made a copy in the application that owns the
// clipboard already: such an application may take the new copy into its own buffer without claiming the
// selection again, and then no owner change announces it. Both come from the process's input watch (see
// x11_input_watch.h), on its thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane {

class X11InputWatch;

class X11ChangeWatcher {
  public:
    // `onChange` runs on the watch's thread once for every owner change the server announces;
    // `onCopyInputToOwner` (may be empty) on each press of a copy chord (see CopyChordKeys) while the
    // window with the keyboard focus belongs to the client that owns the clipboard, and on each pointer
    // button let go over one of that client's windows.
    explicit X11ChangeWatcher(std::function<void()> onChange, std::function<void()> onCopyInputToOwner = {});
    ~X11ChangeWatcher();  // waits for a call under way; none comes afterwards
    X11ChangeWatcher(const X11ChangeWatcher&) = delete;
    X11ChangeWatcher& operator=(const X11ChangeWatcher&) = delete;

    // Whether the watcher runs (it cannot without a display or the XFixes extension).
    bool isRunning() const;
    // Whether copy chords and button releases are watched (they cannot be without XInput 2.1).
    bool watchesCopyChords() const;

  private:
    std::shared_ptr<X11InputWatch> watch_;
    std::uint64_t token_ = 0;
};

}  // namespace corvane
