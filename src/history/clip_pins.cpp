/*
 * Carries out pin requests on clips, in the main history or in one smart folder, and works out
 * their pin badges. A main-history pin lives on the clip itself (pinned, pinnedUntil) and is
 * mirrored into the PinStore's permanent list and expiry map. A folder pin lives only in the
 * PinStore, as the clip's storage key in that folder's list or expiry map. A clip listed while the
 * history loads has its request deferred through whenInHistory. Every change that reaches the
 * PinStore ends by scheduling a history write; folder changes enforce the history limit first.
 */
#include "history/clip_pins.h"

#include <utility>

namespace corvane {

ClipPins::ClipPins(MainLoop& loop, PinStore& pins, PinnableHistory& history, std::function<void()> recordPin)
    : loop_(loop), pins_(pins), history_(history), recordPin_(std::move(recordPin)) {}

PinBadge ClipPins::pinBadgeState(const RecentClipboardEntry& entry,
                                 std::optional<SmartFolderKind> kind) const {
    const Date now = loop_.now();
    if (!kind) return pinBadgeFor(entry, false, false, std::nullopt, now);
    // Folder pins come from the PinStore, not from the clip's own pinned field. If several expiry
    // keys match the clip, the last one iterated wins.
    const bool pinnedInFolder = history_.storageKeyIn(entry, pins_.smartFolderPinnedTexts(*kind));
    std::optional<Date> expiry;
    auto folders = pins_.loadSmartFolderPinExpirations();
    if (auto it = folders.find(std::string(rawValue(*kind))); it != folders.end()) {
        for (const auto& [k, date] : it->second)
            if (history_.storageKeyIn(entry, StorageKeySet{k})) expiry = date;
    }
    return pinBadgeFor(entry, true, pinnedInFolder, expiry, now);
}

std::optional<RecentClipboardEntry> ClipPins::findForFolderPin(const Uuid& id, SmartFolderKind kind) {
    if (auto* e = history_.findInHistory(id)) return *e;
    return history_.findInSmartFolder(id, kind);
}

void ClipPins::appendIfMissing(const RecentClipboardEntry& entry) {
    if (!history_.findInHistory(entry.id)) history_.appendToHistory(entry);
}

void ClipPins::togglePin(const Uuid& id, std::optional<SmartFolderKind> kind) {
    // A clip listed while the history loads is pinned once it is in the history. In the main history the
    // pin is the one its row offered (the listing shows it at once, so a second pick takes it back): the
    // history's copy of the clip may be pinned otherwise than the listing showed.
    if (auto* listed = history_.findListedWhileLoading(id)) {
        // A folder toggle is decided only once the clip is in the history, against the folder's
        // pins at that moment.
        if (kind) {
            history_.whenInHistory(id, [this, id, kind] { togglePin(id, kind); });
            return;
        }
        const bool pin = !listed->pinned;
        listed->pinned = pin;
        listed->pinnedUntil.reset();
        history_.whenInHistory(id, [this, id, pin] { pinInHistory(id, pin); });
        return;
    }
    if (!kind) {
        if (const auto* clip = history_.findInHistory(id)) pinInHistory(id, !clip->pinned);
        return;
    }

    // The folder list may hold a copy of a clip the history no longer has; that copy is still
    // pinnable.
    auto clip = findForFolderPin(id, *kind);
    if (!clip) return;
    const auto key = history_.storageKey(*clip);
    const std::string raw(rawValue(*kind));
    const bool wasPinned = pins_.smartFolderPinnedTexts(*kind).count(key) > 0;

    StorageKeySet list;
    for (auto& t : pins_.smartFolderPinnedTextList(*kind)) list.insert(std::move(t));
    // A timed folder pin is not in the list, so wasPinned is false for it. The toggle then makes
    // it a permanent pin and drops its expiry below.
    if (wasPinned) {
        list.erase(key);
    } else {
        list.insert(key);
    }
    auto folders = pins_.loadSmartFolderPinExpirations();
    if (auto it = folders.find(raw); it != folders.end()) {
        std::erase_if(it->second, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
        if (it->second.empty()) folders.erase(it);
    }
    pins_.saveSmartFolderPinnedTexts(list, *kind);
    pins_.saveSmartFolderPinExpirations(folders);
    // Only a new pin adds the clip to the history and counts it. An unpin leaves the clip there,
    // and the limit below may then trim it.
    if (!wasPinned) {
        appendIfMissing(*clip);
        if (recordPin_) recordPin_();
    }
    history_.enforceHistoryLimit();
    history_.scheduleHistoryPersist();
}

void ClipPins::pinInHistory(const Uuid& id, bool pin) {
    auto* clip = history_.findInHistory(id);
    if (!clip) return;
    const bool wasPinned = clip->pinned;
    clip->pinned = pin;
    clip->pinnedUntil.reset();
    const auto key = history_.storageKey(*clip);

    // The permanent list is rebuilt from every clip pinned without an end, in history order, with
    // each key kept once. Two clips with the same key give one entry, and timed pins are left out.
    std::vector<std::string> permanent;
    StorageKeySet listed;
    for (const auto& e : history_.recentClipboard()) {
        if (e.pinned && !e.pinnedUntil) {
            auto k = history_.storageKey(e);
            if (listed.insert(k).second) permanent.push_back(k);
        }
    }
    pins_.savePinnedTexts(permanent);
    auto dates = pins_.loadPinExpirations();
    // Any timed pin of this key ends, whether the clip is being pinned for good or unpinned.
    std::erase_if(dates, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
    pins_.savePinExpirations(dates);
    // Counted only for an unpinned clip becoming pinned; re-pinning a pinned clip counts nothing.
    if (pin && !wasPinned && recordPin_) recordPin_();
    history_.scheduleHistoryPersist();
}

void ClipPins::pinForDuration(const Uuid& id, std::optional<SmartFolderKind> kind, double seconds) {
    const Date end = loop_.now().adding(seconds);
    // Until the end asked for now, once the clip listed while the history loads is in the history.
    if (auto* listed = history_.findListedWhileLoading(id)) {
        // Only a main-history pin is shown on the listed clip at once; a folder pin waits for the
        // history.
        if (!kind) {
            listed->pinned = true;
            listed->pinnedUntil = end;
        }
        history_.whenInHistory(id, [this, id, kind, end] { pinUntil(id, kind, end); });
        return;
    }
    pinUntil(id, kind, end);
}

void ClipPins::pinUntil(const Uuid& id, std::optional<SmartFolderKind> kind, Date end) {
    if (!kind) {
        auto* clip = history_.findInHistory(id);
        if (!clip) return;
        clip->pinned = true;
        clip->pinnedUntil = end;
        const auto key = history_.storageKey(*clip);
        // A timed pin replaces a permanent one for the key, and a new end replaces an older one.
        // Each call counts as a new pin.
        auto permanent = pins_.loadPinnedTexts();
        std::erase_if(permanent, [&](const std::string& t) { return canonicallyEqual(t, key); });
        pins_.savePinnedTexts(permanent);
        auto dates = pins_.loadPinExpirations();
        std::erase_if(dates, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
        dates[key] = end;
        pins_.savePinExpirations(dates);
        if (recordPin_) recordPin_();
        history_.scheduleHistoryPersist();
        return;
    }

    auto clip = findForFolderPin(id, *kind);
    if (!clip) return;
    const auto key = history_.storageKey(*clip);
    StorageKeySet list;
    for (auto& t : pins_.smartFolderPinnedTextList(*kind)) list.insert(std::move(t));
    // Taken out of the folder's permanent list, so the folder holds the key only as timed until
    // expiry.
    list.erase(key);
    pins_.saveSmartFolderPinnedTexts(list, *kind);
    auto folders = pins_.loadSmartFolderPinExpirations();
    // operator[] creates the folder's expiry map when the folder had no timed pins yet.
    auto& map = folders[std::string(rawValue(*kind))];
    std::erase_if(map, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
    map[key] = end;
    pins_.saveSmartFolderPinExpirations(folders);
    appendIfMissing(*clip);
    if (recordPin_) recordPin_();
    history_.enforceHistoryLimit();
    history_.scheduleHistoryPersist();
}

}  // namespace corvane
