#include "platform/desktop/x11_change_watcher.h"

#include "platform/desktop/x11_event_connection.h"

#include <X11/extensions/Xfixes.h>

namespace corvane {

X11ChangeWatcher::X11ChangeWatcher(std::function<void()> onChange)
    : events_(std::make_unique<X11EventConnection>()) {
    if (!events_->isOpen()) return;
    Display* display = events_->display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) return;
    int major = 5;
    int minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    XFixesSelectSelectionInput(display, events_->root(), XInternAtom(display, "CLIPBOARD", False),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    events_->startThread([onChange = std::move(onChange), eventBase](XEvent& event) {
        if (event.type == eventBase + XFixesSelectionNotify) onChange();
    });
}

X11ChangeWatcher::~X11ChangeWatcher() = default;

bool X11ChangeWatcher::isRunning() const {
    return events_->isRunning();
}

}  // namespace corvane
