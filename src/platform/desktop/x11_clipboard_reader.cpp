#include "platform/desktop/x11_clipboard_reader.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace corvane {
namespace {

X11Deadline stepDeadline(std::chrono::milliseconds step, X11Deadline deadline) {
    return std::min(std::chrono::steady_clock::now() + step, deadline);
}

// A transfer that held this much or more has the allocator give its memory back once it is let go.
constexpr std::size_t kGiveBackFrom = std::size_t{1} << 20;

// Gives the pages of `data`'s room past its characters back to the system: nothing reads them, and a
// buffer made for more than came keeps only the memory of what it holds (its address space aside).
void giveBackRoom(std::string& data) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data.data());
    // Past the terminating character.
    const std::uintptr_t from = (begin + data.size() + 1 + page - 1) / page * page;
    const std::uintptr_t to = (begin + data.capacity() + 1) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace

X11ClipboardReader::X11ClipboardReader(std::size_t largestAnswer) : largestAnswer_(largestAnswer) {
    if (!x_.isOpen()) return;
    Display* display = x_.display();
    clipboard_ = x_.atom("CLIPBOARD");
    property_ = x_.atom("_CORVANE_CLIPBOARD_READ");
    incr_ = x_.atom("INCR");
    int errorBase = 0;
    if (XFixesQueryExtension(display, &xfixesEventBase_, &errorBase)) {
        int major = 5;
        int minor = 0;
        XFixesQueryVersion(display, &major, &minor);
        hasXFixes_ = true;
    }
    openWindow();
}

