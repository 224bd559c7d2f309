// Reads the CLIPBOARD selection (INCR pieces included) on a connection of its own with a deadline on
// every wait, and reports the owner changes XFixes announces on that connection.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/desktop/x11_private_connection.h"

namespace corvane {

class X11ClipboardReader {
  public:
    X11ClipboardReader();
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    // Whether the connection is up. Without the XFixes extension reads still work but owner changes go
    // unseen.
    bool isOpen() const { return window_ != None; }
    // The window our requests come from.
    Window window() const { return window_; }

    // The window owning CLIPBOARD now, None when nobody does.
    Window owner();

    // The targets the owner offers, protocol targets included, or nothing when it did not answer in time.
    std::optional<std::vector<std::string>> targets(X11Deadline deadline);

    struct Conversion {
        std::string type;  // the type the owner gave its answer, e.g. "UTF8_STRING" or "STRING"
        // The bytes as they came, in a string: a text read is kept in the very buffer it was read into.
        std::string data;
    };
    // The owner's data for one target, or nothing when it refused or did not answer in time (then
    // `timedOut`, when given, is set). A transfer in INCR pieces gets `stepTimeout` for every piece, and
    // never runs past `deadline`.
    std::optional<Conversion> convert(const std::string& target, std::chrono::milliseconds stepTimeout,
                                      X11Deadline deadline, bool* timedOut = nullptr);

    struct OwnerChange {
        Window owner = None;    // the new owner, None when the old one went away
        bool ownerSet = false;  // a SetSelectionOwner, as opposed to the owner's window or client ending
    };
    // Every owner change queued on the connection, oldest first; other queued events are dropped (they can
    // only be leftovers of conversions that timed out). With `roundTrip` the server is asked first, so
    // every change it made before this call is included; without it nothing blocks.
    std::vector<OwnerChange> takeOwnerChanges(bool roundTrip);

  private:
    void openWindow();
    // Gives up the window after a conversion was abandoned, so nothing late can reach the next one.
    void replaceWindow();
    // `expectedBytes`: the owner's lower bound on the size, which the buffer is made for at once.
    std::optional<Conversion> receiveIncrementally(Atom type, std::size_t expectedBytes,
                                                   std::chrono::milliseconds stepTimeout,
                                                   X11Deadline deadline, bool* timedOut);

    X11PrivateConnection x_;
    Window window_ = None;
    bool hasXFixes_ = false;
    int xfixesEventBase_ = 0;
    Atom clipboard_ = None;
    Atom property_ = None;
    Atom incr_ = None;
};

}  // namespace corvane
