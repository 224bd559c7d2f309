/*
 * Keeps the clipboard history in memory, files each clip into the smart folders whose tags match,
 * tracks permanent and timed pins both on the clips and in the pin store, and writes the history
 * to its file in the background. Clips are matched for deduplication and pinning by their storage
 * key (the text, or a key derived from text and image), compared with `canonicallyEqual`. The
 * caches of image keys and decoded images are keyed by clip id and are cleared for an id only once
 * no list holds it. Recording, pinning and limit changes all end by scheduling a debounced write:
 * the list is snapshotted on the main loop, then encoded and written on the write queue. Loading
 * replaces the whole state from the file and the pin store, then applies the limit, the expired
 * pins and the folders.
 */
#include "app/clip_history.h"

#include "menu/menu_identifiers.h"

#include <QImage>
#include <algorithm>
#include <unordered_set>

#include "app/auto_tags.h"
#include "platform/work_slots.h"
#include "base/log.h"
#include "base/text.h"
#include "settings/preferences.h"

namespace corvane {
namespace {

bool contains(const std::vector<ClipboardAutoTag>& tags, ClipboardAutoTag tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

// The writer sits behind a shared pointer so that a queued write keeps it alive on its own.
// `pins_` reads and writes the same defaults as the preferences.
ClipHistory::ClipHistory(MainLoop& loop, UserDefaults& defaults, const SmartPluginRegistry& registry,
                         std::filesystem::path historyFile, SerialQueue* writeQueue, Hooks hooks)
    : loop_(loop),
      defaults_(defaults),
      registry_(registry),
      historyFile_(std::move(historyFile)),
      historyWriter_(std::make_shared<HistoryFileWriter>(historyFile_)),
      writeQueue_(writeQueue),
      hooks_(std::move(hooks)),
      pins_(defaults) {}

ClipHistory::~ClipHistory() {
    // A debounced write that has not run yet is cancelled. A write already handed to the write
    // queue still runs with its own snapshot and writer.
    if (pendingClipboardPersistWorkItem_) pendingClipboardPersistWorkItem_->cancel();
}

// ---------------------------------------------------------------------------------------------- model

std::string ClipHistory::storageKey(const RecentClipboardEntry& entry) {
    // A text clip's key is its text, so only image clips compute a key and cache it by id.
    if (!entry.imagePNGData) return entry.text;
    if (auto it = imageStorageKeyCache_.find(entry.id); it != imageStorageKeyCache_.end()) return it->second;
    auto key = storageKeyFor(entry.text, entry.imagePNGData);
    imageStorageKeyCache_.emplace(entry.id, key);
    return key;
}

// Decodes the clip's PNG at most once per id and shares the decoded image among callers.
std::shared_ptr<const QImage> ClipHistory::clipboardImage(const RecentClipboardEntry& entry) {
    if (!entry.imagePNGData) return nullptr;
    if (auto it = clipboardImageCache_.find(entry.id); it != clipboardImageCache_.end()) return it->second;
    auto image = std::make_shared<QImage>();
    const Bytes& data = entry.imagePNGData->bytes();
    if (!image->loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())) ||
        image->isNull())
        return nullptr;  // not cached, so the next call tries again
    clipboardImageCache_.emplace(entry.id, image);
    return image;
}

// With no folder, the badge reflects only the clip's own pin. In a folder it also reports whether
// the key is in that folder's pin set and any stored expiry for it.
PinBadge ClipHistory::pinBadgeState(const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) {
    const Date now = loop_.now();
    if (!kind) return pinBadgeFor(entry, false, false, std::nullopt, now);
    const auto key = storageKey(entry);
    const bool pinnedInFolder = pins_.smartFolderPinnedTexts(*kind).count(key) > 0;
    std::optional<Date> expiry;
    auto folders = pins_.loadSmartFolderPinExpirations();
    if (auto it = folders.find(std::string(rawValue(*kind))); it != folders.end()) {
        // Keys are compared canonically, so every entry is scanned; when several match, the last
        // one iterated wins.
        for (const auto& [k, date] : it->second)
            if (canonicallyEqual(k, key)) expiry = date;
    }
    return pinBadgeFor(entry, true, pinnedInFolder, expiry, now);
}

// The history is searched before the folders, so a clip held by both is returned from the history.
std::optional<RecentClipboardEntry> ClipHistory::recentEntry(const Uuid& id) const {
    for (const auto& e : recentClipboard_)
        if (e.id == id) return e;
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list)
            if (e.id == id) return e;
    return std::nullopt;
}

