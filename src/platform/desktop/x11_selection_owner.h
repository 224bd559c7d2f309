// Owns CLIPBOARD for the application and answers other clients from a thread and connection of its own,
// so pasting elsewhere works while our main thread is busy or in a modal loop (large data goes by INCR).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "base/shared_bytes.h"
#include "platform/desktop/x11_private_connection.h"
#include "platform/pasteboard.h"
#include "platform/pending_pasteboard_item.h"

namespace corvane {

class X11SelectionOwner {
  public:
    struct Target {
        std::string name;       // the target requestors ask for
        std::string replyType;  // the type of the answer; empty means the target's own name
        std::optional<SharedBytes> data;
        // Without data: makes it when a requestor first asks, on the serving thread.
        std::function<std::optional<SharedBytes>()> promise;
        // With a promise: the item it makes the data from, still being made. A request meanwhile waits
        // (TARGETS and TIMESTAMP do not) and is answered once the item is fulfilled.
        std::shared_ptr<PendingPasteboardItem> awaits;
    };

    X11SelectionOwner();
    ~X11SelectionOwner();
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;

    bool isRunning() const { return thread_.joinable(); }
    // The window that owns CLIPBOARD while the content is ours.
    Window window() const { return window_; }

    // Takes CLIPBOARD (again, when we hold it already) to serve these targets, besides TARGETS, TIMESTAMP
    // and MULTIPLE. Returns once the server has made us the owner, or with why not. A claim that the
    // server has not confirmed in time is given up: unless it had reached the server, it is never made.
    // With `unclaimedSince` (a server time), the claim is made at that time: the server ignores it when
    // another client claimed the clipboard after then, so a newer copy is never replaced.
    PasteboardWriteResult own(std::vector<Target> targets, std::optional<Time> unclaimedSince = std::nullopt);

    // Data requests answered so far (TARGETS, TIMESTAMP and the MULTIPLE wrapper not counted), each
    // counted when its answer starts; a transfer under way keeps its data even when the content is
    // replaced. Requests of `ignoreRequestor`'s window (our own reader) are left out. Any thread.
    std::uint64_t servedDataRequestCount() const { return servedDataRequests_.load(); }
    void ignoreRequestor(Window window) { ignoredRequestor_.store(window); }

  private:
    struct Command {
        std::vector<Target> targets;
        std::optional<Time> at;  // the claim's time; the server's present time when absent
        // Empty once we own the selection, else why not.
        std::promise<std::string> done;
        // Under mutex_: the caller gave up waiting; the claim is sent to the server.
        bool abandoned = false;
        bool sent = false;
    };
    struct ServedTarget {
        Atom name = None;
        Atom replyType = None;
        std::optional<SharedBytes> data;
        std::function<std::optional<SharedBytes>()> promise;
        std::shared_ptr<PendingPasteboardItem> awaits;
    };
    // Wakes the serving thread; shared with the items it waits for, which may outlive this owner.
    struct Waker {
        int fd = -1;
        ~Waker();
        void wake() const;
    };
    struct Transfer {
        Window requestor = None;
        Atom property = None;
        Atom type = None;
        std::optional<SharedBytes> data;
        std::size_t offset = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };

    void run();
    void wake();
    void takeOwnership(Command& command);
    void handle(const XEvent& event);
    void answerRequest(const XSelectionRequestEvent& request);
    // Whether a request for `target` waits for an item still being made.
    bool awaitsData(Atom target) const;
    // Answers the requests that waited for data that has come since.
    void answerWaitingRequests();
    // The content is replaced or lost: the requests that waited for it are refused.
    void refuseWaitingRequests();
    void refuse(const XSelectionRequestEvent& request);
    bool answerTarget(Window requestor, Atom property, Atom target, bool allowIncremental);
    bool answerMultiple(Window requestor, Atom property);
    void sendNextPiece(const XPropertyEvent& event);
    void dropStalledTransfers();
    void finishTransfer(std::size_t index);

    X11PrivateConnection x_;
    Window window_ = None;
    Atom clipboard_ = None;
    Atom targets_ = None;
    Atom timestamp_ = None;
    Atom multiple_ = None;
    Atom incr_ = None;
    std::size_t pieceSize_ = 0;
    std::shared_ptr<Waker> waker_;

    std::mutex mutex_;
    std::deque<std::shared_ptr<Command>> commands_;
    bool stopping_ = false;
    std::thread thread_;
    std::atomic<std::uint64_t> servedDataRequests_{0};
    std::atomic<Window> ignoredRequestor_{None};

    // Touched by the serving thread only.
    bool owned_ = false;
    Time ownedAt_ = CurrentTime;
    std::vector<ServedTarget> content_;
    std::vector<Transfer> transfers_;
    // Requests for data still being made, in the order they came.
    std::vector<XSelectionRequestEvent> waiting_;
};

}  // namespace corvane
