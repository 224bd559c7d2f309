#include "platform/desktop/x11_selection_owner.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace corvane {
namespace {

// How long taking ownership may take before the caller gives up (the server has to answer twice).
constexpr auto kOwnTimeout = std::chrono::seconds(2);
// A requestor that stops fetching INCR pieces for this long has gone away.
constexpr auto kTransferStall = std::chrono::seconds(5);

}  // namespace

X11SelectionOwner::X11SelectionOwner() {
    if (!x_.isOpen()) return;
    window_ = x_.createHiddenWindow();
    clipboard_ = x_.atom("CLIPBOARD");
    targets_ = x_.atom("TARGETS");
    timestamp_ = x_.atom("TIMESTAMP");
    multiple_ = x_.atom("MULTIPLE");
    incr_ = x_.atom("INCR");
    // Leave room for the request header; anything larger goes in pieces of this size.
    pieceSize_ = x_.maxRequestBytes() - 1024;
    XFlush(x_.display());
    waker_ = std::make_shared<Waker>();
    waker_->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (waker_->fd < 0) return;
    thread_ = std::thread([this] { run(); });
}

X11SelectionOwner::~X11SelectionOwner() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
    }
    for (auto& command : commands_) command->done.set_value("the clipboard's owner was shut down");
    if (window_ != None) XDestroyWindow(x_.display(), window_);
    if (x_.isOpen()) XFlush(x_.display());
}

X11SelectionOwner::Waker::~Waker() {
    if (fd >= 0) close(fd);
}

void X11SelectionOwner::Waker::wake() const {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(fd, &one, sizeof one);
}

PasteboardWriteResult X11SelectionOwner::own(std::vector<Target> targets,
                                             std::optional<Time> unclaimedSince) {
    if (!isRunning()) return PasteboardWriteResult::refused("the clipboard's owner could not start");
    auto command = std::make_shared<Command>();
    command->targets = std::move(targets);
    command->at = unclaimedSince;
    auto done = command->done.get_future();
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
    }
    wake();
    if (done.wait_for(kOwnTimeout) != std::future_status::ready) {
        {
            std::lock_guard lock(mutex_);
            // Not sent yet: it never will be, so the clipboard stays as it is.
            if (!command->sent) {
                command->abandoned = true;
                return PasteboardWriteResult::refused(
                    "the X server did not confirm the claim to the clipboard within " +
                    std::to_string(kOwnTimeout.count()) + " s");
            }
        }
        // Sent: the server's answer, which is due now, tells whether the clipboard changed.
        if (done.wait_for(kOwnTimeout) != std::future_status::ready)
            return PasteboardWriteResult::refused(
                "the X server did not answer the claim to the clipboard within " +
                std::to_string(2 * kOwnTimeout.count()) + " s");
    }
    std::string whyNot = done.get();
    if (whyNot.empty()) return PasteboardWriteResult::written();
    return PasteboardWriteResult::refused(std::move(whyNot));
}

void X11SelectionOwner::wake() {
    waker_->wake();
}

void X11SelectionOwner::run() {
    Display* display = x_.display();
    for (;;) {
        std::deque<std::shared_ptr<Command>> commands;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            commands.swap(commands_);
        }
        for (auto& command : commands) takeOwnership(*command);
        answerWaitingRequests();
        // XPending flushes and reads whatever has arrived; handling an event can queue more.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        dropStalledTransfers();
        XFlush(display);

        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {waker_->fd, POLLIN, 0}};
        int timeout = transfers_.empty() ? -1 : 1000;
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return;
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t got = read(waker_->fd, &count, sizeof count);
        }
    }
}

