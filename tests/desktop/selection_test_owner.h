// A CLIPBOARD owner written with plain Xlib for the desktop tests, for copies no tool makes: any list of
// targets, an owner that answers TARGETS late or never, one that changes hands while it is read, one that
// sends its data in INCR pieces and may fall silent partway, drip them slowly or never end, one that
// answers with data of another type, one that takes the clipboard back whenever it loses it. It counts
// every request it sees. Include it after the Qt headers (Xlib's macros must not meet them).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvane::testing {

class TestOwner;

// A requestor may give up and destroy its window before the owner answers; real owners shrug off the
// error that writing there then brings, and so does a TestOwner. Errors on other connections go on to
// the handler that was there before.
class TestOwnerErrors {
  public:
    static void track(Display* display) {
        static std::once_flag once;
        std::call_once(once, [] { previous() = XSetErrorHandler(handle); });
        std::lock_guard lock(mutex());
        displays()[display] = 0;
    }
    static void untrack(Display* display) {
        std::lock_guard lock(mutex());
        displays().erase(display);
    }
    // How many errors `display` met since it was tracked.
    static int count(Display* display) {
        std::lock_guard lock(mutex());
        auto it = displays().find(display);
        return it == displays().end() ? 0 : it->second;
    }

  private:
    static int handle(Display* display, XErrorEvent* error) {
        {
            std::lock_guard lock(mutex());
            if (auto it = displays().find(display); it != displays().end()) {
                ++it->second;
                return 0;
            }
        }
        return previous() != nullptr ? previous()(display, error) : 0;
    }
    static XErrorHandler& previous() {
        static XErrorHandler handler = nullptr;
        return handler;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::map<Display*, int>& displays() {
        static std::map<Display*, int> tracked;
        return tracked;
    }
};

// How a TestOwner behaves besides serving its targets.
struct TestOwnerBehaviour {
    bool answers = true;                             // false: no request is ever answered
    std::chrono::milliseconds targetsDelay{0};       // how long the TARGETS answer is held back
    std::chrono::milliseconds dataDelay{0};          // how long every other answer is held back
    std::string interruptAt = {};                    // the target whose first request runs `interrupt`
    std::function<void(TestOwner&)> interrupt = {};  // runs on the owner's thread, before that answer
    // Above zero: data is sent in INCR pieces of this many bytes, one every `pieceInterval`.
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pieceInterval{0};
    int interruptAtPiece = -1;     // runs `interrupt` before sending this piece (counted from 0) instead
    int piecesBeforeSilence = -1;  // at least zero: the owner sends that many pieces, then nothing more
    bool endless = false;          // the data is sent over and over: the final empty piece never comes
    // The size its INCR notice gives, a lower bound of what comes: the data's own when absent; below
    // zero, none at all (as xclip gives none).
    std::optional<long> announcedBytes = {};
    bool reclaims = false;  // takes the clipboard back at once each time another client takes it
    bool shown = false;     // its window is shown on the screen and may take the keyboard focus
    // Serves one requestor at a time: a request that comes while an INCR transfer goes on waits until
    // that transfer has ended, as simple command-line owners do.
    bool oneAtATime = false;
};

class TestOwner {
  public:
    struct Offer {
        std::string target;
        std::optional<std::string> data;  // nothing: the owner refuses this target
        std::string answerType = {};      // the type the data is given as; empty: the target itself
        int answerFormat = 8;
    };
    using Behaviour = TestOwnerBehaviour;

    explicit TestOwner(std::vector<Offer> offers, Behaviour behaviour = {})
        : offers_(std::move(offers)), behaviour_(std::move(behaviour)) {
        display_ = XOpenDisplay(nullptr);
        TestOwnerErrors::track(display_);
        const unsigned int side = behaviour_.shown ? 200 : 1;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, side, side, 0, 0, 0);
        if (behaviour_.shown) XMapRaised(display_, window_);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        // Interned all at once before the claim: a list may be of a hundred thousand targets, which a
        // starved owner could not intern within a reader's deadline.
        if (!offers_.empty()) {
            std::vector<char*> names;
            for (auto& offer : offers_) names.push_back(offer.target.data());
            std::vector<Atom> interned(names.size());
            XInternAtoms(display_, names.data(), static_cast<int>(names.size()), False, interned.data());
            targetAtoms_.assign(interned.begin(), interned.end());
        }
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        owned_ = XGetSelectionOwner(display_, clipboard_) == window_;
        thread_ = std::thread([this] { serve(); });
    }
    ~TestOwner() {
        stop_ = true;
        thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
        TestOwnerErrors::untrack(display_);
    }
    TestOwner(const TestOwner&) = delete;
    TestOwner& operator=(const TestOwner&) = delete;

