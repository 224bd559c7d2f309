#include "platform/desktop/x11_pasteboard.h"

#include "platform/desktop/x11_change_watcher.h"

#include <algorithm>
#include <string_view>

#include "base/text.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/x11_clipboard_reader.h"
#include "platform/desktop/x11_selection_owner.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// STRING is Latin-1 by definition, though many owners put UTF-8 into it; only the former is converted.
Bytes utf8FromStringTarget(Bytes bytes) {
    if (isValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return bytes;
    Bytes out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            out.push_back(byte);
        } else {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

bool isSecretHint(const Bytes& data) {
    return trimmed(stringFromBytes(data)) == "secret";
}

std::vector<X11SelectionOwner::Target> targetsToServe(
    const std::vector<std::pair<std::string, Bytes>>& pairs) {
    std::vector<X11SelectionOwner::Target> targets;
    auto add = [&](const std::string& name, const std::string& replyType, std::shared_ptr<const Bytes> data) {
        bool present =
            std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.name == name; });
        if (!present) targets.push_back({name, replyType, std::move(data)});
    };
    for (const auto& [type, data] : pairs) {
        auto shared = std::make_shared<const Bytes>(data);
        if (type == PasteboardType::String) {
            // TEXT lets the owner pick the encoding; ours is always UTF-8.
            for (const auto& alias : plainTextSelectionTargets())
                add(alias, alias == SelectionTarget::Text ? SelectionTarget::Utf8String : "", shared);
            continue;
        }
        std::string target = selectionTargetForPasteboardType(type);
        if (!target.empty() && !isSelectionProtocolTarget(target)) add(target, "", shared);
    }
    return targets;
}

}  // namespace

X11Pasteboard::X11Pasteboard() : X11Pasteboard(Timeouts{}) {}

X11Pasteboard::X11Pasteboard(Timeouts timeouts)
    : timeouts_(timeouts),
      reader_(std::make_unique<X11ClipboardReader>()),
      owner_(std::make_unique<X11SelectionOwner>()) {}

X11Pasteboard::X11Pasteboard(MainLoop& loop) : X11Pasteboard(loop, Timeouts{}) {}

X11Pasteboard::X11Pasteboard(MainLoop& loop, Timeouts timeouts) : X11Pasteboard(timeouts) { loop_ = &loop; }

X11Pasteboard::~X11Pasteboard() {
    watcher_.reset();  // joins the watcher before the handler goes
}

void X11Pasteboard::setChangeAnnouncementHandler(std::function<void()> handler) {
    announcementHandler_ = std::move(handler);
    if (!announcementHandler_) {
        watcher_.reset();
        return;
    }
    if (!loop_ || watcher_) return;
    // The watcher's thread only posts; the handler itself is read and run on the main loop, and not at
    // all once this pasteboard is gone.
    std::weak_ptr<const int> alive = alive_;
    MainLoop* loop = loop_;
    watcher_ = std::make_unique<X11ChangeWatcher>([this, loop, alive] {
        loop->post([this, alive] {
            if (alive.expired() || !announcementHandler_) return;
            announcementHandler_();
        });
    });
}

bool X11Pasteboard::isConnected() const {
    return reader_->isOpen() && owner_->isRunning();
}

std::int64_t X11Pasteboard::changeCount() {
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(false);
    return changeCount_;
}

void X11Pasteboard::absorbOwnerChanges(bool roundTrip) {
    for (const auto& change : reader_->takeOwnerChanges(roundTrip)) {
        bool ours = change.ownerSet && change.owner == owner_->window();
        // Our write already counted itself; changes the server made just before it are superseded.
        if (pendingOwnClaims_ > 0) {
            if (ours) --pendingOwnClaims_;
            continue;
        }
        if (!ours) ++changeCount_;
    }
}

bool X11Pasteboard::ownedByUs() {
    return owner_->window() != 0 && reader_->owner() == owner_->window();
}

bool X11Pasteboard::publish(Pairs pairs) {
    if (!isConnected()) return false;
    auto targets = targetsToServe(pairs);
    // Count every change made before ours first, so that none of them is counted after our write.
    absorbOwnerChanges(true);
    if (!owner_->own(std::move(targets))) return false;
    ownPairs_ = std::move(pairs);
    ++changeCount_;
    // The owner's thread has had the server confirm the claim, so after one more round trip the
    // notification of it is queued here; taking it now means it can never be counted again later.
    pendingOwnClaims_ = 1;
    absorbOwnerChanges(true);
    pendingOwnClaims_ = 0;
    return true;
}

