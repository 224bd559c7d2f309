// Reads the CLIPBOARD selection (INCR pieces included) on a connection of its own with a deadline on
// every wait and a bound on the size, and reports the owner changes XFixes announces on that connection.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "platform/desktop/x11_private_connection.h"
#include "platform/pasteboard.h"
#include "platform/selection_text_encodings.h"

namespace corvane {

class X11ClipboardReader {
  public:
    // `largestAnswer`: the most bytes one conversion takes; an answer past it is given up.
    explicit X11ClipboardReader(std::size_t largestAnswer = kLargestClipBytes);
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    // Whether the connection is up. Without the XFixes extension reads still work but owner changes go
    // unseen. Any thread.
    bool isOpen() const { return window_ != None; }
    // The window our requests come from now. Any thread: the reading thread replaces it after every
    // read given up.
    Window window() const { return window_; }

    // The window owning CLIPBOARD now, None when nobody does.
    Window owner();

    // Why a conversion gave nothing.
    enum class Miss {
        refused,  // the owner answered that it has no such data
        timedOut,
        // Another client made a newer copy while the owner of the copy being read had not finished:
        // it fell silent, or was still sending kNewerCopyGrace after the newer copy was made.
        newerCopy,
        // The owner's window or client went away before it finished.
        ownerGone,
        // The answer passed the largest size a conversion takes.
        tooLarge,
        // The owner changed before the request reached it, or the same window claimed the clipboard
        // again before answering: the answer could be of the newer copy, so none is taken.
        ownerChanged,
        // The owner was sending in pieces when a newer copy was made: with `mayContinueBeside`, the
        // transfer is set aside at once and goes on between the reads that follow, and ends in
        // takeTransfersEnded under the id lastTransferSetAside gives.
        continuesBeside,
        // cancel() ended it: the process is quitting.
        cancelled,
    };

    // Ends the wait of a read in progress at once (Miss::cancelled), and every read, feed and drain from
    // then on: the process is quitting. Any thread.
    void cancel() { x_.interruptWaits(); }
    bool isCancelled() const { return x_.isInterrupted(); }
    // How many bytes of its answer the last conversion cancel() ended had received.
    std::size_t bytesWhenCancelled() const { return bytesWhenCancelled_; }

    // Starts one read of the copy `owner` holds (after takeOwnerChanges dropped the older changes): every
    // owner change queued from now on is weighed by the conversions of this read. `mayContinueBeside`:
    // a transfer a newer copy interrupts is set aside instead of given up.
    void beginRead(Window owner, bool mayContinueBeside = false);
    // Whether the owner changed since beginRead (only seen with XFixes).
    bool ownerChangedDuringRead() const { return changeSeen_; }
    // Whether owner changes are seen at all: with XFixes, every answer a read takes is known to come from
    // the owner the read began with.
    bool watchesOwner() const { return hasXFixes_; }

    // The targets the owner offers, protocol targets included, in its order and each once, or nothing
    // (and why, when `miss` is given). Every target named in `sought` is found wherever the owner lists
    // it; of the others only the first kMostOtherTargets are named. An owner may list any number of
    // atoms, and looking a name up is a request to the server (of up to 64 KiB): so a list's cost is
    // bounded, and linear in its length.
    std::optional<std::vector<std::string>> targets(X11Deadline deadline, Miss* miss = nullptr,
                                                    const std::vector<std::string>& sought = {});
    // Far more than any program offers for one copy (an office suite some forty).
    static constexpr std::size_t kMostOtherTargets = 128;

    struct Conversion {
        std::string type;  // the type the owner gave its answer, e.g. "UTF8_STRING" or "STRING"
        // The bytes as they came, in a string: a text read is kept in the very buffer it was read into.
        std::string data;
    };
    // The owner's data for one target, or nothing (and why, when `miss` is given). An owner alone on
    // the clipboard is waited for until `deadline`, however slow its answer or its INCR pieces come (a
    // busy machine starves a program that encodes a big picture): only a newer copy ends the wait
    // early (or its going away). `stepTimeout` bounds each step only where owner changes go unseen. Once
    // another client holds the clipboard, the read goes on only while the owner keeps sending (at
    // most kSilenceAfterNewerCopy between pieces) and never longer than kNewerCopyGrace after the newer
    // copy was made, so the newer copy is never held back behind it; a transfer in pieces that may go on
    // beside is set aside as soon as the newer copy is made. No request is made once the owner changed
    // during the read: it would reach the new owner.
    std::optional<Conversion> convert(const std::string& target, std::chrono::milliseconds stepTimeout,
                                      X11Deadline deadline, Miss* miss = nullptr);
    static constexpr std::chrono::milliseconds kSilenceAfterNewerCopy{500};
    static constexpr std::chrono::milliseconds kNewerCopyGrace{1500};