void X11ClipboardReader::openWindow() {
    Display* display = x_.display();
    window_ = x_.createHiddenWindow();
    if (hasXFixes_)
        XFixesSelectSelectionInput(display, window_, clipboard_,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
}

void X11ClipboardReader::replaceWindow() {
    // An owner whose answer came too late may still send it, in INCR pieces even, into our property;
    // a later read on the same window would take those pieces for its own. The old window takes them
    // and throws them away until the owner is done.
    const auto now = std::chrono::steady_clock::now();
    abandoned_.push_back({window_, now, now});
    openWindow();
    // What the old window still had queued can only be leftovers of the abandoned conversion; the
    // owner changes among them are reported by the next takeOwnerChanges as usual.
}

void X11ClipboardReader::drainAbandoned(std::chrono::milliseconds budget) {
    if (abandoned_.empty()) return;
    using Clock = std::chrono::steady_clock;
    Display* display = x_.display();
    auto find = [this](Window window) {
        return std::find_if(abandoned_.begin(), abandoned_.end(),
                            [window](const AbandonedWindow& a) { return a.window == window; });
    };
    const auto fed = [start = Clock::now()](const AbandonedWindow& a) {
        return start - a.abandonedAt < kAbandonedWindowFed;
    };
    auto isLateSending = [&](const XEvent& e) {
        if (e.type == PropertyNotify)
            return e.xproperty.state == PropertyNewValue && e.xproperty.atom == property_ &&
                   find(e.xproperty.window) != abandoned_.end();
        return e.type == SelectionNotify && find(e.xselection.requestor) != abandoned_.end();
    };
    // A value already there (its notice may have been dropped with other leftovers) is taken too:
    // deleting it is what an owner sending pieces waits for.
    for (const auto& a : abandoned_)
        if (fed(a)) XDeleteProperty(display, a.window, property_);
    XSync(display, False);
    const auto end = Clock::now() + budget;
    auto until = X11Deadline::min();  // nothing is waited for unless an owner is sending
    XEvent event;
    while (x_.waitForEvent(event, isLateSending, until)) {
        const Window window =
            event.type == PropertyNotify ? event.xproperty.window : event.xselection.requestor;
        auto abandoned = find(window);
        if (!fed(*abandoned)) continue;
        XDeleteProperty(display, window, property_);
        XFlush(display);
        abandoned->lastHeard = Clock::now();
        // An owner that never ends its transfer has its next piece queued as soon as we take one: past
        // the budget, the rest waits for the next call.
        if (Clock::now() >= end) break;
        // The owner's next piece follows our delete within moments.
        until = std::min(end, Clock::now() + std::chrono::milliseconds(5));
    }
    const auto now = Clock::now();
    std::erase_if(abandoned_, [&](const AbandonedWindow& a) {
        if (now - a.lastHeard < kAbandonedWindowQuiet) return false;
        XDestroyWindow(display, a.window);
        return true;
    });
    XFlush(display);
}

X11ClipboardReader::~X11ClipboardReader() {
    // Once the server is gone there is nothing to destroy, and Xlib is not to be called on the connection.
    if (window_ == None || x_.isLost()) return;
    for (const auto& a : abandoned_) XDestroyWindow(x_.display(), a.window);
    for (const auto& b : beside_) XDestroyWindow(x_.display(), b.window);
    XDestroyWindow(x_.display(), window_);
}

Window X11ClipboardReader::owner() {
    if (window_ == None) return None;
    return XGetSelectionOwner(x_.display(), clipboard_);
}

void X11ClipboardReader::beginRead(Window owner, bool mayContinueBeside) {
    readOwner_ = owner;
    currentOwner_ = owner;
    changeSeen_ = false;
    mayContinueBeside_ = mayContinueBeside;
}

void X11ClipboardReader::setAside(Gathered partial, X11Deadline deadline) {
    if (beside_.size() >= kMostTransfersBeside) endBeside(0, std::nullopt, Miss::newerCopy);
    Display* display = x_.display();
    // The owner no longer holds the clipboard, so XFixes says nothing of its going: its window does.
    XSelectInput(display, readOwner_, StructureNotifyMask);
    beside_.push_back({++lastSetAside_, window_, readOwner_, std::move(partial), deadline});
    openWindow();
}

bool X11ClipboardReader::isBesideEvent(const XEvent& event) const {
    if (beside_.empty()) return false;
    // Our own deletes' notices too: left in the queue, they would pile up there for as long as the
    // transfer goes on (see receiveIncrementally).
    if (event.type == PropertyNotify)
        return event.xproperty.atom == property_ &&
               std::any_of(beside_.begin(), beside_.end(),
                           [&](const TransferBeside& b) { return b.window == event.xproperty.window; });
    if (event.type == DestroyNotify)
        return std::any_of(beside_.begin(), beside_.end(),
                           [&](const TransferBeside& b) { return b.owner == event.xdestroywindow.window; });
    return false;
}

void X11ClipboardReader::takeBesideEvent(const XEvent& event) {
    if (event.type == PropertyNotify && event.xproperty.state != PropertyNewValue) return;
    const bool gone = event.type == DestroyNotify;
    const auto it = std::find_if(beside_.begin(), beside_.end(), [&](const TransferBeside& b) {
        return gone ? b.owner == event.xdestroywindow.window : b.window == event.xproperty.window;
    });
    if (it == beside_.end()) return;
    const auto index = static_cast<std::size_t>(it - beside_.begin());
    // A piece sent just before the owner went is still taken: it may be the last one.
    if (takePieceBeside(index) || !gone) return;
    endBeside(index, std::nullopt, Miss::ownerGone);
}

bool X11ClipboardReader::takePieceBeside(std::size_t index) {
    auto& transfer = beside_[index];
    auto piece = takePiece(transfer.window, transfer.data);
    if (!piece) return false;
    switch (*piece) {
        case Piece::added:
            return false;
        case Piece::last:
            endBeside(index, std::move(transfer.data).finish(), Miss::refused);
            return true;
        case Piece::tooLarge:
            endBeside(index, std::nullopt, Miss::tooLarge);
            return true;
    }
    return false;
}

void X11ClipboardReader::endBeside(std::size_t index, std::optional<Conversion> conversion, Miss miss) {
    auto transfer = std::move(beside_[index]);
    beside_.erase(beside_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!conversion) dropGathered(transfer.data);
    Display* display = x_.display();
    if (miss != Miss::ownerGone) XSelectInput(display, transfer.owner, NoEventMask);
    // What an owner given up still sends goes to the window, which is let go once it is quiet.
    const auto now = std::chrono::steady_clock::now();
    abandoned_.push_back({transfer.window, now, now});
    XFlush(display);
    const std::size_t bytesRead = conversion ? 0 : transfer.data.size();
    ended_.push_back({transfer.id, std::move(conversion), miss, bytesRead});
}

void X11ClipboardReader::expireBeside() {
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = beside_.size(); i-- > 0;)
        if (now >= beside_[i].deadline) endBeside(i, std::nullopt, Miss::timedOut);
}