void X11SelectionOwner::takeOwnership(Command& command) {
    Display* display = x_.display();
    // Whether the caller gave up on the claim; with `sending`, a claim it still waits for is marked as
    // sent, so that it waits for the server's answer from then on.
    const auto abandoned = [&command, this](bool sending) {
        std::lock_guard lock(mutex_);
        if (command.abandoned) {
            command.done.set_value("given up");
        } else {
            command.sent = sending;
        }
        return command.abandoned;
    };
    if (abandoned(false)) return;
    // A real timestamp, not CurrentTime: requestors compare it, and it orders our claim against others.
    auto now = command.at
                   ? command.at
                   : x_.serverTime(window_, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    if (!now) {
        command.done.set_value("the X server gave no timestamp for the claim to the clipboard within 1 s");
        return;
    }
    if (abandoned(true)) return;
    XSetSelectionOwner(display, clipboard_, window_, *now);
    if (XGetSelectionOwner(display, clipboard_) != window_) {
        owned_ = false;
        content_.clear();
        refuseWaitingRequests();
        command.done.set_value("the X server kept another client as the clipboard's owner");
        return;
    }
    content_.clear();
    refuseWaitingRequests();
    for (auto& target : command.targets) {
        Atom name = x_.atom(target.name);
        Atom replyType = target.replyType.empty() ? name : x_.atom(target.replyType);
        // A request that waits for the item is answered once this thread wakes after it is fulfilled.
        if (target.awaits)
            target.awaits->whenFulfilled([waker = std::weak_ptr<const Waker>(waker_)] {
                if (auto strong = waker.lock()) strong->wake();
            });
        content_.push_back(
            {name, replyType, std::move(target.data), std::move(target.promise), std::move(target.awaits)});
    }
    owned_ = true;
    ownedAt_ = *now;
    command.done.set_value({});
}

void X11SelectionOwner::handle(const XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            answerRequest(event.xselectionrequest);
            break;
        case SelectionClear:
            // A clear queued before our latest claim would be stale; ask the server who owns it now.
            if (event.xselectionclear.selection == clipboard_ &&
                XGetSelectionOwner(x_.display(), clipboard_) != window_) {
                owned_ = false;
                content_.clear();
                refuseWaitingRequests();
            }
            break;
        case PropertyNotify:
            if (event.xproperty.state == PropertyDelete) sendNextPiece(event.xproperty);
            break;
        default:
            break;
    }
}

void X11SelectionOwner::answerRequest(const XSelectionRequestEvent& request) {
    XEvent reply{};
    XSelectionEvent& notify = reply.xselection;
    notify.type = SelectionNotify;
    notify.display = x_.display();
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    // Clients from before ICCCM 2.0 leave the property out and expect the target's name to be used.
    Atom property = request.property != None ? request.property : request.target;
    bool current = request.time == CurrentTime || request.time >= ownedAt_;
    if (owned_ && request.selection == clipboard_ && current && awaitsData(request.target)) {
        // Answered once the data has come; the requestor waits for its notification meanwhile.
        waiting_.push_back(request);
        return;
    }
    if (owned_ && request.selection == clipboard_ && current) {
        if (request.target == multiple_) {
            if (request.property != None && answerMultiple(request.requestor, request.property))
                notify.property = request.property;
        } else if (answerTarget(request.requestor, property, request.target, true)) {
            notify.property = property;
        }
    }
    XSendEvent(x_.display(), request.requestor, False, NoEventMask, &reply);
    XFlush(x_.display());
}

bool X11SelectionOwner::awaitsData(Atom target) const {
    const auto waits = [](const ServedTarget& served) {
        return !served.data && served.promise && served.awaits && !served.awaits->isFulfilled();
    };
    // MULTIPLE names its targets in a property; it waits whole while any data of the content is to come.
    if (target == multiple_) return std::any_of(content_.begin(), content_.end(), waits);
    auto served = std::find_if(content_.begin(), content_.end(),
                               [&](const ServedTarget& t) { return t.name == target; });
    return served != content_.end() && waits(*served);
}

void X11SelectionOwner::answerWaitingRequests() {
    if (waiting_.empty()) return;
    std::vector<XSelectionRequestEvent> waiting;
    waiting.swap(waiting_);
    // A request whose data is still to come goes back to the list.
    for (const auto& request : waiting) answerRequest(request);
}

void X11SelectionOwner::refuseWaitingRequests() {
    std::vector<XSelectionRequestEvent> waiting;
    waiting.swap(waiting_);
    for (const auto& request : waiting) refuse(request);
}

