#include "platform/desktop/x11_pasteboard.h"

#include "platform/desktop/x11_change_watcher.h"

#include <algorithm>
#include <string_view>

#include "base/log.h"
#include "base/text.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/qt_image_formats.h"
#include "platform/desktop/x11_clipboard_reader.h"
#include "platform/desktop/x11_selection_owner.h"
#include "platform/selection_text_encodings.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// A wait for the owner may take all the time the read has left: a program that encodes a large
// picture only when asked takes a while to answer, and no single step needs a shorter bound.
std::chrono::milliseconds untilDeadline(Clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
}

// How often a read of our own data still being made looks whether the quit has ended it.
constexpr auto kOwnDataLook = std::chrono::milliseconds(50);

// STRING is Latin-1 by definition, though many owners put UTF-8 into it; only the former is converted.
std::string utf8FromStringTarget(std::string bytes) {
    if (isValidUtf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

// Password managers write "secret", some with a line break or in capitals.
bool isSecretHint(std::string_view data) {
    return lowercased(trimmed(data)) == "secret";
}

// What was read, shared as it is: a text's bytes stay in the string they were read into.
SharedBytes readBytes(std::string data) {
    return SharedBytes(SharedText(std::move(data)));
}

bool offers(const std::vector<std::string>& targets, const char* target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

bool isMarkedSecret(const std::vector<std::pair<std::string, SharedBytes>>& pairs) {
    for (const auto& [type, data] : pairs) {
        if (type == PasteboardType::Concealed) return true;
        if (type == SelectionTarget::KdePasswordHint && isSecretHint(stringViewOfBytes(data.bytes())))
            return true;
    }
    return false;
}

// The data of `type` in a fulfilled item: given, or made from its promise; nothing when it did not come.
std::optional<SharedBytes> dataOfFulfilled(const PendingPasteboardItem& pending, const std::string& type) {
    auto item = pending.item();
    if (!item) return std::nullopt;
    if (const SharedBytes* data = item->dataForType(type)) return *data;
    for (const auto& promise : item->promisedByType) {
        if (promise.type != type || !promise.make) continue;
        auto made = promise.make();
        if (!made) return std::nullopt;
        return SharedBytes(std::move(*made));
    }
    return std::nullopt;
}

// The targets that serve `pairs` and `promised`, or, with `pending`, the types of an item still being
// made, each answered from that item once it is fulfilled.
std::vector<X11SelectionOwner::Target> targetsToServe(
    const std::vector<std::pair<std::string, SharedBytes>>& pairs,
    const std::vector<PromisedPasteboardData>& promised,
    const std::shared_ptr<PendingPasteboardItem>& pending = nullptr) {
    std::vector<X11SelectionOwner::Target> targets;
    auto add = [&](const std::string& name, const std::string& replyType, std::optional<SharedBytes> data,
                   std::function<std::optional<SharedBytes>()> promise = nullptr,
                   std::shared_ptr<PendingPasteboardItem> awaits = nullptr) {
        bool present =
            std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.name == name; });
        if (!present)
            targets.push_back({name, replyType, std::move(data), std::move(promise), std::move(awaits)});
    };
    if (pending) {
        for (const auto& type : pending->types()) {
            auto fromItem = [pending, type] { return dataOfFulfilled(*pending, type); };
            if (type == PasteboardType::String) {
                for (const auto& alias : plainTextSelectionTargets())
                    add(alias, alias == SelectionTarget::Text ? SelectionTarget::Utf8String : "",
                        std::nullopt, fromItem, pending);
                continue;
            }
            std::string target = selectionTargetForPasteboardType(type);
            if (!target.empty() && !isSelectionProtocolTarget(target))
                add(target, "", std::nullopt, fromItem, pending);
        }
        return targets;
    }
    for (const auto& [type, data] : pairs) {
        if (type == PasteboardType::String) {
            // TEXT lets the owner pick the encoding; ours is always UTF-8.
            for (const auto& alias : plainTextSelectionTargets())
                add(alias, alias == SelectionTarget::Text ? SelectionTarget::Utf8String : "", data);
            continue;
        }
        std::string target = selectionTargetForPasteboardType(type);
        if (!target.empty() && !isSelectionProtocolTarget(target)) add(target, "", data);
    }
    for (const auto& promise : promised) {
        std::string target = selectionTargetForPasteboardType(promise.type);
        if (target.empty() || isSelectionProtocolTarget(target) || !promise.make) continue;
        add(target, "", std::nullopt, [make = promise.make]() -> std::optional<SharedBytes> {
            auto made = make();
            if (!made) return std::nullopt;
            return SharedBytes(std::move(*made));
        });
    }
    return targets;
}

// Text that came with bytes that could not be read: what could be read of it, and a line in the log.
std::string keptWithUnreadableBytes(const std::string& target, DecodedText decoded) {
    if (decoded.hadUnreadableBytes)
        logError(logAreas::pasteboard,
                 "the clipboard owner's " + target +
                     " text held bytes that could not be read as text; the rest of it was kept");
    return std::move(decoded.text);
}

// The text read for `target`, in UTF-8; nothing when its encoding cannot be decoded.
std::optional<std::string> textOfAnswer(X11ClipboardReader& reader, const std::string& target,
                                        X11ClipboardReader::Conversion answer) {
    if (isCompoundTextType(answer.type)) {
        auto decoded = reader.utf8FromCompoundText(answer.data);
        if (!decoded) return std::nullopt;
        return keptWithUnreadableBytes(target, std::move(*decoded));
    }
    if (isUtf16TextType(answer.type)) return keptWithUnreadableBytes(target, utf8FromUtf16(answer.data));
    if (target == SelectionTarget::String || answer.type == SelectionTarget::String)
        return utf8FromStringTarget(std::move(answer.data));
    return std::move(answer.data);
}

// `target`: the one the last conversion asked for.
std::optional<std::string> readFirst(X11ClipboardReader& reader, const std::vector<std::string>& targets,
                                     std::chrono::milliseconds stall, Clock::time_point transferDeadline,
                                     X11ClipboardReader::Miss& miss, std::string& target) {
    // A target the owner refuses (or answers with data of another type) passes the turn to the next;
    // one it does not answer in time ends the read, since the owner can no longer be trusted to answer
    // the others either.
    for (const auto& each : targets) {
        target = each;
        // Every answer or INCR piece of the owner restarts the stall limit.
        auto answer = reader.convert(target, stall, transferDeadline, &miss);
        if (!answer && miss != X11ClipboardReader::Miss::refused) return std::nullopt;
        if (!answer || !answerFitsTarget(target, answer->type)) {
            miss = X11ClipboardReader::Miss::refused;
            continue;
        }
        if (auto text = textOfAnswer(reader, target, std::move(*answer))) return text;
        logError(logAreas::pasteboard, "the clipboard owner's " + target + " text could not be decoded");
        miss = X11ClipboardReader::Miss::refused;
    }
    return std::nullopt;
}

// Why the data of a type did not come, as a snapshot tells it.
PasteboardSnapshot::Shortfall shortfallOf(X11ClipboardReader::Miss miss) {
    using Miss = X11ClipboardReader::Miss;
    using Shortfall = PasteboardSnapshot::Shortfall;
    return miss == Miss::newerCopy   ? Shortfall::newerCopy
           : miss == Miss::ownerGone ? Shortfall::ownerGone
           : miss == Miss::tooLarge  ? Shortfall::tooLarge
                                     : Shortfall::timedOut;
}

// The items merged into one: a later item adds only the types not present yet.
std::vector<std::pair<std::string, SharedBytes>> pairsOf(const std::vector<PasteboardItem>& items) {
    std::vector<std::pair<std::string, SharedBytes>> pairs;
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) {
            // Captured by an init-capture: clang before version 16 cannot capture a structured binding.
            bool present = std::any_of(pairs.begin(), pairs.end(),
                                       [&type = type](const auto& p) { return p.first == type; });
            if (!present) pairs.emplace_back(type, data);
        }
    }
    return pairs;
}