// Increments the history copy and every folder copy with the same id, since the folder lists hold
// copies. A write is scheduled only when the history holds the clip, because only the history list
// is written.
void ClipHistory::incrementUsage(const Uuid& id) {
    bool found = false;
    for (auto& e : recentClipboard_)
        if (e.id == id) {
            ++e.usageCount;
            found = true;
            break;
        }
    for (auto& [kind, list] : smartFolderClipboard_)
        for (auto& e : list)
            if (e.id == id) ++e.usageCount;
    if (found) scheduleHistoryPersist();
}

// ------------------------------------------------------------------------------------------ recording

std::vector<ClipboardAutoTag> ClipHistory::detectAutoTags(const std::string& text) const {
    return detectTextTags(registry_, text);
}

void ClipHistory::recordClipboardEntry(const std::string& text,
                                       std::vector<ClipboardSnapshotItem> payloadItems,
                                       std::optional<SharedBytes> imagePNGData,
                                       std::optional<std::string> sourceAppName,
                                       std::optional<std::string> sourceAppBundleIdentifier,
                                       const std::vector<ClipboardAutoTag>& extraTags,
                                       std::optional<std::vector<ClipboardAutoTag>> textTags) {
    // Expired timed pins are cleared first, so a duplicate whose pin has run out does not pass a
    // stale pin on to its new copy.
    expireTimedPins(loop_.now());

    // Tags found during capture are used when given; otherwise they are detected from the text
    // here.
    auto tags = textTags ? std::move(*textTags) : detectAutoTags(text);
    if (imagePNGData) tags.insert(tags.begin(), ClipboardAutoTag::image);
    // Iterating in reverse while inserting at the front keeps the extra tags in their given order,
    // each added once. For example, extra [a, b] over [image, url] gives [a, b, image, url].
    for (auto it = extraTags.rbegin(); it != extraTags.rend(); ++it)
        if (!contains(tags, *it)) tags.insert(tags.begin(), *it);

    const auto key = storageKeyFor(text, imagePNGData);
    std::optional<RecentClipboardEntry> duplicate;
    // Only the first entry with this key counts as the duplicate whose pin, usage count and source
    // app carry over.
    if (auto index = indexOfStorageKey(recentClipboard_, key)) duplicate = recentClipboard_[*index];

    StorageKeySet pinnedForGood;
    for (auto& t : pins_.loadPinnedTexts()) pinnedForGood.insert(std::move(t));
    std::optional<Date> pinnedUntil;
    // A timed pin comes from the duplicate if it has one; otherwise from the stored expirations,
    // where the last canonically equal key wins.
    if (duplicate && duplicate->pinnedUntil) {
        pinnedUntil = duplicate->pinnedUntil;
    } else {
        for (const auto& [k, date] : pins_.loadPinExpirations())
            if (canonicallyEqual(k, key)) pinnedUntil = date;
    }
    const bool keyPinnedForGood = pinnedForGood.count(key) > 0;
    // A duplicate's own pin flag takes precedence over the store's permanent list, which decides
    // only when there is no duplicate. Any timed pin found makes the clip pinned.
    bool pinned = duplicate ? duplicate->pinned : keyPinnedForGood;
    if (pinnedUntil) pinned = true;
    const std::int64_t usage = duplicate ? duplicate->usageCount : 0;

    std::vector<Uuid> replaced;
    // Every entry with the same key is removed, not only the duplicate. Their ids are collected so
    // their caches can be released once no folder holds them either.
    std::erase_if(recentClipboard_, [&](const RecentClipboardEntry& e) {
        const bool same = canonicallyEqual(storageKey(e), key);
        if (same) replaced.push_back(e.id);
        return same;
    });

    RecentClipboardEntry entry;
    entry.id = Uuid::random();
    entry.text = text;
    entry.payloadItems = std::move(payloadItems);
    entry.imagePNGData = std::move(imagePNGData);
    entry.autoTags = std::move(tags);
    // A source app given with this copy wins; otherwise the duplicate's is kept.
    entry.sourceAppName =
        sourceAppName ? sourceAppName : (duplicate ? duplicate->sourceAppName : std::nullopt);
    entry.sourceAppBundleIdentifier = sourceAppBundleIdentifier
                                          ? sourceAppBundleIdentifier
                                          : (duplicate ? duplicate->sourceAppBundleIdentifier : std::nullopt);
    entry.copiedAt = loop_.now();
    entry.pinned = pinned;
    // A key in the permanent list drops any end date, so a clip pinned for good is never expired
    // by time.
    entry.pinnedUntil = keyPinnedForGood ? std::nullopt : pinnedUntil;
    entry.usageCount = usage;

    // The new entry has a fresh random id, so its key is cached under that id now rather than
    // computed again later.
    if (entry.imagePNGData) imageStorageKeyCache_[entry.id] = key;
    // Newest first: index 0 is always the latest copy.
    recentClipboard_.insert(recentClipboard_.begin(), entry);

    if (entry.imagePNGData && hooks_.requestImageOCR)
        hooks_.requestImageOCR(key, entry.imagePNGData->bytes());
    if (hooks_.recordCapture)
        hooks_.recordCapture(graphemeCount(entry.text), entry.sourceAppBundleIdentifier);
    // Folders are filed before the replaced ids are forgotten. `fileIntoSmartFolders` removes
    // their folder copies, and only then are those ids absent from every list and their caches
    // dropped.
    enforceHistoryLimit();
    fileIntoSmartFolders(entry);
    forgetCachedEntries(replaced);
    scheduleHistoryPersist();
    if (hooks_.scheduleMenuRefreshAfterRecording) hooks_.scheduleMenuRefreshAfterRecording();
}

// Unpins every history clip whose end date is at or before `date`, then drops past dates from the
// stored history expirations and from each folder's map. A folder left with no dates is removed
// from the map. Returns whether anything changed, and schedules a write if so.
bool ClipHistory::expireTimedPins(Date date) {
    bool changed = false;
    for (auto& e : recentClipboard_) {
        if (e.pinned && e.pinnedUntil && *e.pinnedUntil <= date) {
            e.pinned = false;
            e.pinnedUntil.reset();
            changed = true;
        }
    }
    auto dates = pins_.loadPinExpirations();
    if (std::erase_if(dates, [&](const auto& kv) { return kv.second <= date; }) > 0) {
        pins_.savePinExpirations(dates);
        changed = true;
    }
    auto folders = pins_.loadSmartFolderPinExpirations();
    bool folderChanged = false;
    for (auto it = folders.begin(); it != folders.end();) {
        if (std::erase_if(it->second, [&](const auto& kv) { return kv.second <= date; }) > 0)
            folderChanged = true;
        if (it->second.empty()) {
            it = folders.erase(it);
        } else {
            ++it;
        }
    }
    if (folderChanged) {
        pins_.saveSmartFolderPinExpirations(folders);
        changed = true;
    }
    if (changed) scheduleHistoryPersist();
    return changed;
}

int ClipHistory::visibleHistoryLimit() const {
    return static_cast<int>(prefs::clipboardHistoryLimit.read(defaults_));
}

// The stored list is longer than the visible one by `kStorageMultiplier`; for instance, 50 visible
// with a multiplier of 3 would keep 150 stored.
int ClipHistory::recentClipboardStorageLimit() const {
    return visibleHistoryLimit() * kStorageMultiplier;
}

bool ClipHistory::isPinnedInAnySmartFolder(const RecentClipboardEntry& entry) {
    const auto key = storageKey(entry);
    for (auto kind : kAllSmartFolderKinds)
        if (pins_.smartFolderPinnedTexts(kind).count(key)) return true;
    return false;
}

// Keeps the first `limit` clips (the newest). Past the limit it keeps only clips pinned themselves
// or pinned in any smart folder, in their order, so the list can stay longer than the limit.
// Example: limit 3 and [a, b, c, d, e] with only d pinned gives [a, b, c, d].
void ClipHistory::enforceHistoryLimit() {
    const auto limit = static_cast<std::size_t>(recentClipboardStorageLimit());
    if (recentClipboard_.size() <= limit) return;
    // The folder pin sets are read once for the whole walk.
    std::vector<StorageKeySet> folderPins;
    for (auto kind : kAllSmartFolderKinds) folderPins.push_back(pins_.smartFolderPinnedTexts(kind));
    // Clips are moved, never copied: a clip can carry megabytes of image data.
    std::vector<RecentClipboardEntry> staying;
    staying.reserve(recentClipboard_.size());
    std::unordered_set<Uuid> stayingIds;
    std::vector<Uuid> dropped;
    for (std::size_t i = 0; i < limit; ++i) {
        stayingIds.insert(recentClipboard_[i].id);
        staying.push_back(std::move(recentClipboard_[i]));
    }
    for (std::size_t i = limit; i < recentClipboard_.size(); ++i) {
        auto& e = recentClipboard_[i];
        // A clip whose id is already kept is skipped, so no id appears twice after the walk.
        if (stayingIds.count(e.id)) continue;
        bool keep = e.pinned;
        if (!keep) {
            const auto key = storageKey(e);
            keep = std::any_of(folderPins.begin(), folderPins.end(),
                               [&](const auto& s) { return s.count(key) > 0; });
        }
        if (keep) {
            stayingIds.insert(e.id);
            staying.push_back(std::move(e));
        } else {
            dropped.push_back(e.id);
        }
    }
    // The moved-from entries go with the old vector, and the ids that were let go are passed on
    // for cache cleanup.
    recentClipboard_ = std::move(staying);
    forgetCachedEntries(dropped);
}

// Drops the cached key and image for each candidate id that neither the history nor any folder
// list still holds. Folder lists hold copies under the same id, so an id still listed anywhere
// keeps its caches.
void ClipHistory::forgetCachedEntries(const std::vector<Uuid>& candidates) {
    std::vector<Uuid> cached;
    for (const auto& id : candidates)
        if (imageStorageKeyCache_.count(id) || clipboardImageCache_.count(id)) cached.push_back(id);
    // The set of live ids is built only when at least one candidate actually has a cache entry.
    if (cached.empty()) return;
    std::unordered_set<Uuid> live;
    for (const auto& e : recentClipboard_) live.insert(e.id);
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list) live.insert(e.id);
    for (const auto& id : cached) {
        if (live.count(id)) continue;
        imageStorageKeyCache_.erase(id);
        clipboardImageCache_.erase(id);
    }
}

// Puts the clip at the front of each folder whose rule matches its tags, after removing any entry
// with the same key. It then trims the folder to `kSmartFolderStorageLimit` and hands the ids
// pushed out to cache cleanup.
void ClipHistory::fileIntoSmartFolders(const RecentClipboardEntry& entry) {
    const AutoTagSet tags(entry.autoTags.begin(), entry.autoTags.end());
    std::optional<std::string> key;
    for (auto kind : kAllSmartFolderKinds) {
        if (!registry_.folderMatches(kind, tags)) continue;
        // The key is computed lazily, once, and only if some folder matches.
        if (!key) key = storageKey(entry);
        auto& list = smartFolderClipboard_[kind];
        std::vector<Uuid> removed;
        std::erase_if(list, [&](const RecentClipboardEntry& e) {
            const bool same = canonicallyEqual(storageKey(e), *key);
            if (same) removed.push_back(e.id);
            return same;
        });
        list.insert(list.begin(), entry);
        // The ids past the limit are collected before the resize cuts them off.
        for (std::size_t i = kSmartFolderStorageLimit; i < list.size(); ++i) removed.push_back(list[i].id);
        if (list.size() > kSmartFolderStorageLimit) list.resize(kSmartFolderStorageLimit);
        forgetCachedEntries(removed);
    }
}

// Refiles the history from the oldest clip to the newest, so that inserting each at the front
// leaves every folder newest first, as recording does.
void ClipHistory::rebuildSmartFolderClipboard() {
    std::vector<Uuid> listed;
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list) listed.push_back(e.id);
    smartFolderClipboard_.clear();
    for (auto it = recentClipboard_.rbegin(); it != recentClipboard_.rend(); ++it) fileIntoSmartFolders(*it);
    // The old folder ids are forgotten after the rebuild, so ids still present in the history or
    // the rebuilt folders keep their caches.
    forgetCachedEntries(listed);
}

// Debounces writes. Each change moves the write to `kPersistDelay` from now, but never later than
// `kPersistMaxDelay` after the oldest unwritten change. With a delay of 1 s and a maximum of 5 s,
// a first change at t=0 and another at t=4.5 give clamp(0 + 5 − 4.5, 0, 1) = 0.5 s, so the write
// happens at t=5.
void ClipHistory::scheduleHistoryPersist() {
    const double now = loop_.uptime();
    if (!oldestUnwrittenChangeAt_) oldestUnwrittenChangeAt_ = now;
    // Continuous changes keep moving the debounced write; the oldest one bounds how far.
    const double delay = std::clamp(*oldestUnwrittenChangeAt_ + kPersistMaxDelay - now, 0.0, kPersistDelay);
    // The weak liveness token keeps a work item that fires after destruction from touching this
    // object.
    auto alive = liveness_.weak();
    scheduleWorkItem(
        loop_, pendingClipboardPersistWorkItem_,
        [this, alive] {
            if (alive.expired()) return;
            persistHistoryNow(false);
        },
        delay);
}

// The new limit trims the list first; the folders are then rebuilt from what remains.
void ClipHistory::historyLimitChanged() {
    enforceHistoryLimit();
    rebuildSmartFolderClipboard();
    scheduleHistoryPersist();
}

// ------------------------------------------------------------------------------------------- the file

ClipboardHistoryStoreData ClipHistory::snapshotForWrite() const {
    // Only the history list is written; the folder lists are rebuilt from it on load. A negative
    // usage count is written as 0.
    ClipboardHistoryStoreData data;
    data.entries.reserve(recentClipboard_.size());
    for (const auto& e : recentClipboard_) {
        PersistedRecentClipboardEntry r;
        r.id = e.id;
        r.text = e.text;
        r.imagePNGData = e.imagePNGData;
        for (auto tag : e.autoTags) r.autoTags.emplace_back(rawValue(tag));
        r.sourceAppName = e.sourceAppName;
        r.sourceAppBundleIdentifier = e.sourceAppBundleIdentifier;
        r.copiedAt = e.copiedAt;
        r.pinned = e.pinned;
        r.pinnedUntil = e.pinnedUntil;
        r.usageCount = std::max<std::int64_t>(e.usageCount, 0);
        data.entries.push_back(std::move(r));
    }
    return data;
}

void ClipHistory::persistHistoryNow(bool wait) {
    // Clearing the pending item and the debounce window first means the next change opens a fresh
    // window.
    if (pendingClipboardPersistWorkItem_) pendingClipboardPersistWorkItem_->cancel();
    pendingClipboardPersistWorkItem_.reset();
    oldestUnwrittenChangeAt_.reset();

    // The records share the clips' image buffers: the snapshot copies no image bytes.
    auto write = [data = snapshotForWrite(), writer = historyWriter_, encoder = encoder_]() {
        HistoryFilePieces encoded;
        // An encoding error only logs, and the file on disk stays as it was.
        try {
            encoded = encoder->encode(data);
        } catch (const std::exception& error) {
            logLine("History", std::string("not written: ") + error.what());
            return;
        }
        writer->write(encoded);  // logs a failure with its reason
    };
    // Without a queue the write runs inline on the calling thread.
    if (!writeQueue_) {
        write();
        return;
    }
    if (!wait) {
        writeQueue_->async(std::move(write));
        return;
    }
    // At quit: behind any write already queued, and done before returning.
    writeQueue_->sync(std::move(write));
}

std::optional<RecentClipboardEntry> ClipHistory::restoreHistoryEntry(
    const PersistedRecentClipboardEntry& record) const {
    // Text is trimmed, and a record with neither text nor image is dropped.
    auto text = trimmed(record.text);
    if (text.empty() && !record.imagePNGData) return std::nullopt;
    std::vector<ClipboardAutoTag> tags;
    // Unknown raw tags are skipped; if none are left, the tags are detected again from the text.
    for (const auto& raw : record.autoTags)
        if (auto tag = clipboardAutoTagFromRaw(raw)) tags.push_back(*tag);
    if (tags.empty()) tags = detectAutoTags(text);
    if (record.imagePNGData && !contains(tags, ClipboardAutoTag::image))
        tags.insert(tags.begin(), ClipboardAutoTag::image);

    RecentClipboardEntry e;
    e.id = record.id;
    e.text = std::move(text);
    // The payload's PNG and the clip's image are one buffer.
    if (record.imagePNGData) e.payloadItems.push_back({{{PasteboardType::Png, *record.imagePNGData}}});
    e.imagePNGData = record.imagePNGData;
    e.autoTags = std::move(tags);
    e.sourceAppName = record.sourceAppName;
    e.sourceAppBundleIdentifier = record.sourceAppBundleIdentifier;
    e.copiedAt = record.copiedAt;
    e.pinned = record.pinned;
    e.pinnedUntil = record.pinnedUntil;
    e.usageCount = std::max<std::int64_t>(record.usageCount, 0);
    return e;
}

