/*
 * Opens an event connection, selects PropertyChangeMask on the root window, and on the
 * connection's thread calls onChange for each PropertyNotify of _NET_ACTIVE_WINDOW. When the
 * connection fails to open, no thread is started.
 */
#include "platform/desktop/x11_active_window_watcher.h"

#include "platform/desktop/x11_event_connection.h"

namespace corvane {

X11ActiveWindowWatcher::X11ActiveWindowWatcher(std::function<void()> onChange)
    : events_(std::make_unique<X11EventConnection>()) {
    if (!events_->isOpen()) return;
    const Atom atom = XInternAtom(events_->display(), "_NET_ACTIVE_WINDOW", False);
    XSelectInput(events_->display(), events_->root(), PropertyChangeMask);
    events_->startThread([onChange = std::move(onChange), atom](XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.atom == atom) onChange();
    });
}

X11ActiveWindowWatcher::~X11ActiveWindowWatcher() = default;

bool X11ActiveWindowWatcher::isRunning() const {
    return events_->isRunning();
}

}  // namespace corvane
