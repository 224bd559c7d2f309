// A private X connection whose events are read for its owner as they arrive: on a thread of its own, or on
// the main loop when the owner also makes round trips on the connection there (a thread asleep in poll()
// would not notice the events such a round trip moves into Xlib's queue). Losing the X server ends the
// reading, never the process (see x11_display_loss.h).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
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

    // These four are for the owner's thread, and only until a thread of its own reads the connection.
    bool isOpen() const { return x_ && x_->isOpen(); }
    // Whether the X server went away under this connection; nothing is read from it any more.
    bool isLost() const { return x_ && x_->isLost(); }
    Display* display() const { return x_ ? x_->display() : nullptr; }
    Window root() const { return x_->root(); }

    // Reads on a thread of its own from now on, after flushing what the owner has asked for: `handle`
    // runs on that thread until this object goes or the server is lost. The connection belongs to the
    // thread then, which closes it when it stops: a connection that lost its server on one thread hangs
    // when another closes it. False when the connection is not open or the thread could not be set up.
    bool startThread(EventHandler handle);
    // For an owner whose thread reads: asks that thread, from any thread, to make a round trip and handle
    // every event the server sent before it, then to run `synced` (given to setSyncedHandler before the
    // thread starts) there. Events sent on other connections before this call are then handled here too.
    void syncThread();
    void setSyncedHandler(std::function<void()> synced) { synced_ = std::move(synced); }
    // Reads on the calling thread's Qt event loop whenever the server has sent something: `handle` runs
    // there. False when the connection is not open.
    bool startOnMainLoop(EventHandler handle);
    // Hands every event already queued or readable to the handler now, on the main loop: a round trip of
    // the owner's may have queued events that the socket no longer announces. Safe from within the handler.
    void readPendingEvents();
    // For an owner that reads on the main loop and made a round trip of its own (XSync): the round trip
    // moved whatever the server had sent into Xlib's queue, where the socket notifier no longer sees it,
    // so such events are handled on the next turn of the loop instead of waiting for the next event.
    void readQueuedEventsSoon();

    // Whether events are being read: not before a start, nor once the server is lost.
    bool isRunning() const;

  private:
    void handleQueuedEvents();
    void runThread();
    void stop();

    std::optional<X11PrivateConnection> x_{std::in_place};
    EventHandler handle_;
    std::function<void()> synced_;
    int wakeFd_ = -1;
    int syncFd_ = -1;
    std::atomic<bool> threadReading_{false};
    std::thread thread_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvane
