// One clip of the history in memory, the pasteboard payload captured with it, and the storage key that
// names a clip's content everywhere (duplicates, pins, recognised text, smart-folder lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "base/shared_bytes.h"
#include "base/shared_text.h"
#include "base/uuid.h"
#include "platform/pasteboard.h"
#include "smartfolders/clipboard_auto_tag.h"

namespace corvane {

// One pasteboard item: its (type, data) pairs in the item's order.
using ClipboardSnapshotItem = PasteboardItem;

struct RecentClipboardEntry {
    Uuid id;
    // Shared with the clip's copies in the smart-folder lists, the history writer and the translation.
    SharedText text;
    std::vector<ClipboardSnapshotItem> payloadItems;
    // Shared with the PNG pair of `payloadItems`, the smart-folder lists and the history writer.
    std::optional<SharedBytes> imagePNGData;
    std::vector<ClipboardAutoTag> autoTags;
    std::optional<std::string> sourceAppName;
    std::optional<std::string> sourceAppBundleIdentifier;
    Date copiedAt;
    bool pinned = false;
    std::optional<Date> pinnedUntil;
    std::int64_t usageCount = 0;
    // Its picture was kept at a quit as it was read, its chunks whole but not yet decoded: the next start
    // checks it.
    bool imageUnchecked = false;

    bool isImage() const { return imagePNGData.has_value(); }
};

// The badge drawn on a clip's menu item.
enum class PinBadge { pinned, expiresSoon, expiresLater, unpinned };

// Seconds before a timed pin ends during which it shows as ending soon.
inline constexpr double kPinExpiresSoonSeconds = 7200;

// A text clip keeps its text once: the plain-text data of its payload (the String pair of the first item
// that has one, which is where the text was read from) becomes the characters of `text`, in the text's
// own buffer. A paste writes the clip's text in that place anyway, so only the copy goes. Nothing changes
// when `text` is empty or no item has plain text.
void sharePayloadPlainText(std::vector<ClipboardSnapshotItem>& items, const SharedText& text);

// "image:" and the lower-case hex SHA-256 of the PNG data for an image clip; the text otherwise.
std::string storageKeyFor(const std::string& text, const std::optional<SharedBytes>& imagePNGData);

// The badge for a clip shown in the main history (`folderExpiry` absent, `inFolder` false) or inside a
// smart folder, where only that folder's pins count: `pinnedInFolder` tells whether the clip's key is
// among the folder's pinned texts and `folderExpiry` is the folder's expiry date for that key.
PinBadge pinBadgeFor(const RecentClipboardEntry& entry, bool inFolder, bool pinnedInFolder,
                     std::optional<Date> folderExpiry, Date now);

}  // namespace corvane