void X11SelectionOwner::refuse(const XSelectionRequestEvent& request) {
    XEvent reply{};
    XSelectionEvent& notify = reply.xselection;
    notify.type = SelectionNotify;
    notify.display = x_.display();
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    XSendEvent(x_.display(), request.requestor, False, NoEventMask, &reply);
    XFlush(x_.display());
}

bool X11SelectionOwner::answerTarget(Window requestor, Atom property, Atom target, bool allowIncremental) {
    Display* display = x_.display();
    if (target == targets_) {
        std::vector<long> atoms{static_cast<long>(targets_), static_cast<long>(timestamp_),
                                static_cast<long>(multiple_)};
        for (const auto& served : content_) atoms.push_back(static_cast<long>(served.name));
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        return true;
    }
    if (target == timestamp_) {
        long time = static_cast<long>(ownedAt_);
        XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    auto served = std::find_if(content_.begin(), content_.end(),
                               [&](const ServedTarget& t) { return t.name == target; });
    if (served == content_.end()) return false;
    if (!served->data && served->promise) {
        // Made once, for the first requestor that wants it; a failure is kept as a refusal.
        served->data = served->promise();
        served->promise = nullptr;
    }
    if (!served->data) return false;
    if (requestor != ignoredRequestor_.load()) ++servedDataRequests_;
    const SharedBytes& data = *served->data;
    if (data.size() <= pieceSize_) {
        XChangeProperty(display, requestor, property, served->replyType, 8, PropModeReplace, data.data(),
                        static_cast<int>(data.size()));
        return true;
    }
    if (!allowIncremental) return false;
    // Watch the requestor's property before announcing INCR so that its first delete cannot slip by.
    XSelectInput(display, requestor, PropertyChangeMask);
    long size = static_cast<long>(data.size());
    XChangeProperty(display, requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    // A requestor that asks again into the same property has given up the transfer still running there;
    // its pieces would be mixed into the new one.
    std::erase_if(transfers_,
                  [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    transfers_.push_back(
        {requestor, property, served->replyType, served->data, 0, std::chrono::steady_clock::now()});
    return true;
}

bool X11SelectionOwner::answerMultiple(Window requestor, Atom property) {
    // The property holds (target, property) pairs; a pair we cannot fill gets None as its property.
    auto pairs = x_.readProperty(requestor, property);
    if (!pairs || pairs->format != 32) return false;
    auto values = pairs->values();
    std::vector<long> answered(values.begin(), values.end());
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        Atom target = values[i];
        Atom into = values[i + 1];
        if (into == None || target == multiple_ || !answerTarget(requestor, into, target, false))
            answered[i + 1] = None;
    }
    XChangeProperty(x_.display(), requestor, property, pairs->type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(answered.data()),
                    static_cast<int>(answered.size()));
    return true;
}

void X11SelectionOwner::sendNextPiece(const XPropertyEvent& event) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (it == transfers_.end()) return;
    const SharedBytes& data = *it->data;
    std::size_t length = std::min(pieceSize_, data.size() - it->offset);
    XChangeProperty(x_.display(), it->requestor, it->property, it->type, 8, PropModeReplace,
                    data.data() + it->offset, static_cast<int>(length));
    // The piece of length zero that ends the transfer has just been written.
    if (length == 0) {
        finishTransfer(static_cast<std::size_t>(it - transfers_.begin()));
        return;
    }
    it->offset += length;
    it->lastActivity = std::chrono::steady_clock::now();
}

void X11SelectionOwner::dropStalledTransfers() {
    auto now = std::chrono::steady_clock::now();
    for (std::size_t i = transfers_.size(); i-- > 0;)
        if (now - transfers_[i].lastActivity > kTransferStall) finishTransfer(i);
}

void X11SelectionOwner::finishTransfer(std::size_t index) {
    Window requestor = transfers_[index].requestor;
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
    bool stillReceiving = std::any_of(transfers_.begin(), transfers_.end(),
                                      [&](const Transfer& t) { return t.requestor == requestor; });
    if (!stillReceiving) XSelectInput(x_.display(), requestor, NoEventMask);
}

}  // namespace corvane
