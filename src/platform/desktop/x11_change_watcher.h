// Watches the CLIPBOARD selection for owner changes on a thread and connection of its own, so that a
// change is noticed as it happens rather than at the next poll.
#pragma once

#include <functional>
#include <memory>

namespace corvane {

class X11EventConnection;

class X11ChangeWatcher {
  public:
    // `onChange` runs on the watcher's thread once for every owner change the server announces.
    explicit X11ChangeWatcher(std::function<void()> onChange);
    ~X11ChangeWatcher();  // stops and joins the thread
    X11ChangeWatcher(const X11ChangeWatcher&) = delete;
    X11ChangeWatcher& operator=(const X11ChangeWatcher&) = delete;

    // Whether the watcher runs (it cannot without a display or the XFixes extension).
    bool isRunning() const;

  private:
    std::unique_ptr<X11EventConnection> events_;
};

}  // namespace corvane