// Keeps the first clip for each key, in order. `seen` belongs to the caller, so keys added to it
// later are recognised as already present.
std::vector<RecentClipboardEntry> ClipHistory::uniqueByStorageKey(
    const std::vector<RecentClipboardEntry>& entries, StorageKeySet& seen) {
    std::vector<RecentClipboardEntry> out;
    for (const auto& e : entries)
        if (seen.insert(storageKey(e)).second) out.push_back(e);
    return out;
}

std::optional<std::size_t> ClipHistory::indexOfStorageKey(const std::vector<RecentClipboardEntry>& entries,
                                                          const std::string& key) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (canonicallyEqual(storageKey(entries[i]), key)) return i;
    return std::nullopt;
}

void ClipHistory::loadClipboardHistory() {
    loaded_ = true;
    auto read = readHistoryFile(historyFile_, loop_.now());
    if (read.damagedFileStayed()) historyWriter_->keepUntilMovedAside(loop_.now());
    // Everything is cleared before the status check, so a missing or unreadable file leaves an
    // empty history.
    recentClipboard_.clear();
    smartFolderClipboard_.clear();
    imageStorageKeyCache_.clear();
    clipboardImageCache_.clear();
    if (read.status == HistoryReadResult::Status::missing ||
        read.status == HistoryReadResult::Status::unreadable)
        return;

    std::vector<RecentClipboardEntry> restored;
    restored.reserve(read.entries.size());
    for (const auto& record : read.entries)
        if (auto e = restoreHistoryEntry(record)) restored.push_back(std::move(*e));
    StorageKeySet seen;
    auto clips = uniqueByStorageKey(restored, seen);

    // Keys in the permanent pin list mark matching clips pinned with no end date.
    const auto pinnedTexts = pins_.loadPinnedTexts();
    if (!pinnedTexts.empty()) {
        StorageKeySet pinnedSet(pinnedTexts.begin(), pinnedTexts.end());
        for (auto& e : clips) {
            if (pinnedSet.count(storageKey(e))) {
                e.pinned = true;
                e.pinnedUntil.reset();
            }
        }
        // A pinned text with no clip is restored as a text clip dated in the distant past. Empty
        // texts, image keys (no image can be rebuilt from a key) and keys already seen are
        // skipped.
        for (const auto& text : pinnedTexts) {
            if (text.empty() || text.rfind("image:", 0) == 0) continue;
            if (!seen.insert(text).second) continue;
            RecentClipboardEntry e;
            e.id = Uuid::random();
            e.text = text;
            e.autoTags = detectAutoTags(text);
            e.copiedAt = Date::distantPast();
            e.pinned = true;
            clips.push_back(std::move(e));
        }
    }
    recentClipboard_ = std::move(clips);
    // Pinned clips survive the limit; expired pins are cleared afterwards, and the folders are
    // filed last from the final list.
    enforceHistoryLimit();
    expireTimedPins(loop_.now());
    rebuildSmartFolderClipboard();
}

// ----------------------------------------------------------------------------------------------- pins

std::optional<PinTarget> ClipHistory::parsePinTarget(const std::string& representedObject) {
    auto pin = parsePinIdentifier(representedObject);
    if (!pin) return std::nullopt;
    return PinTarget{pin->kind, pin->clip};
}

// The pointer refers into `recentClipboard_` and becomes invalid once that vector is changed.
RecentClipboardEntry* ClipHistory::findInHistory(const Uuid& id) {
    for (auto& e : recentClipboard_)
        if (e.id == id) return &e;
    return nullptr;
}

// The history copy is preferred; the folder's own copy is used when the history has let the clip
// go.
std::optional<RecentClipboardEntry> ClipHistory::findForFolderPin(const Uuid& id, SmartFolderKind kind) {
    if (auto* e = findInHistory(id)) return *e;
    if (auto it = smartFolderClipboard_.find(kind); it != smartFolderClipboard_.end())
        for (const auto& e : it->second)
            if (e.id == id) return e;
    return std::nullopt;
}

