#include "platform/desktop/x11_active_window_watcher.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/desktop/x11_display_loss.h"

namespace corvane {

X11ActiveWindowWatcher::X11ActiveWindowWatcher(std::function<void()> onChange)
    : onChange_(std::move(onChange)) {
    Display* display = openPrivateDisplay();
    if (!display) return;
    if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
        closePrivateDisplay(display);
        return;
    }
    const Atom atom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XFlush(display);
    thread_ = std::thread([this, display, atom] { run(display, atom); });
}

X11ActiveWindowWatcher::~X11ActiveWindowWatcher() {
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!write(wakePipe_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : wakePipe_)
        if (fd >= 0) close(fd);
}

void X11ActiveWindowWatcher::run(void* opaqueDisplay, unsigned long atom) {
    auto* display = static_cast<Display*>(opaqueDisplay);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == atom) onChange_();
        }
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) break;
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
    }
    closePrivateDisplay(display);
}

}  // namespace corvane