void X11ClipboardReader::takeOnePieceBeside() {
    lastBesideFeed_ = std::chrono::steady_clock::now();
    for (std::size_t i = beside_.size(); i-- > 0;) takePieceBeside(i);
    expireBeside();
}

void X11ClipboardReader::feedTransfersBeside(std::chrono::milliseconds budget) {
    if (x_.isInterrupted()) {
        for (std::size_t i = beside_.size(); i-- > 0;) endBeside(i, std::nullopt, Miss::cancelled);
        return;
    }
    expireBeside();
    if (beside_.empty()) return;
    // A value already there (its notice may have gone with other leftovers) is taken first: the owner
    // waits for it to be deleted before it sends more.
    takeOnePieceBeside();
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!beside_.empty()) {
        auto until = end;
        for (const auto& b : beside_) until = std::min(until, b.deadline);
        XEvent event;
        if (!x_.waitForEvent(
                event, [this](const XEvent& e) { return isBesideEvent(e); }, until))
            break;
        takeBesideEvent(event);
        // An owner that never ends has its next piece queued as soon as we take one, which a wait takes
        // before it looks at the clock.
        if (std::chrono::steady_clock::now() >= until) break;
    }
    expireBeside();
}

std::optional<std::vector<std::string>> X11ClipboardReader::targets(X11Deadline deadline, Miss* miss,
                                                                    const std::vector<std::string>& sought) {
    auto answer = convert(
        "TARGETS",
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
        deadline, miss);
    if (!answer) return std::nullopt;
    // Our own atoms, interned once per connection: telling them in the list takes no request.
    std::unordered_set<Atom> soughtAtoms;
    for (const auto& name : sought) soughtAtoms.insert(x_.atom(name));
    X11PrivateConnection::Property list{None, 32, bytesFromString(answer->data)};
    std::vector<Atom> atoms;
    std::unordered_set<Atom> listed;
    std::size_t others = 0;
    for (unsigned long value : list.values()) {
        const auto atom = static_cast<Atom>(value);
        if (atom == None || !listed.insert(atom).second) continue;
        if (soughtAtoms.count(atom) == 0 && others++ >= kMostOtherTargets) continue;
        atoms.push_back(atom);
    }
    auto names = x_.atomNames(atoms);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

bool X11ClipboardReader::isClipboardOwnerEvent(const XEvent& event) const {
    if (!hasXFixes_ || event.type != xfixesEventBase_ + XFixesSelectionNotify) return false;
    return reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection == clipboard_;
}

std::optional<X11ClipboardReader::Miss> X11ClipboardReader::noteOwnerChange(const XEvent& event,
                                                                            bool reclaimEnds) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (!changeSeen_) changeSeenAt_ = std::chrono::steady_clock::now();
    changeSeen_ = true;
    // The owner's window or client is gone: it will not answer any more. (A newer owner's going is a
    // change like any other.) Which window went is told by the claims seen, not by the event, whose
    // owner some servers have cleared by then.
    if (notify.subtype != XFixesSetSelectionOwnerNotify) {
        const bool readOwnerGone = currentOwner_ == readOwner_;
        currentOwner_ = None;
        return readOwnerGone ? std::optional(Miss::ownerGone) : std::nullopt;
    }
    currentOwner_ = notify.owner;
    // A new claim by the same window: an answer it has yet to give would be of its newer copy.
    if (reclaimEnds && notify.owner == readOwner_) return Miss::ownerChanged;
    return std::nullopt;
}

void X11ClipboardReader::noteQueuedOwnerChanges() {
    XSync(x_.display(), False);
    XEvent event;
    while (x_.waitForEvent(
        event, [this](const XEvent& e) { return isClipboardOwnerEvent(e); }, X11Deadline::min()))
        noteOwnerChange(event, false);
}