    // Transfers set aside go on while feedTransfersBeside waits, and only a piece now and then while
    // another read waits: a newer copy's read is never slowed by an owner sending beside it. At most
    // kMostTransfersBeside go on at once: setting another aside gives up the oldest (Miss::newerCopy).
    // Each ends when its owner finishes, passes the largest answer, goes away, or at the deadline of the
    // read that began it.
    static constexpr std::size_t kMostTransfersBeside = 1;
    // While another read waits, a transfer beside has one piece taken this often, no more: enough for
    // an owner that gives up a transfer nobody takes from, too little to slow the read.
    static constexpr std::chrono::milliseconds kBesideFeedDuringReads{250};
    std::uint64_t lastTransferSetAside() const { return lastSetAside_; }
    struct TransferEnded {
        std::uint64_t id = 0;
        std::optional<Conversion> conversion;  // absent when given up
        Miss miss = Miss::refused;             // why it was given up
        std::size_t bytesRead = 0;             // given up: how much of it had come
    };
    // Takes what the owners of the transfers beside have sent, waiting at most `budget` for more while
    // any goes on. Once cancel() was called, every transfer beside ends (Miss::cancelled).
    void feedTransfersBeside(std::chrono::milliseconds budget);
    // The transfers beside that ended since the last call, in the order they ended.
    std::vector<TransferEnded> takeTransfersEnded() { return std::exchange(ended_, {}); }

    // Told of every piece of data an owner sends (an answer whole, or a piece of one sent in pieces): the
    // transfer it came to (0 for the read under way, else the id lastTransferSetAside gave) and its bytes.
    // Called on the reading thread; set before the first read.
    using PieceHandler = std::function<void(std::uint64_t transfer, std::size_t bytes)>;
    void setPieceHandler(PieceHandler handler) { pieceHandler_ = std::move(handler); }

    // How many events wait unread in the connection's queue: a read leaves none of its own there.
    std::size_t eventsQueued() const;

    // Compound text (an ISO 2022 form of X's own) in UTF-8, as much of it as can be read; nothing without
    // a connection to convert it with.
    std::optional<DecodedText> utf8FromCompoundText(const std::string& bytes);

    struct OwnerChange {
        Window owner = None;    // the new owner, None when the old one went away
        bool ownerSet = false;  // a SetSelectionOwner, as opposed to the owner's window or client ending
        // The server time of the claim the change made or (the owner gone) of the claim it ended: the
        // clipboard's last change as the server knew it.
        Time claimedAt = CurrentTime;
    };
    // Every owner change queued on the connection, oldest first; other queued events are dropped (they can
    // only be leftovers of conversions that timed out). With `roundTrip` the server is asked first, so
    // every change it made before this call is included; without it nothing blocks.
    std::vector<OwnerChange> takeOwnerChanges(bool roundTrip);

    // Takes what owners still send to the windows of abandoned conversions, and lets each such window go
    // once nothing came for kAbandonedWindowQuiet. Call it now and then (each read does too): an owner
    // sending in INCR pieces waits for each to be taken, serving nobody else meanwhile. Blocks only while
    // an owner keeps sending, and then at most `budget`.
    void drainAbandoned(std::chrono::milliseconds budget = std::chrono::milliseconds(20));
    static constexpr std::chrono::seconds kAbandonedWindowQuiet{15};
    // An owner still sending this long after its read was given up is fed no more: one that never ends
    // its transfer would otherwise keep the server and us busy for good. It waits for a delete that
    // never comes, which harms no owner, and its window goes once it has been quiet.
    static constexpr std::chrono::seconds kAbandonedWindowFed{60};

