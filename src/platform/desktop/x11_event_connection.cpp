// Qt before the connection's header: Xlib's macros must not meet the Qt headers.
#include <QSocketNotifier>

#include "platform/desktop/x11_event_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace corvane {

X11EventConnection::X11EventConnection() = default;

X11EventConnection::~X11EventConnection() {
    stop();
    if (wakeFd_ >= 0) close(wakeFd_);
    if (syncFd_ >= 0) close(syncFd_);
}

bool X11EventConnection::startThread(EventHandler handle) {
    if (!isOpen() || isRunning()) return false;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    syncFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (syncFd_ < 0) return false;
    handle_ = std::move(handle);
    XFlush(display());
    threadReading_ = true;
    thread_ = std::thread([this] { runThread(); });
    return true;
}

bool X11EventConnection::startOnMainLoop(EventHandler handle) {
    if (!isOpen() || isRunning()) return false;
    handle_ = std::move(handle);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display()), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readPendingEvents(); });
    return true;
}

bool X11EventConnection::isRunning() const {
    return threadReading_ || (notifier_ != nullptr && notifier_->isEnabled());
}

void X11EventConnection::stop() {
    notifier_.reset();
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
}

void X11EventConnection::syncThread() {
    if (syncFd_ < 0 || !threadReading_) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(syncFd_, &one, sizeof one);
}

void X11EventConnection::handleQueuedEvents() {
    Display* display = x_->display();
    // XPending flushes and reads whatever has arrived; handling an event can queue more.
    while (!isLost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle_(event);
    }
}

void X11EventConnection::readQueuedEventsSoon() {
    if (!notifier_ || isLost() || XEventsQueued(display(), QueuedAlready) == 0) return;
    // The notifier is the context: the call is dropped with the connection.
    QMetaObject::invokeMethod(
        notifier_.get(), [this] { readPendingEvents(); }, Qt::QueuedConnection);
}

void X11EventConnection::readPendingEvents() {
    if (notifier_ == nullptr) return;
    handleQueuedEvents();
    // The socket of a lost connection stays readable for good, and nothing more comes from it.
    if (isLost()) notifier_->setEnabled(false);
}

void X11EventConnection::runThread() {
    pollfd fds[3] = {
        {ConnectionNumber(x_->display()), POLLIN, 0}, {wakeFd_, POLLIN, 0}, {syncFd_, POLLIN, 0}};
    bool syncAsked = false;
    for (;;) {
        // A round trip moves every event the server sent before its reply into Xlib's queue.
        if (syncAsked && !isLost()) XSync(x_->display(), False);
        // Everything readable is in Xlib's queue afterwards: the poll below wakes only for what is new.
        handleQueuedEvents();
        if (isLost()) break;
        if (syncAsked && synced_) synced_();
        fds[0].revents = fds[1].revents = fds[2].revents = 0;
        if (poll(fds, 3, -1) < 0) continue;
        if (fds[1].revents != 0) break;
        // The server hung up; closing finds it gone.
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) break;
        std::uint64_t asked = 0;
        syncAsked = fds[2].revents != 0 && read(syncFd_, &asked, sizeof asked) == sizeof asked;
    }
    // A caller waiting for a sync is answered: the thread reads nothing more.
    if (synced_) synced_();
    x_.reset();
    threadReading_ = false;
}

}  // namespace corvane
