// Watches the root window's _NET_ACTIVE_WINDOW for changes on a thread and connection of its own, so that
// another application's activation is noticed as the window manager announces it.
#pragma once

#include <functional>
#include <memory>

namespace corvane {

class X11EventConnection;

class X11ActiveWindowWatcher {
  public:
    // `onChange` runs on the watcher's thread once for every change of the property.
    explicit X11ActiveWindowWatcher(std::function<void()> onChange);
    ~X11ActiveWindowWatcher();  // stops and joins the thread
    X11ActiveWindowWatcher(const X11ActiveWindowWatcher&) = delete;
    X11ActiveWindowWatcher& operator=(const X11ActiveWindowWatcher&) = delete;

    bool isRunning() const;

  private:
    std::unique_ptr<X11EventConnection> events_;
};

}  // namespace corvane