// The plain text of a read of it.
std::optional<std::string> plainTextOf(const std::optional<PasteboardSnapshot>& snap) {
    if (!snap || snap->items.empty()) return std::nullopt;
    if (const SharedBytes* text = snap->items.front().dataForType(PasteboardType::String))
        return stringFromBytes(*text);
    return std::nullopt;
}

}  // namespace

X11Pasteboard::X11Pasteboard() : X11Pasteboard(Timeouts{}) {}

X11Pasteboard::X11Pasteboard(Timeouts timeouts)
    : timeouts_(timeouts),
      changes_(std::make_unique<X11ClipboardReader>()),
      reader_(std::make_unique<X11ClipboardReader>()),
      owner_(std::make_unique<X11SelectionOwner>()) {
    // On the reading thread, which holds readMutex_: the transfers beside are known there.
    reader_->setPieceHandler([this](std::uint64_t transfer, std::size_t bytes) {
        std::int64_t change = readingChange_.load();
        if (transfer != 0) {
            const auto it = std::find_if(readsBeside_.begin(), readsBeside_.end(),
                                         [&](const ReadBeside& r) { return r.transfer == transfer; });
            if (it == readsBeside_.end()) return;
            change = it->snap.changeCount;
        }
        std::lock_guard lock(progressMutex_);
        received_[change] += bytes;
    });
}