std::optional<std::vector<std::string>> X11Pasteboard::offeredTargets(Clock::time_point deadline) {
    return reader_->targets(std::min(Clock::now() + timeouts_.perConversion, deadline));
}

std::optional<Bytes> X11Pasteboard::readFirst(const std::vector<std::string>& targets,
                                              Clock::time_point deadline) {
    for (const auto& target : targets) {
        if (Clock::now() >= deadline) break;
        auto answer = reader_->convert(target, timeouts_.perConversion, deadline);
        if (!answer) continue;
        if (target == SelectionTarget::String || answer->type == SelectionTarget::String)
            return utf8FromStringTarget(std::move(answer->data));
        return std::move(answer->data);
    }
    return std::nullopt;
}

std::vector<PasteboardItem> X11Pasteboard::items() {
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(false);
    if (!reader_->isOpen()) return {};
    if (ownedByUs()) {
        if (ownPairs_.empty()) return {};
        return {PasteboardItem{ownPairs_}};
    }
    if (reader_->owner() == 0) return {};
    auto deadline = Clock::now() + timeouts_.perRead;
    auto targets = offeredTargets(deadline);
    if (!targets) return {};
    PasteboardItem item;
    for (const auto& step : selectionReadPlan(*targets)) {
        if (Clock::now() >= deadline) break;
        if (auto data = readFirst(step.targets, deadline))
            item.payloadByType.emplace_back(step.pasteboardType, *data);
    }
    if (item.payloadByType.empty()) return {};
    return {std::move(item)};
}

std::optional<std::string> X11Pasteboard::string() {
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(false);
    if (!reader_->isOpen()) return std::nullopt;
    if (ownedByUs()) {
        for (const auto& [type, data] : ownPairs_)
            if (type == PasteboardType::String) return stringFromBytes(data);
        return std::nullopt;
    }
    if (reader_->owner() == 0) return std::nullopt;
    auto deadline = Clock::now() + timeouts_.perRead;
    auto targets = offeredTargets(deadline);
    if (!targets) return std::nullopt;
    for (const auto& step : selectionReadPlan(*targets)) {
        if (step.pasteboardType != PasteboardType::String) continue;
        if (auto data = readFirst(step.targets, deadline)) return stringFromBytes(*data);
    }
    return std::nullopt;
}

bool X11Pasteboard::isConcealed() {
    std::lock_guard lock(mutex_);
    absorbOwnerChanges(false);
    if (!reader_->isOpen()) return false;
    if (ownedByUs()) {
        for (const auto& [type, data] : ownPairs_) {
            if (type == PasteboardType::Concealed) return true;
            if (type == SelectionTarget::KdePasswordHint && isSecretHint(data)) return true;
        }
        return false;
    }
    if (reader_->owner() == 0) return false;
    auto deadline = Clock::now() + timeouts_.perRead;
    auto targets = offeredTargets(deadline);
    if (!targets) return false;
    auto offers = [&](const char* target) {
        return std::find(targets->begin(), targets->end(), target) != targets->end();
    };
    if (offers(SelectionTarget::Concealed)) return true;
    if (!offers(SelectionTarget::KdePasswordHint)) return false;
    auto hint = readFirst({SelectionTarget::KdePasswordHint}, deadline);
    return hint && isSecretHint(*hint);
}

std::int64_t X11Pasteboard::clearContents() {
    std::lock_guard lock(mutex_);
    publish({});
    return changeCount_;
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    Pairs pairs;
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) {
            // Captured by an init-capture: clang before version 16 cannot capture a structured binding.
            bool present = std::any_of(pairs.begin(), pairs.end(),
                                       [&type = type](const auto& p) { return p.first == type; });
            if (!present) pairs.emplace_back(type, data);
        }
    }
    std::lock_guard lock(mutex_);
    return publish(std::move(pairs));
}

bool X11Pasteboard::writeString(const std::string& text) {
    std::lock_guard lock(mutex_);
    return publish({{PasteboardType::String, bytesFromString(text)}});
}

}  // namespace corvane