  private:
    void openWindow();
    // Moves on to a new window after a conversion was abandoned, so nothing late can reach the next one.
    // The old one stays until its owner is done with it: an owner that writes to a window that is gone
    // gets an X error, and some (xclip) die of it, taking the user's copy with them.
    void replaceWindow();
    // `expectedBytes`: the owner's lower bound on the size, which the buffer is made for at once.
    std::optional<Conversion> receiveIncrementally(Atom type, std::size_t expectedBytes,
                                                   std::chrono::milliseconds stepTimeout,
                                                   X11Deadline deadline, Miss* miss);
    // Waits for an event `matches` takes while following the owner changes of this read. Gives the
    // reason when none came: `reclaimEnds` makes a new claim by the read's own owner end the wait, and
    // `newerCopyEnds` any newer copy, at once.
    std::optional<Miss> waitFollowingOwner(XEvent& out, const std::function<bool(const XEvent&)>& matches,
                                           std::chrono::milliseconds stepTimeout, X11Deadline deadline,
                                           bool reclaimEnds, bool newerCopyEnds = false);
    bool isClipboardOwnerEvent(const XEvent& event) const;
    // Takes an owner change of this read into account; gives the reason when it ends a wait (the owner
    // is gone, or an answer it has yet to give could now be the newer copy's).
    std::optional<Miss> noteOwnerChange(const XEvent& event, bool reclaimEnds);
    // Takes the owner changes the server queued for us up to now.
    void noteQueuedOwnerChanges();
    // What an INCR transfer has received so far, in the one buffer it is read into: made for the owner's
    // bound and, once a piece does not fit, grown to four times what it must hold (at most the largest
    // answer), so that the answer of an owner that gives no bound (xclip) is moved a third of its size
    // at most on the way, and never joined from pieces.
    struct Gathered {
        Conversion conversion;
        std::size_t size() const { return conversion.data.size(); }
        // Whether the buffer was grown: the smaller buffers it replaced were given back to the allocator.
        bool grown = false;
        // The whole answer, in the buffer it was read into.
        Conversion finish() &&;
    };
    // Lets go of what a transfer given up gathered, and has the allocator give the memory back to the
    // system.
    static void dropGathered(Gathered& gathered);
    // Sets the transfer on window_ aside; a new window takes the next reads.
    void setAside(Gathered partial, X11Deadline deadline);
    bool isBesideEvent(const XEvent& event) const;
    // A piece (or the owner's going) for a transfer beside.
    void takeBesideEvent(const XEvent& event);
    // Takes the piece waiting for transfer `index`, if any; true when that ended the transfer.
    bool takePieceBeside(std::size_t index);
    enum class Piece { added, last, tooLarge };
    // Takes the INCR piece waiting on `window` into `into`, if any: an empty one ends the transfer, one
    // past the largest answer ends it too (and nothing of it is kept).
    std::optional<Piece> takePiece(Window window, Gathered& into);
    void endBeside(std::size_t index, std::optional<Conversion> conversion, Miss miss);
    // Transfers beside past their read's deadline are given up.
    void expireBeside();
    // Takes the piece each transfer beside has waiting, if any.
    void takeOnePieceBeside();

    X11PrivateConnection x_;
    // Written by the reading thread only; atomic, since others ask which window reads.
    std::atomic<Window> window_{None};
    bool hasXFixes_ = false;
    int xfixesEventBase_ = 0;
    Atom clipboard_ = None;
    Atom property_ = None;
    Atom incr_ = None;
    struct AbandonedWindow {
        Window window = None;
        std::chrono::steady_clock::time_point lastHeard;
        std::chrono::steady_clock::time_point abandonedAt;
    };
    std::vector<AbandonedWindow> abandoned_;
    Window readOwner_ = None;     // the owner whose copy is being read
    Window currentOwner_ = None;  // the owner since beginRead, as the changes seen tell
    bool changeSeen_ = false;     // the owner changed since beginRead
    std::chrono::steady_clock::time_point changeSeenAt_;  // when changeSeen_ became true
    std::size_t largestAnswer_;
    bool mayContinueBeside_ = false;
    struct TransferBeside {
        std::uint64_t id = 0;
        Window window = None;  // ours, which the pieces come to
        Window owner = None;   // whose going ends the transfer
        Gathered data;
        X11Deadline deadline;
    };
    std::vector<TransferBeside> beside_;
    std::vector<TransferEnded> ended_;
    std::uint64_t lastSetAside_ = 0;
    std::chrono::steady_clock::time_point lastBesideFeed_;
    std::size_t bytesWhenCancelled_ = 0;
    PieceHandler pieceHandler_;
};

}  // namespace corvane