std::optional<std::uint64_t> X11Pasteboard::bytesReceivedOfChange(std::int64_t changeCount) {
    std::lock_guard lock(progressMutex_);
    const auto it = received_.find(changeCount);
    if (it == received_.end()) return std::nullopt;
    return it->second;
}

X11Pasteboard::X11Pasteboard(MainLoop& loop) : X11Pasteboard(loop, Timeouts{}) {}

X11Pasteboard::X11Pasteboard(MainLoop& loop, Timeouts timeouts) : X11Pasteboard(timeouts) {
    loop_ = &loop;
    looks_ = std::make_unique<X11ContentLooks>(
        [this](const X11ContentLooks::Mark& mark) { return lookForCopyWithoutClaim(mark); },
        [this] { readBaseline(); });
}

X11Pasteboard::~X11Pasteboard() {
    // Both threads are done before the handlers go; the watcher first, as it starts looks. A look's read
    // is not waited for.
    watcher_.reset();
    if (looks_) {
        reader_->cancel();
        looks_->stop();
    }
}

bool X11Pasteboard::setChangeAnnouncementHandler(std::function<void()> handler) {
    announcementHandler_ = std::move(handler);
    if (!announcementHandler_) {
        watcher_.reset();
        if (looks_) looks_->stop();
        return false;
    }
    if (!loop_) return false;
    if (watcher_) return watcher_->isRunning();
    looks_->start();
    // The watcher is done before this pasteboard goes, so `this` is alive on its thread.
    watcher_ = std::make_unique<X11ChangeWatcher>(
        [this] {
            ownerNotices_.fetch_add(1);
            announceChange();
        },
        [this] {
            // The watcher takes the server's events in order: a claim the input made comes after it.
            const std::uint64_t notices = ownerNotices_.load();
            looks_->copyInputCame({settledChangeCount(), notices});
        });
    // Without XFixes (or a connection) the watcher cannot run: the caller polls.
    return watcher_->isRunning();
}

void X11Pasteboard::announceChange() {
    {
        std::lock_guard lock(immediateMutex_);
        if (immediateHandler_) immediateHandler_();
    }
    // The other threads only post; the handler itself is read and run on the main loop, and not at all
    // once this pasteboard is gone.
    loop_->post([this, alive = std::weak_ptr<const int>(alive_)] {
        if (alive.expired() || !announcementHandler_) return;
        announcementHandler_();
    });
}

X11Pasteboard::ReadDeadlines X11Pasteboard::lookDeadlines() const {
    const auto start = Clock::now();
    return {start + timeouts_.look.types, timeouts_.look.stall, start + timeouts_.look.transfer, false};
}

namespace {

// Why a look's read gave nothing to compare, in words for the log; nothing when there is nothing to tell:
// the quit ended it, or a newer copy or the owner's leaving is a change counted and read of its own.
std::optional<std::string> whyLookFailed(const std::optional<PasteboardSnapshot>& snap,
                                         SnapshotFailure failure, std::chrono::milliseconds types) {
    const auto seconds = [](std::chrono::milliseconds span) {
        return std::to_string((span.count() + 999) / 1000) + " s";
    };
    if (!snap) {
        if (failure == SnapshotFailure::readerBusy)
            return "another read of the clipboard went on for " + seconds(types);
        if (failure == SnapshotFailure::typesNotListed)
            return "its owner did not say what it offers within " + seconds(types);
        return std::nullopt;
    }
    if (snap->lateType.empty()) return std::nullopt;
    using Shortfall = PasteboardSnapshot::Shortfall;
    const std::string late = selectionTargetForPasteboardType(snap->lateType);
    if (snap->shortfall == Shortfall::tooLarge) return "its " + late + " is larger than the largest clip";
    if (snap->shortfall == Shortfall::timedOut) return "its owner was too slow to send its " + late;
    return std::nullopt;
}

}  // namespace

void X11Pasteboard::readBaseline() {
    SnapshotFailure failure = SnapshotFailure::typesNotListed;
    // Kept as the first read of the change there is (a read of our own content keeps nothing).
    auto snap = read(lookDeadlines(), Reading::snapshot, failure);
    if (auto why = whyLookFailed(snap, failure, timeouts_.look.types))
        logError(logAreas::pasteboard,
                 "the clipboard's content at the start could not be read (" + *why +
                     "); a copy its owner takes without claiming the clipboard may be missed");
}