std::optional<X11ClipboardReader::Miss> X11ClipboardReader::waitFollowingOwner(
    XEvent& out, const std::function<bool(const XEvent&)>& matches, std::chrono::milliseconds stepTimeout,
    X11Deadline deadline, bool reclaimEnds, bool newerCopyEnds) {
    using Clock = std::chrono::steady_clock;
    // With owner changes seen, an owner alone on the clipboard and still there is waited for as long
    // as the whole read may take: one kept slow by a busy machine is not taken for one that hangs, and
    // one that does hang holds up no newer copy, which ends the wait below.
    const auto stepEnd = hasXFixes_ ? deadline : stepDeadline(stepTimeout, deadline);
    auto silentSince = Clock::now();
    for (;;) {
        auto until = stepEnd;
        if (changeSeen_) {
            // Checked before the queue is: an owner that never stops has its next piece there at once.
            if (newerCopyEnds || Clock::now() >= changeSeenAt_ + kNewerCopyGrace) return Miss::newerCopy;
            until = std::min({until, silentSince + kSilenceAfterNewerCopy, changeSeenAt_ + kNewerCopyGrace});
        }
        // An owner sending beside gets a piece taken now and then meanwhile: some (Qt programs) give up
        // a transfer nobody takes from for a few seconds.
        const auto feedAt = lastBesideFeed_ + kBesideFeedDuringReads;
        const bool feedFirst = !beside_.empty() && feedAt < until;
        if (!x_.waitForEvent(
                out, [&](const XEvent& e) { return matches(e) || isClipboardOwnerEvent(e); },
                feedFirst ? feedAt : until)) {
            if (x_.isInterrupted()) return Miss::cancelled;
            if (feedFirst) {
                takeOnePieceBeside();
                continue;
            }
            return changeSeen_ && until < stepEnd ? Miss::newerCopy : Miss::timedOut;
        }
        if (!isClipboardOwnerEvent(out)) return std::nullopt;
        if (auto why = noteOwnerChange(out, reclaimEnds)) return why;
        // The owner's silence counts from the moment another copy was made.
        silentSince = Clock::now();
    }
}

std::optional<X11ClipboardReader::Conversion> X11ClipboardReader::convert(
    const std::string& target, std::chrono::milliseconds stepTimeout, X11Deadline deadline, Miss* miss) {
    Miss ignored = Miss::refused;
    if (miss == nullptr) miss = &ignored;
    *miss = Miss::refused;
    if (window_ == None) return std::nullopt;
    bytesWhenCancelled_ = 0;
    if (x_.isInterrupted()) {
        *miss = Miss::cancelled;
        return std::nullopt;
    }
    // A request now would reach the new owner, whose data is not the copy being read.
    if (changeSeen_) {
        *miss = Miss::ownerChanged;
        return std::nullopt;
    }
    Display* display = x_.display();
    Atom targetAtom = x_.atom(target);
    auto isAnswer = [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window_ &&
               e.xselection.selection == clipboard_ && e.xselection.target == targetAtom;
    };
    // An answer to an earlier request for this target that came too late must not pass for this one.
    XEvent stale;
    while (x_.waitForEvent(stale, isAnswer, X11Deadline::min())) {
    }
    XDeleteProperty(display, window_, property_);
    XConvertSelection(display, clipboard_, targetAtom, property_, window_, CurrentTime);
    // Once the server has handled the request, every owner change made before it is queued here: with
    // none, the request reached the owner whose copy is being read.
    if (hasXFixes_) noteQueuedOwnerChanges();
    if (changeSeen_) {
        *miss = Miss::ownerChanged;
        replaceWindow();
        return std::nullopt;
    }

    XEvent event;
    if (auto why = waitFollowingOwner(event, isAnswer, stepTimeout, deadline, true)) {
        *miss = *why;
        replaceWindow();
        return std::nullopt;
    }
    if (event.xselection.property == None) return std::nullopt;
    // A text answer is read straight into the string that holds it from then on.
    std::string data;
    auto answer = x_.appendProperty(window_, event.xselection.property, true, data, largestAnswer_);
    if (!answer) return std::nullopt;
    if (answer->tooLarge) {
        *miss = Miss::tooLarge;
        return std::nullopt;
    }
    if (pieceHandler_) pieceHandler_(0, data.size());
    if (answer->type == incr_) {
        std::uint32_t bound = 0;
        if (data.size() >= sizeof bound) std::memcpy(&bound, data.data(), sizeof bound);
        return receiveIncrementally(targetAtom, bound, stepTimeout, deadline, miss);
    }
    return Conversion{x_.atomName(answer->type), std::move(data)};
}