// A clip pinned into a folder is added to the end of the history so that it is written with it.
// `enforceHistoryLimit` keeps it past the limit only while some pin holds it.
void ClipHistory::appendIfMissing(const RecentClipboardEntry& entry) {
    if (!findInHistory(entry.id)) recentClipboard_.push_back(entry);
}

void ClipHistory::togglePin(const Uuid& id, std::optional<SmartFolderKind> kind) {
    if (!kind) {
        auto* clip = findInHistory(id);
        if (!clip) return;
        const bool wasPinned = clip->pinned;
        clip->pinned = !clip->pinned;
        // Toggling always clears a timed end: unpinning drops it, and pinning makes the pin
        // permanent.
        clip->pinnedUntil.reset();
        const auto key = storageKey(*clip);

        // The permanent list is rebuilt from every clip pinned without an end date, one entry per
        // key, and saved whole.
        std::vector<std::string> permanent;
        StorageKeySet listed;
        for (auto& e : recentClipboard_) {
            if (e.pinned && !e.pinnedUntil) {
                auto k = storageKey(e);
                if (listed.insert(k).second) permanent.push_back(k);
            }
        }
        pins_.savePinnedTexts(permanent);
        auto dates = pins_.loadPinExpirations();
        // Any stored expiry for this key is removed, whichever way the toggle went.
        std::erase_if(dates, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
        pins_.savePinExpirations(dates);
        // The pin achievement counts only a new pin, not an unpin.
        if (!wasPinned && hooks_.recordPin) hooks_.recordPin();
        scheduleHistoryPersist();
        return;
    }

    auto clip = findForFolderPin(id, *kind);
    if (!clip) return;
    const auto key = storageKey(*clip);
    const std::string raw(rawValue(*kind));
    // For folders, the pin state lives only in the store's per-folder set, not on the clip itself.
    const bool wasPinned = pins_.smartFolderPinnedTexts(*kind).count(key) > 0;

    StorageKeySet list;
    for (auto& t : pins_.smartFolderPinnedTextList(*kind)) list.insert(std::move(t));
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
    // Only a new folder pin adds the clip to the history. An unpin leaves it there, for
    // `enforceHistoryLimit` to drop if it is past the limit.
    if (!wasPinned) {
        appendIfMissing(*clip);
        if (hooks_.recordPin) hooks_.recordPin();
    }
    enforceHistoryLimit();
    scheduleHistoryPersist();
}

void ClipHistory::pinForDuration(const Uuid& id, std::optional<SmartFolderKind> kind, double seconds) {
    // `seconds` = 3600 ends the pin one hour from now.
    const Date end = loop_.now().adding(seconds);
    if (!kind) {
        auto* clip = findInHistory(id);
        if (!clip) return;
        // A timed pin replaces a permanent one: the key leaves the permanent list and is left with
        // exactly one expiry.
        clip->pinned = true;
        clip->pinnedUntil = end;
        const auto key = storageKey(*clip);
        auto permanent = pins_.loadPinnedTexts();
        std::erase_if(permanent, [&](const std::string& t) { return canonicallyEqual(t, key); });
        pins_.savePinnedTexts(permanent);
        auto dates = pins_.loadPinExpirations();
        std::erase_if(dates, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
        dates[key] = end;
        pins_.savePinExpirations(dates);
        if (hooks_.recordPin) hooks_.recordPin();
        scheduleHistoryPersist();
        return;
    }

    auto clip = findForFolderPin(id, *kind);
    if (!clip) return;
    const auto key = storageKey(*clip);
    StorageKeySet list;
    for (auto& t : pins_.smartFolderPinnedTextList(*kind)) list.insert(std::move(t));
    // A timed folder pin likewise leaves the folder's permanent set.
    list.erase(key);
    pins_.saveSmartFolderPinnedTexts(list, *kind);
    auto folders = pins_.loadSmartFolderPinExpirations();
    // Indexing creates the folder's map when it has none yet.
    auto& map = folders[std::string(rawValue(*kind))];
    std::erase_if(map, [&](const auto& kv) { return canonicallyEqual(kv.first, key); });
    map[key] = end;
    pins_.saveSmartFolderPinExpirations(folders);
    appendIfMissing(*clip);
    if (hooks_.recordPin) hooks_.recordPin();
    enforceHistoryLimit();
    scheduleHistoryPersist();
}

}  // namespace corvane