bool X11Pasteboard::lookForCopyWithoutClaim(const X11ContentLooks::Mark& mark) {
    // The application claimed the selection for the input's copy, or another did meanwhile: that change
    // is read by its own readers.
    const auto claimedSinceInput = [&] {
        return ownerNotices_.load() != mark.ownerNotices || changeCount_ != mark.changeCount;
    };
    Window owner = None;
    {
        std::lock_guard lock(mutex_);
        absorbOwnerChanges(true);
        if (claimedSinceInput()) return true;
        owner = changes_->owner();
        // Our own content changes only by our writes, each counted already.
        if (owner == None || owner == owner_->window()) return false;
        // A read waiting for the reader takes the look's read of this change from memory once it has the
        // reader: this look lets it, and the next one compares.
        if (readsWaiting_.load() > 0 && looked_.lookedRead(changeCount_) != nullptr) return false;
    }
    SnapshotFailure failure = SnapshotFailure::typesNotListed;
    auto snap = read(lookDeadlines(), Reading::snapshot, failure, mark.changeCount, true);
    if (auto why = whyLookFailed(snap, failure, timeouts_.look.types)) {
        logError(logAreas::pasteboard,
                 "a copy the clipboard's owner may have taken without claiming the clipboard could "
                 "not be read (" +
                     *why + "); if there was one, it is not captured");
        return true;
    }
    if (!snap || snap->ownerChanged || snap->continuesBeside || !snap->lateType.empty()) return true;
    // Compared by digest, made before taking the lock: it reads every byte.
    auto digest = LookedContent::digestOf(*snap);
    {
        std::lock_guard lock(mutex_);
        absorbOwnerChanges(true);
        if (claimedSinceInput() || changes_->owner() != owner) return true;
        if (!looked_.isNewCopy(*snap, owner, digest)) return false;
        snap->changeCount = ++changeCount_;
        looked_.newCopyCounted(std::move(*snap), owner, std::move(digest));
    }
    announceChange();
    return true;
}

bool X11Pasteboard::setImmediateChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(immediateMutex_);
    immediateHandler_ = std::move(handler);
    return immediateHandler_ && watcher_ && watcher_->isRunning();
}

bool X11Pasteboard::isConnected() const {
    return changes_->isOpen() && reader_->isOpen() && owner_->isRunning();
}

std::int64_t X11Pasteboard::changeCount() {
    // An owner still sending to a read given up is served between reads too (a read in progress does
    // it itself).
    if (std::unique_lock readLock(readMutex_, std::try_to_lock); readLock.owns_lock())
        reader_->drainAbandoned();
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(false);
    return changeCount_;
}

std::int64_t X11Pasteboard::settledChangeCount() {
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(true);
    return changeCount_;
}

void X11Pasteboard::absorbOwnerChanges(bool roundTrip) {
    bool keptCopyLeft = false;
    Time keptCopyClaimedAt = CurrentTime;
    for (const auto& change : changes_->takeOwnerChanges(roundTrip)) {
        bool ours = change.ownerSet && change.owner == owner_->window();
        // Our write already counted itself; changes the server made just before it are superseded.
        if (pendingOwnClaims_ > 0) {
            if (ours) --pendingOwnClaims_;
            continue;
        }
        if (ours) continue;
        // The application whose copy is kept quit (its window or connection is gone): served by us
        // from now on, the clipboard holds the same change.
        if (!change.ownerSet && keptCopy_ && keptCopy_->changeCount == changeCount_) {
            keptCopyLeft = true;
            keptCopyClaimedAt = change.claimedAt;
            continue;
        }
        keptCopyLeft = false;
        ++changeCount_;
    }
    if (keptCopyLeft && !takeOverKeptCopy(keptCopyClaimedAt)) ++changeCount_;
}

bool X11Pasteboard::takeOverKeptCopy(unsigned long claimedAt) {
    KeptCopy kept = std::move(*keptCopy_);
    keptCopy_.reset();
    if (!owner_->isRunning()) return false;
    // Claimed at the time of the claim that ended, not now: a client may have claimed the clipboard since
    // the owner left (its notice not taken yet), and that newer copy must stay, so the server ignores
    // this claim then.
    const std::optional<Time> unclaimedSince =
        claimedAt != CurrentTime ? std::optional<Time>(claimedAt) : std::nullopt;
    if (auto claimed = owner_->own(targetsToServe(kept.pairs, {}), unclaimedSince); !claimed) {
        const Window now = changes_->owner();
        if (now != None && now != owner_->window()) {
            logDebug(logAreas::pasteboard,
                     "the copy of an application that quit is not kept: a newer copy was made");
            return false;
        }
        logError(logAreas::pasteboard,
                 "the copy of an application that quit is not kept on the clipboard: " + claimed.whyNot());
        return false;
    }
    // The claim's own notice is ours and so never counted.
    ownPairs_ = std::move(kept.pairs);
    ownPending_.reset();
    return true;
}

