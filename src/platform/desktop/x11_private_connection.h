// A private Xlib connection used by one thread only: atoms, whole-property reads, server timestamps and
// waiting for one particular event with a deadline. X errors on it are never fatal, and losing the
// server ends only this connection (see x11_display_loss.h).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"

namespace corvane {

using X11Deadline = std::chrono::steady_clock::time_point;

class X11PrivateConnection {
  public:
    // Opens $DISPLAY; isOpen() tells whether that worked.
    X11PrivateConnection();
    ~X11PrivateConnection();
    X11PrivateConnection(const X11PrivateConnection&) = delete;
    X11PrivateConnection& operator=(const X11PrivateConnection&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    // Whether the X server went away under this connection; every call on it fails from then on.
    bool isLost() const;
    Display* display() const { return display_; }
    Window root() const;

    Atom atom(const std::string& name);
    std::string atomName(Atom atom);
    // Names of many atoms in one round trip; unknown atoms give "". Names are kept for the next call,
    // at most kMostCachedNames of them and none longer than kLongestCachedName (the longest MIME type).
    std::vector<std::string> atomNames(const std::vector<Atom>& atoms);
    static constexpr std::size_t kMostCachedNames = 4096;
    static constexpr std::size_t kLongestCachedName = 255;

    // An unmapped 1×1 window that reports its own property changes.
    Window createHiddenWindow();

    // Waits until an event that `matches` is queued or arrives, and takes it out of the queue; all other
    // events stay queued in their order. False when the deadline passed first, or once waits are
    // interrupted.
    bool waitForEvent(XEvent& out, const std::function<bool(const XEvent&)>& matches, X11Deadline deadline);
    // Ends the wait in progress on the connection's thread at once, and every later one: the process is
    // quitting, and no owner is waited for any more. Any thread.
    void interruptWaits();
    bool isInterrupted() const { return interrupted_.load(); }

    struct Property {
        Atom type = None;
        int format = 0;
        Bytes data;  // format-32 items are stored as 4-byte native-endian values
        std::vector<unsigned long> values() const;  // format-32 items
    };
    // The whole value of a property, read in pieces when large; nothing when it is absent or the window
    // is gone. With `deleteAfter` the property is deleted once read completely.
    std::optional<Property> readProperty(Window window, Atom property, bool deleteAfter = false);

    // Appends the whole value of a property to `into`: 8-bit data straight from Xlib's reply, with no
    // copy between; 16-bit items as 2 bytes and 32-bit ones as 4, native-endian. Nothing when it is absent or
    // the window is gone. A value that would take `into` past `limit` bytes is not read (`tooLarge`), and
    // stays. With `overflow`, 8-bit data that does not fit the room `into` has reserved goes there instead,
    // as Xlib handed it over (and all of it once some went there), so that nothing is copied into a buffer
    // that grows: the caller joins it once, into a buffer of the right size.
    struct Appended {
        Atom type = None;
        int format = 0;
        std::size_t bytes = 0;
        bool tooLarge = false;
    };
    struct Value {
        std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, XFree};
        std::size_t size = 0;
    };
    std::optional<Appended> appendProperty(Window window, Atom property, bool deleteAfter, std::string& into,
                                           std::size_t limit, std::vector<Value>* overflow = nullptr);

    // The server's current time, taken from the PropertyNotify of a zero-length append to a property of
    // `window`, which must select PropertyChangeMask.
    std::optional<Time> serverTime(Window window, X11Deadline deadline);

    // The largest property payload one request can carry without the big-requests extension.
    std::size_t maxRequestBytes() const;

  private:
    Display* display_ = nullptr;
    std::atomic<bool> interrupted_{false};
    int wakeFd_ = -1;  // an eventfd that wakes the wait's poll once waits are interrupted
    std::unordered_map<std::string, Atom> atoms_;
    std::unordered_map<Atom, std::string> names_;
};

}  // namespace corvane
