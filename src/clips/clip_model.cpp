/*
 * Helpers over one clip: sharing its plain-text payload with its text, naming its content for
 * storage, and choosing its pin badge.
 */
#include "clips/clip_model.h"

#include "base/sha256.h"

namespace corvane {

void sharePayloadPlainText(std::vector<ClipboardSnapshotItem>& items, const SharedText& text) {
    if (text.empty()) return;
    for (auto& item : items) {
        for (auto& [type, data] : item.payloadByType) {
            if (type != PasteboardType::String) continue;
            // The first String pair is replaced unless it already holds these characters, and the
            // search ends there either way.
            if (!data.isTextOf(text)) data = SharedBytes(text);
            return;
        }
    }
}

std::string storageKeyFor(const std::string& text, const std::optional<SharedBytes>& imagePNGData) {
    // Hashing the PNG bytes gives two clips with identical pictures the same key.
    if (imagePNGData) return "image:" + sha256HexString(imagePNGData->bytes());
    return text;
}

PinBadge pinBadgeFor(const RecentClipboardEntry& entry, bool inFolder, bool pinnedInFolder,
                     std::optional<Date> folderExpiry, Date now) {
    std::optional<Date> expiry;
    if (inFolder) {
        if (!pinnedInFolder) return PinBadge::unpinned;
        expiry = folderExpiry;
    } else {
        // A timed main-history pin whose end has passed reads as unpinned even while `pinned` is
        // still set.
        if (entry.pinnedUntil && *entry.pinnedUntil <= now) return PinBadge::unpinned;
        if (!entry.pinned) return PinBadge::unpinned;
        expiry = entry.pinnedUntil;
    }
    if (expiry && *expiry > now) {
        // With 3600 seconds left, 3600 <= 7200 gives expiresSoon; with 10000 left it gives
        // expiresLater.
        return expiry->secondsSince(now) <= kPinExpiresSoonSeconds ? PinBadge::expiresSoon
                                                                   : PinBadge::expiresLater;
    }
    // A pin with no end date gets the plain badge.
    return PinBadge::pinned;
}

}  // namespace corvane