void X11Pasteboard::keepCopyWhenOwnerLeaves(std::int64_t changeCount, std::vector<PasteboardItem> items) {
    std::lock_guard lock(mutex_);
    if (changeCount != changeCount_) return;
    Pairs pairs = pairsOf(items);
    if (pairs.empty()) return;
    keptCopy_ = KeptCopy{changeCount, std::move(pairs)};
    // An owner that left already is taken over now.
    absorbOwnerChanges(false);
}

PasteboardWriteResult X11Pasteboard::publish(Pairs pairs, const std::vector<PromisedPasteboardData>& promised,
                                             std::shared_ptr<PendingPasteboardItem> pending) {
    if (!isConnected()) return PasteboardWriteResult::refused("there is no connection to the X server");
    // Our own content is served anyway; once another copy replaces it, that copy is kept in turn.
    keptCopy_.reset();
    auto targets = targetsToServe(pairs, promised, pending);
    // Count every change made before ours first, so that none of them is counted after our write.
    absorbOwnerChanges(true);
    if (auto claimed = owner_->own(std::move(targets)); !claimed) return claimed;
    ownPairs_ = std::move(pairs);
    ownPending_ = std::move(pending);
    const std::int64_t written = ++changeCount_;
    // The owner's thread has had the server confirm the claim, so after one more round trip the
    // notification of it is queued here; taking it now means it can never be counted again later. A
    // program that took the clipboard back at once is counted after it, as a change of its own, which
    // is why the write reports its own count rather than the count it leaves.
    pendingOwnClaims_ = 1;
    absorbOwnerChanges(true);
    pendingOwnClaims_ = 0;
    return PasteboardWriteResult::written(written);
}

X11Pasteboard::ReadDeadlines X11Pasteboard::ReadDeadlines::within(Deadline deadline) {
    return {deadline, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()), deadline, false};
}

std::optional<PasteboardSnapshot> X11Pasteboard::read(ReadDeadlines deadlines, Reading reading,
                                                      SnapshotFailure& failure,
                                                      std::optional<std::int64_t> onlyChange, bool fresh) {
    failure = SnapshotFailure::readsEnded;
    if (reader_->isCancelled()) return std::nullopt;
    if (!fresh) {
        // A look read this change whole already: its read answers without waiting for the reader, which a
        // later look may hold for as long as the owner takes.
        std::lock_guard lock(mutex_);
        if (looked_.lookedRead(changeCount_) != nullptr) {
            absorbOwnerChanges(true);
            if (onlyChange && *onlyChange != changeCount_) return std::nullopt;
            if (auto answer = answerFromLook(reading)) return answer;
        }
        // Counted as waiting under the lock it looked under: a look that stores its read after this check
        // then sees it waiting and gives way. Counted later, a look could store its read and take the
        // reader again in between, and this read would wait out that look's whole read of the owner.
        ++readsWaiting_;
    }
    std::unique_lock readLock(readMutex_, std::defer_lock);
    readLock.try_lock_until(deadlines.types);
    if (!fresh) --readsWaiting_;
    if (!readLock.owns_lock()) {
        failure = reader_->isCancelled() ? SnapshotFailure::readsEnded : SnapshotFailure::readerBusy;
        return std::nullopt;
    }
    // Notifications and leftovers of earlier reads queued on the reading connection say nothing now;
    // a change the server makes from here on is one the read sees.
    reader_->takeOwnerChanges(true);
    PasteboardSnapshot snap;
    Window ownerWindow = None;
    std::shared_ptr<PendingPasteboardItem> ownPending;
    {
        std::lock_guard lock(mutex_);
        // With a round trip, every change the server made before this read is in the count it carries.
        absorbOwnerChanges(true);
        snap.changeCount = changeCount_;
        if (onlyChange && *onlyChange != changeCount_) return std::nullopt;
        if (!reader_->isOpen()) return snap;
        // A look read this change whole already (it may have while this read waited): the owner is not
        // asked twice.
        if (!fresh)
            if (auto answer = answerFromLook(reading)) return answer;
        ownerWindow = changes_->owner();
        if (ownerWindow != None && ownerWindow == owner_->window()) {
            // Our own content answers from memory, by the same rules; data still being made is waited for.
            if (!ownPending_ || ownPending_->isFulfilled()) return ownContent(std::move(snap), reading);
            ownPending = ownPending_;
        }
    }
    if (ownPending) {
        // Nothing is asked of another client: other reads go on meanwhile. A quit ends the wait as it
        // ends a read of another client's copy.
        readLock.unlock();
        bool came = false;
        while (!came && Clock::now() < deadlines.transfer && !reader_->isCancelled())
            came = ownPending->waitUntil(std::min(deadlines.transfer, Clock::now() + kOwnDataLook));
        if (!came && reader_->isCancelled()) return std::nullopt;
        std::lock_guard lock(mutex_);
        absorbOwnerChanges(true);
        if (changeCount_ != snap.changeCount) {
            snap.ownerChanged = true;
            return snap;
        }
        if (came) return ownContent(std::move(snap), reading);
        if (!ownPending->types().empty()) snap.lateType = ownPending->types().front();
        return snap;
    }
    if (ownerWindow == None) return snap;
    reader_->beginRead(ownerWindow, deadlines.mayContinueBeside && reading == Reading::snapshot);
    readingChange_ = snap.changeCount;
    {
        // Begun: the change is known to be read from now on, with nothing of it come yet.
        std::lock_guard lock(progressMutex_);
        received_.try_emplace(snap.changeCount, 0);
        while (received_.size() > kChangesReceivedKept) received_.erase(received_.begin());
    }
    auto result = readOtherOwner(deadlines, reading, snap.changeCount, failure);
    reader_->takeOwnerChanges(false);
    if (!result) return std::nullopt;
    // Following the owner, the reader took only answers of the copy the read began with, however
    // soon the next copy came; without XFixes a change during the read leaves nothing to trust.
    if (!reader_->watchesOwner() && !unchangedSince(ownerWindow, snap.changeCount)) {
        // What was read may mix two owners' data: keep none of it, and let the caller read again.
        PasteboardSnapshot changed;
        changed.changeCount = snap.changeCount;
        changed.ownerChanged = true;
        return changed;
    }
    const bool complete = reading != Reading::secrecy && !result->ownerChanged && !result->continuesBeside &&
                          result->lateType.empty();
    if (complete) {
        // Still under the reader: a read waiting for it finds a look's first read of the change in memory.
        // The digest kept of a first read reads every byte: it is made outside the lock, and readWhole asks
        // again under it whether the read is still the change's first.
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            first = looked_.wantsFirstRead(result->changeCount);
        }
        if (first) {
            auto digest = LookedContent::digestOf(*result);
            std::lock_guard lock(mutex_);
            looked_.readWhole(*result, ownerWindow, reading == Reading::plainText, fresh, std::move(digest));
        }
    }
    return result;
}