    bool owns() const { return owned_; }
    // The X errors its writes met: a requestor's window that was gone.
    int errors() const { return TestOwnerErrors::count(display_); }
    // How many requests it answered (after the delay it was given, if any).
    int answered() const { return answered_.load(); }
    // How many INCR transfers it took to their end.
    int finishedTransfers() const { return finishedTransfers_.load(); }
    // How many INCR pieces it has sent, in every transfer.
    int piecesSent() const { return piecesSent_.load(); }
    // How many times it took the clipboard back (`reclaims`); each claim has reached the server.
    int reclaims() const { return reclaims_.load(); }
    // From now on an INCR transfer sends its pieces (the final empty one counted) only up to `pieces` in
    // all, the rest once a later call lets them go; below zero, every piece goes. Any thread: a test sets
    // the transfer's pace, whatever the machine's.
    void allowPieces(int pieces) { piecesAllowed_ = pieces; }

    // How many requests for `target` the owner has seen so far.
    int requestsFor(const std::string& target) const {
        std::lock_guard lock(mutex_);
        auto it = requests_.find(target);
        return it == requests_.end() ? 0 : it->second;
    }
    // Every request seen, in order.
    std::vector<std::string> requestedTargets() const {
        std::lock_guard lock(mutex_);
        return order_;
    }
    // Waits until a request for `target` has arrived (answered or not); false after `timeout`.
    bool waitForRequest(const std::string& target, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return requested_.wait_for(lock, timeout, [&] { return requests_.count(target) != 0; });
    }

    unsigned long window() const { return window_; }

    // Takes a new copy of `target` into its own buffer without claiming the selection again, as an
    // application that owns the clipboard already may. Any thread.
    void keepCopy(const std::string& target, std::string data) {
        std::lock_guard lock(mutex_);
        for (auto& offer : offers_)
            if (offer.target == target) offer.data = data;
    }

    // Claims the selection again, with a new timestamp: a new copy by the same window. Owner's thread.
    void claimAgain() {
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
    }

  private:
    using Clock = std::chrono::steady_clock;

    void serve() {
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) receive(event.xselectionrequest);
                if (event.type == SelectionClear && behaviour_.reclaims &&
                    event.xselectionclear.selection == clipboard_) {
                    claimAgain();
                    ++reclaims_;
                }
                if (event.type == PropertyNotify && transfer_ && event.xproperty.state == PropertyDelete &&
                    event.xproperty.window == transfer_->requestor &&
                    event.xproperty.atom == transfer_->property)
                    transfer_->wanted = true;
            }
            if (transfer_ && transfer_->wanted && Clock::now() >= transfer_->nextPieceAt &&
                (piecesAllowed_.load() < 0 || transfer_->piece < piecesAllowed_.load()))
                sendPiece();
            auto now = Clock::now();
            for (auto it = held_.begin(); it != held_.end();) {
                if (it->first > now) {
                    ++it;
                    continue;
                }
                answer(it->second);
                it = held_.erase(it);
            }
            int timeout = transfer_ ? 2 : 20;
            for (const auto& [due, request] : held_) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
                timeout = static_cast<int>(std::clamp<long long>(left, 0, timeout));
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, timeout);
        }
    }

    void receive(const XSelectionRequestEvent& request) {
        std::string target = atomName(request.target);
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            first = requests_[target]++ == 0;
            order_.push_back(target);
        }
        requested_.notify_all();
        if (!behaviour_.answers) return;
        if (behaviour_.oneAtATime && transfer_) {
            waiting_.push_back(request);
            return;
        }
        if (first && behaviour_.interrupt && target == behaviour_.interruptAt) behaviour_.interrupt(*this);
        if (target == "TARGETS" && behaviour_.targetsDelay.count() > 0) {
            held_.emplace_back(Clock::now() + behaviour_.targetsDelay, request);
            return;
        }
        if (target != "TARGETS" && behaviour_.dataDelay.count() > 0) {
            held_.emplace_back(Clock::now() + behaviour_.dataDelay, request);
            return;
        }
        answer(request);
    }

    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        std::string target = atomName(request.target);
        if (target == "TARGETS") {
            const std::vector<long>& atoms = targetAtoms_;
            XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
            reply.xselection.property = request.property;
        } else {
            std::vector<Offer> offers;
            {
                std::lock_guard lock(mutex_);
                offers = offers_;
            }
            for (const auto& offer : offers) {
                if (offer.target != target || !offer.data) continue;
                if (behaviour_.pieceBytes > 0) {
                    startTransfer(request, *offer.data);
                    reply.xselection.property = request.property;
                    break;
                }
                const Atom type = offer.answerType.empty()
                                      ? request.target
                                      : XInternAtom(display_, offer.answerType.c_str(), False);
                // Format-32 items go to Xlib as longs.
                std::vector<long> items;
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(offer.data->data());
                int count = static_cast<int>(offer.data->size());
                if (offer.answerFormat == 32) {
                    for (std::size_t i = 0; i + 4 <= offer.data->size(); i += 4) {
                        std::int32_t item = 0;
                        std::memcpy(&item, offer.data->data() + i, 4);
                        items.push_back(item);
                    }
                    bytes = reinterpret_cast<const unsigned char*>(items.data());
                    count = static_cast<int>(items.size());
                }
                XChangeProperty(display_, request.requestor, request.property, type, offer.answerFormat,
                                PropModeReplace, bytes, count);
                reply.xselection.property = request.property;
                break;
            }
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        // Synchronously, so that an error of these writes is counted before the answer is.
        XSync(display_, False);
        ++answered_;
    }

    // Announces an INCR transfer; the pieces follow each time the requestor deletes the property.
    void startTransfer(const XSelectionRequestEvent& request, const std::string& data) {
        XSelectInput(display_, request.requestor, PropertyChangeMask);
        long size = behaviour_.announcedBytes.value_or(static_cast<long>(data.size()));
        XChangeProperty(display_, request.requestor, request.property, XInternAtom(display_, "INCR", False),
                        32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), size < 0 ? 0 : 1);
        transfer_ = Transfer{request.requestor, request.property, request.target, data};
    }

    void sendPiece() {
        Transfer& t = *transfer_;
        if (t.piece == behaviour_.interruptAtPiece && behaviour_.interrupt) behaviour_.interrupt(*this);
        if (t.piece == behaviour_.piecesBeforeSilence) {
            transfer_.reset();
            return;
        }
        if (behaviour_.endless && t.sent == t.data.size()) t.sent = 0;
        const std::size_t length = std::min(behaviour_.pieceBytes, t.data.size() - t.sent);
        XChangeProperty(display_, t.requestor, t.property, t.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data.data() + t.sent),
                        static_cast<int>(length));
        XSync(display_, False);
        t.sent += length;
        ++t.piece;
        ++piecesSent_;
        t.wanted = false;
        t.nextPieceAt = Clock::now() + behaviour_.pieceInterval;
        // The piece of length zero that ends the transfer has gone.
        if (length == 0) {
            transfer_.reset();
            ++finishedTransfers_;
            // The requests that waited for it, in order, until one starts a transfer of its own.
            while (!waiting_.empty() && !transfer_) {
                const XSelectionRequestEvent next = waiting_.front();
                waiting_.erase(waiting_.begin());
                answer(next);
            }
        }
    }

    std::string atomName(Atom atom) {
        char* name = XGetAtomName(display_, atom);
        std::string out = name != nullptr ? name : "";
        if (name != nullptr) XFree(name);
        return out;
    }

    std::vector<Offer> offers_;
    std::vector<long> targetAtoms_;  // of offers_, in order, interned before the claim
    Behaviour behaviour_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom clipboard_ = 0;
    bool owned_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> finishedTransfers_{0};
    std::atomic<int> answered_{0};
    std::atomic<int> piecesSent_{0};
    std::atomic<int> reclaims_{0};
    std::atomic<int> piecesAllowed_{-1};
    std::vector<std::pair<Clock::time_point, XSelectionRequestEvent>> held_;  // owner's thread only
    std::vector<XSelectionRequestEvent> waiting_;  // for the transfer going on (`oneAtATime`); owner's thread
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::string data;
        std::size_t sent = 0;
        int piece = 0;
        bool wanted = false;  // the requestor took the last value (the INCR notice at first)
        Clock::time_point nextPieceAt = {};
    };
    std::optional<Transfer> transfer_;  // one INCR transfer at a time; owner's thread only
    mutable std::mutex mutex_;
    mutable std::condition_variable requested_;
    std::map<std::string, int> requests_;
    std::vector<std::string> order_;
    std::thread thread_;
};

}  // namespace corvane::testing