std::optional<X11ClipboardReader::Conversion> X11ClipboardReader::receiveIncrementally(
    Atom type, std::size_t expectedBytes, std::chrono::milliseconds stepTimeout, X11Deadline deadline,
    Miss* miss) {
    // Reading (and so deleting) the INCR property told the owner to send the first piece. Each piece is
    // a new value of our property, which we delete in turn; a piece of length zero ends the transfer.
    // An owner whose own lower bound is past the limit is given up at once; the abandoned window
    // takes what it still sends.
    Gathered result{{x_.atomName(type), {}}};
    auto giveUp = [&](Miss why) -> std::optional<Conversion> {
        *miss = why;
        replaceWindow();
        dropGathered(result);
        return std::nullopt;
    };
    if (expectedBytes > largestAnswer_) return giveUp(Miss::tooLarge);
    // The pieces are read straight into the room the owner's bound reserves; the bound is the owner's word
    // only, and the pages are taken only as pieces fill them.
    result.conversion.data.reserve(expectedBytes);
    // Each piece taken deletes the property, and the server notices that to us as well: those notices are
    // taken from the queue here, one by one. Left there, they would pile up for as long as the transfer
    // goes on (an owner sending 4,000 bytes a piece sends a 50 MB text in 13,000 of them), and every wait
    // would look through all of them again.
    auto isPieceNotice = [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property_;
    };
    for (;;) {
        XEvent event;
        // The owner chose what to send when it answered: a new claim of its own does not change the
        // pieces of this transfer.
        // A transfer that may go on beside is set aside as soon as a newer copy exists: the newer copy
        // is read at once, however long this owner goes on sending, so it is never replaced by a still
        // newer one before its read begins.
        if (auto why =
                waitFollowingOwner(event, isPieceNotice, stepTimeout, deadline, false, mayContinueBeside_)) {
            // The newer copy is read now, and this one still gets all its read's time.
            if (*why == Miss::newerCopy && mayContinueBeside_) {
                setAside(std::move(result), deadline);
                *miss = Miss::continuesBeside;
                return std::nullopt;
            }
            if (*why == Miss::cancelled) bytesWhenCancelled_ = result.size();
            return giveUp(*why);
        }
        if (event.xproperty.state != PropertyNewValue) continue;
        auto piece = takePiece(window_, result);
        // A notification whose value we already took along with an earlier one finds nothing.
        if (!piece) continue;
        switch (*piece) {
            case Piece::added:
                break;
            case Piece::last:
                return std::move(result).finish();
            case Piece::tooLarge:
                // What it sent goes at once.
                return giveUp(Miss::tooLarge);
        }
    }
}

std::optional<X11ClipboardReader::Piece> X11ClipboardReader::takePiece(Window window, Gathered& into) {
    // Read from Xlib's reply into the room the buffer has; a piece that does not fit comes back as Xlib
    // handed it over, and goes into the buffer grown for it. An owner that never ends its transfer is
    // given up at the limit.
    std::string& data = into.conversion.data;
    std::vector<X11PrivateConnection::Value> outside;
    const std::size_t before = data.size();
    auto piece = x_.appendProperty(window, property_, true, data, largestAnswer_, &outside);
    if (!piece) return std::nullopt;
    if (piece->tooLarge) return Piece::tooLarge;
    if (pieceHandler_) {
        std::size_t bytes = data.size() - before;
        for (const auto& value : outside) bytes += value.size;
        std::uint64_t transfer = 0;
        for (const auto& b : beside_)
            if (b.window == window) transfer = b.id;
        pieceHandler_(transfer, bytes);
    }
    if (!outside.empty()) {
        std::size_t needed = data.size();
        for (const auto& value : outside) needed += value.size;
        // Grown by four: the bytes moved at each growth add up to a third of the answer at most.
        data.reserve(std::max(needed, std::min(largestAnswer_, needed * 4)));
        into.grown = true;
        for (auto& value : outside) {
            data.append(reinterpret_cast<const char*>(value.data.get()), value.size);
            value.data.reset();
        }
    }
    if (piece->bytes == 0) return Piece::last;
    into.conversion.type = x_.atomName(piece->type);
    return Piece::added;
}