PasteboardSnapshot X11Pasteboard::ownContent(PasteboardSnapshot snap, Reading reading) const {
    Pairs pairs = ownPairs_;
    if (ownPending_) {
        auto item = ownPending_->item();
        pairs = item ? item->payloadByType : Pairs{};
    }
    snap.concealed = isMarkedSecret(pairs);
    bool withContent = reading == Reading::content || reading == Reading::plainText ||
                       (reading == Reading::snapshot && !snap.concealed);
    if (withContent && !pairs.empty()) snap.items.push_back(PasteboardItem{std::move(pairs)});
    return snap;
}

std::optional<PasteboardSnapshot> X11Pasteboard::answerFromLook(Reading reading) {
    const PasteboardSnapshot* looked = looked_.lookedRead(changeCount_);
    if (looked == nullptr) return std::nullopt;
    if (reading == Reading::secrecy) {
        PasteboardSnapshot snap;
        snap.changeCount = changeCount_;
        snap.concealed = looked->concealed;
        return snap;
    }
    // A secret copy's data was never read: a read of its content asks the owner.
    if (reading == Reading::snapshot || !looked->concealed) return *looked;
    return std::nullopt;
}

std::optional<PasteboardSnapshot> X11Pasteboard::readOtherOwner(const ReadDeadlines& deadlines,
                                                                Reading reading, std::int64_t changeCount,
                                                                SnapshotFailure& failure) {
    PasteboardSnapshot snap;
    snap.changeCount = changeCount;
    // One list of targets decides both whether the copy is secret and what is read.
    const Deadline deadline = deadlines.types;
    using Miss = X11ClipboardReader::Miss;
    Miss miss = Miss::refused;
    // The owner changed (or went away) before it said what it offers: nothing of its copy is known.
    const auto changedUnderTheRead = [](Miss miss) {
        return miss == Miss::ownerChanged || miss == Miss::newerCopy || miss == Miss::ownerGone;
    };
    static const std::vector<std::string> sought = soughtSelectionTargets(decodableImageMimeTypes());
    auto targets = reader_->targets(deadline, &miss, sought);
    if (!targets && changedUnderTheRead(miss)) {
        snap.ownerChanged = true;
        return snap;
    }
    if (!targets) {
        failure = miss == Miss::cancelled ? SnapshotFailure::readsEnded : SnapshotFailure::typesNotListed;
        return std::nullopt;
    }
    // A read the quit ends gives nothing, neither content nor a reason to log.
    const auto ended = [&] {
        failure = SnapshotFailure::readsEnded;
        return std::nullopt;
    };
    std::optional<std::string> hint;
    if (offers(*targets, SelectionTarget::Concealed)) {
        snap.concealed = true;
    } else if (offers(*targets, SelectionTarget::KdePasswordHint)) {
        if (auto answer = reader_->convert(SelectionTarget::KdePasswordHint, untilDeadline(deadline),
                                           deadline, &miss)) {
            if (answerFitsTarget(SelectionTarget::KdePasswordHint, answer->type))
                hint = std::move(answer->data);
        } else if (changedUnderTheRead(miss)) {
            snap.ownerChanged = true;
            return snap;
        } else if (miss == Miss::cancelled) {
            return ended();
        } else if (miss == Miss::timedOut) {
            return std::nullopt;
        }
        // A hint the owner offers but will not give cannot clear the copy.
        snap.concealed = !hint || isSecretHint(*hint);
    }
    if (reading == Reading::secrecy || (reading == Reading::snapshot && snap.concealed)) return snap;

    PasteboardItem item;
    for (const auto& step : selectionReadPlan(targetsWithOneImage(*targets, decodableImageMimeTypes()))) {
        if (reading == Reading::plainText && step.pasteboardType != PasteboardType::String) continue;
        if (step.pasteboardType == SelectionTarget::KdePasswordHint && hint) {
            item.payloadByType.emplace_back(step.pasteboardType, readBytes(*hint));
            continue;
        }
        Miss stepMiss = Miss::refused;
        std::string target;
        if (auto data =
                readFirst(*reader_, step.targets, deadlines.stall, deadlines.transfer, stepMiss, target)) {
            item.payloadByType.emplace_back(step.pasteboardType, readBytes(std::move(*data)));
        } else if (stepMiss == Miss::cancelled) {
            // The owner was sending it: the quit names what it leaves out, and how much of it had come.
            if (reading != Reading::snapshot) return ended();
            snap.items.clear();
            snap.lateType = step.pasteboardType;
            snap.shortfall = PasteboardSnapshot::Shortfall::quitEnded;
            snap.bytesRead = reader_->bytesWhenCancelled();
            return snap;
        } else if (stepMiss == Miss::continuesBeside) {
            // The types after it cannot be asked for any more: the newer copy's owner would answer.
            if (!item.payloadByType.empty()) snap.items.push_back(std::move(item));
            readsBeside_.push_back(
                {reader_->lastTransferSetAside(), std::move(target), step.pasteboardType, std::move(snap)});
            PasteboardSnapshot goingOn;
            goingOn.changeCount = changeCount;
            goingOn.continuesBeside = true;
            return goingOn;
        } else if (stepMiss == Miss::ownerChanged ||
                   (stepMiss == Miss::ownerGone && !item.payloadByType.empty())) {
            // The types read so far are the copy's own; the rest cannot be asked for any more. With none
            // read, nothing of this copy is left to keep.
            if (item.payloadByType.empty()) snap.ownerChanged = true;
            break;
        } else if (stepMiss != Miss::refused) {
            // An owner too slow for the deadline gives nothing: a read with some types missing is never
            // handed out as the content.
            snap.lateType = step.pasteboardType;
            snap.shortfall = shortfallOf(stepMiss);
            return snap;
        }
    }
    if (!item.payloadByType.empty()) snap.items.push_back(std::move(item));
    return snap;
}

std::vector<PasteboardSnapshot> X11Pasteboard::readsEndedBeside(std::chrono::milliseconds budget,
                                                                bool& goingOn) {
    std::unique_lock readLock(readMutex_, budget);
    if (!readLock.owns_lock()) {
        // Another read is going on, and takes a piece now and then meanwhile.
        goingOn = true;
        return {};
    }
    reader_->feedTransfersBeside(budget);
    std::vector<PasteboardSnapshot> ended;
    for (auto& transfer : reader_->takeTransfersEnded()) {
        const auto it = std::find_if(readsBeside_.begin(), readsBeside_.end(),
                                     [&](const ReadBeside& r) { return r.transfer == transfer.id; });
        if (it == readsBeside_.end()) continue;
        ReadBeside read = std::move(*it);
        readsBeside_.erase(it);
        PasteboardSnapshot& snap = read.snap;
        if (transfer.conversion) {
            // An answer of another type than the target names is none, as in any read.
            if (answerFitsTarget(read.target, transfer.conversion->type)) {
                if (auto text = textOfAnswer(*reader_, read.target, std::move(*transfer.conversion))) {
                    if (snap.items.empty()) snap.items.emplace_back();
                    snap.items.front().payloadByType.emplace_back(read.pasteboardType,
                                                                  readBytes(std::move(*text)));
                } else {
                    logError(logAreas::pasteboard,
                             "the clipboard owner's " + read.target + " text could not be decoded");
                }
            }
        } else {
            snap.items.clear();
            snap.lateType = read.pasteboardType;
            snap.shortfall = transfer.miss == X11ClipboardReader::Miss::cancelled
                                 ? PasteboardSnapshot::Shortfall::quitEnded
                                 : shortfallOf(transfer.miss);
            snap.bytesRead = transfer.bytesRead;
        }
        ended.push_back(std::move(snap));
    }
    goingOn = !readsBeside_.empty();
    return ended;
}

