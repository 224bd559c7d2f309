// A private X connection whose events are read for its owner as they arrive: on a thread of its own, or on
// the main loop when the owner also makes round trips on the connection there (a thread asleep in poll()
// would not notice the events such a round trip moves into Xlib's queue). Losing the X server ends the
// reading, never the process (see x11_display_loss.h).
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/desktop/x11_private_connection.h"

class QSocketNotifier;

namespace corvane {

class X11EventConnection {
  public:
    // Runs for every event, in the server's order; it may take the event's cookie data.
    using EventHandler = std::function<void(XEvent&)>;

    // Opens $DISPLAY; isOpen() tells whether that worked. Nothing is read before one of the starts below.
    X11EventConnection();
    // Stops the reading (joining the thread), then closes the connection.
    ~X11EventConnection();
    X11EventConnection(const X11EventConnection&) = delete;
    X11EventConnection& operator=(const X11EventConnection&) = delete;

    bool isOpen() const { return x_.isOpen(); }
    // Whether the X server went away under this connection; nothing is read from it any more.
    bool isLost() const { return x_.isLost(); }
    Display* display() const { return x_.display(); }
    Window root() const { return x_.root(); }

    // Reads on a thread of its own from now on, after flushing what the owner has asked for: `handle`
    // runs on that thread until this object goes or the server is lost. The owner makes no further calls
    // on the connection. False when the connection is not open or the thread could not be set up.
    bool startThread(EventHandler handle);
    // Reads on the calling thread's Qt event loop whenever the server has sent something: `handle` runs
    // there. False when the connection is not open.
    bool startOnMainLoop(EventHandler handle);
    // Hands every event already queued or readable to the handler now, on the main loop: a round trip of
    // the owner's may have queued events that the socket no longer announces. Safe from within the handler.
    void readPendingEvents();

    // Whether events are being read (or were, until the server was lost).
    bool isRunning() const { return thread_.joinable() || notifier_ != nullptr; }

  private:
    void handleQueuedEvents();
    void runThread();
    void stop();

    X11PrivateConnection x_;
    EventHandler handle_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvane
