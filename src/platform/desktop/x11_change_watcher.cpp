#include "platform/desktop/x11_change_watcher.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/desktop/x11_display_loss.h"

namespace corvane {

X11ChangeWatcher::X11ChangeWatcher(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    Display* display = openPrivateDisplay();
    if (!display) return;
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase) || pipe2(wakePipe_, O_CLOEXEC) != 0) {
        closePrivateDisplay(display);
        return;
    }
    int major = 5;
    int minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    const Window root = DefaultRootWindow(display);
    XFixesSelectSelectionInput(display, root, XInternAtom(display, "CLIPBOARD", False),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    thread_ = std::thread([this, display, eventBase] { run(display, eventBase); });
}

X11ChangeWatcher::~X11ChangeWatcher() {
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!write(wakePipe_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : wakePipe_)
        if (fd >= 0) close(fd);
}

void X11ChangeWatcher::run(void* opaqueDisplay, int eventBase) {
    auto* display = static_cast<Display*>(opaqueDisplay);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XFixesSelectionNotify) onChange_();
        }
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) break;
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
    }
    closePrivateDisplay(display);
}

}  // namespace corvane