bool X11Pasteboard::unchangedSince(unsigned long ownerWindow, std::int64_t changeCount) {
    std::lock_guard lock(mutex_);
    // XFixes announces every claim, also a new one by the same window, so the count covers the owner's
    // timestamp too; the window is compared for servers without that extension.
    absorbOwnerChanges(true);
    return changeCount_ == changeCount && changes_->owner() == ownerWindow;
}

std::optional<PasteboardSnapshot> X11Pasteboard::snapshot(SnapshotDeadlines deadlines,
                                                          SnapshotFailure* failure) {
    const auto start = Clock::now();
    SnapshotFailure why = SnapshotFailure::typesNotListed;
    auto snap = read(
        {start + deadlines.types, deadlines.stall, start + deadlines.transfer, deadlines.mayContinueBeside},
        Reading::snapshot, why);
    if (!snap && failure != nullptr) *failure = why;
    return snap;
}

void X11Pasteboard::endReads() {
    // Only the wait is interrupted here; the reading thread sees it and lets go of the connection.
    reader_->cancel();
}

std::optional<PasteboardSnapshot> X11Pasteboard::contentSnapshot(std::chrono::milliseconds deadline) {
    return read(ReadDeadlines::within(Clock::now() + deadline), Reading::content);
}

std::vector<PasteboardItem> X11Pasteboard::items() {
    auto snap = read(ReadDeadlines::within(Clock::now() + timeouts_.perRead), Reading::content);
    return snap ? std::move(snap->items) : std::vector<PasteboardItem>{};
}

std::optional<std::string> X11Pasteboard::string() {
    return plainTextOf(read(ReadDeadlines::within(Clock::now() + timeouts_.perRead), Reading::plainText));
}

std::optional<std::string> X11Pasteboard::stringOfChange(std::int64_t changeCount) {
    SnapshotFailure failure = SnapshotFailure::typesNotListed;
    return plainTextOf(read(ReadDeadlines::within(Clock::now() + timeouts_.perRead), Reading::plainText,
                            failure, changeCount));
}

bool X11Pasteboard::isConcealed() {
    auto snap = read(ReadDeadlines::within(Clock::now() + timeouts_.perRead), Reading::secrecy);
    // Unknown counts as secret: the content changed under the read, so nothing cleared it.
    return !snap || snap->concealed || snap->ownerChanged;
}

std::int64_t X11Pasteboard::clearContents() {
    std::lock_guard lock(mutex_);
    // No caller learns of a refusal here, so it is told in the log.
    if (auto cleared = publish({}); !cleared)
        logError(logAreas::pasteboard, "the clipboard is not cleared: " + cleared.whyNot());
    return changeCount_;
}

PasteboardWriteResult X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    std::vector<PromisedPasteboardData> promised;
    for (const auto& item : items)
        for (const auto& promise : item.promisedByType) promised.push_back(promise);
    std::lock_guard lock(mutex_);
    return publish(pairsOf(items), promised);
}

PasteboardWriteResult X11Pasteboard::writePendingItem(std::shared_ptr<PendingPasteboardItem> item) {
    if (!item) return PasteboardWriteResult::refused("there is no item to write");
    std::lock_guard lock(mutex_);
    return publish({}, {}, std::move(item));
}

PasteboardWriteResult X11Pasteboard::writeString(const SharedText& text) {
    std::lock_guard lock(mutex_);
    return publish({{PasteboardType::String, SharedBytes(text)}});
}

std::optional<std::uint64_t> X11Pasteboard::servedDataRequestCount() {
    if (!owner_->isRunning()) return std::nullopt;
    if (reader_->isOpen()) owner_->ignoreRequestor(reader_->window());
    return owner_->servedDataRequestCount();
}

}  // namespace corvane