X11ClipboardReader::Conversion X11ClipboardReader::Gathered::finish() && {
    auto& data = conversion.data;
    if (data.size() < data.capacity() / 4 ||
        (data.size() < kGiveBackFrom && data.capacity() - data.size() > data.size() / 8)) {
        // Far more room than data (a bound the owner overstated), or a small answer: moved into a buffer
        // of its size, which costs little.
        data.shrink_to_fit();
    } else {
        // Otherwise the room is left in place, without its memory.
        giveBackRoom(data);
    }
    // The buffers a grown one replaced were given back to the allocator, which keeps their pages.
    if (grown) malloc_trim(0);
    return std::move(conversion);
}

void X11ClipboardReader::dropGathered(Gathered& gathered) {
    const bool held = gathered.grown || gathered.conversion.data.capacity() >= kGiveBackFrom;
    gathered = {};
    // The allocator keeps the pages of freed blocks it did not map on their own (the buffers of a transfer
    // given up, the pieces Xlib handed over) for later use: a transfer cut at the largest answer would
    // leave the process hundreds of megabytes bigger for good.
    if (held) malloc_trim(0);
}

std::size_t X11ClipboardReader::eventsQueued() const {
    if (window_ == None || x_.isLost()) return 0;
    return static_cast<std::size_t>(XEventsQueued(x_.display(), QueuedAlready));
}

std::optional<DecodedText> X11ClipboardReader::utf8FromCompoundText(const std::string& bytes) {
    if (bytes.empty()) return DecodedText{};
    if (window_ == None || x_.isLost()) return std::nullopt;
    // Xlib's own converter knows every character set compound text can designate. A positive result
    // counts the characters it could not convert, and it stops at the first: such a piece is none, and
    // the decoder tries smaller ones.
    return corvane::utf8FromCompoundText(bytes, [&](std::string_view piece) -> std::optional<std::string> {
        std::string data(piece);
        XTextProperty property{};
        property.value = reinterpret_cast<unsigned char*>(data.data());
        property.encoding = x_.atom("COMPOUND_TEXT");
        property.format = 8;
        property.nitems = data.size();
        char** list = nullptr;
        int count = 0;
        const int status = Xutf8TextPropertyToTextList(x_.display(), &property, &list, &count);
        if (list == nullptr) return std::nullopt;
        std::string text;
        // Each NUL in the data separates one more string of the list.
        for (int i = 0; i < count; ++i) {
            if (i > 0) text.push_back('\n');
            text += list[i];
        }
        XFreeStringList(list);
        if (status != Success) return std::nullopt;
        return text;
    });
}

std::vector<X11ClipboardReader::OwnerChange> X11ClipboardReader::takeOwnerChanges(bool roundTrip) {
    std::vector<OwnerChange> changes;
    if (window_ == None) return changes;
    // Late pieces for abandoned windows are among the events dropped below.
    drainAbandoned(std::chrono::milliseconds(0));
    Display* display = x_.display();
    if (roundTrip) XSync(display, False);
    // Only what is queued now: an owner sending beside has its next piece queued as soon as we take
    // one, and would keep this loop going for as long as it sends.
    for (int queued = XPending(display); queued > 0; --queued) {
        XEvent event;
        XNextEvent(display, &event);
        // A piece for a transfer beside is read by the next feed, which looks at the property itself.
        if (event.type == DestroyNotify && isBesideEvent(event)) {
            takeBesideEvent(event);
            continue;
        }
        if (!hasXFixes_ || event.type != xfixesEventBase_ + XFixesSelectionNotify) continue;
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.selection != clipboard_) continue;
        changes.push_back(
            {notify.owner, notify.subtype == XFixesSetSelectionOwnerNotify, notify.selection_timestamp});
    }
    return changes;
}

}  // namespace corvane
