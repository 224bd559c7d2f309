#include "history/clip_history.h"

#include <QImage>
#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "base/log.h"
#include "base/text.h"
#include "history/auto_tags.h"
#include "history/history_records.h"
#include "platform/work_slots.h"
#include "preferences/preferences.h"

namespace corvane {
namespace {

// Where a new clip goes in a list newest first: first, or (`byDate`) below the clips copied after it.
std::vector<RecentClipboardEntry>::iterator placeFor(std::vector<RecentClipboardEntry>& list,
                                                     const RecentClipboardEntry& entry, bool byDate) {
    if (!byDate) return list.begin();
    return std::find_if(list.begin(), list.end(),
                        [&](const RecentClipboardEntry& e) { return !(entry.copiedAt < e.copiedAt); });
}

bool contains(const std::vector<ClipboardAutoTag>& tags, ClipboardAutoTag tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A new clip's tags: the image tag and the capture's own tags before the tags of its text.
std::vector<ClipboardAutoTag> clipTags(std::vector<ClipboardAutoTag> textTags, bool isImage,
                                       const std::vector<ClipboardAutoTag>& extraTags) {
    if (isImage) textTags.insert(textTags.begin(), ClipboardAutoTag::image);
    for (auto it = extraTags.rbegin(); it != extraTags.rend(); ++it)
        if (!contains(textTags, *it)) textTags.insert(textTags.begin(), *it);
    return textTags;
}

}  // namespace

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
    if (pendingClipboardPersistWorkItem_) pendingClipboardPersistWorkItem_->cancel();
}

// ---------------------------------------------------------------------------------------------- model

std::string ClipHistory::storageKey(const RecentClipboardEntry& entry) const {
    return std::string(storageKeyView(entry));
}

bool ClipHistory::storageKeyIn(const RecentClipboardEntry& entry, const StorageKeySet& keys) const {
    if (keys.empty()) return false;
    // A short key is looked up; a long one (a text clip's whole text) is compared by the hash kept for
    // the clip, so that neither is it copied nor read again at every menu row.
    constexpr std::size_t kLookedUpKeyBytes = 4096;
    if (entry.imagePNGData || entry.text.size() <= kLookedUpKeyBytes)
        return keys.count(storageKeyView(entry)) > 0;
    const HashedKey key = hashedStorageKey(entry);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return sameStorageKey(hashedKey(k), key); });
}

bool ClipHistory::isPinnedInSmartFolder(const RecentClipboardEntry& entry, SmartFolderKind kind) const {
    return storageKeyIn(entry, pins_.smartFolderPinnedTexts(kind));
}

std::string_view ClipHistory::storageKeyView(const RecentClipboardEntry& entry) const {
    if (!entry.imagePNGData) return entry.text;
    if (auto it = imageStorageKeyCache_.find(entry.id); it != imageStorageKeyCache_.end()) return it->second;
    return imageStorageKeyCache_.emplace(entry.id, storageKeyFor(entry.text, entry.imagePNGData))
        .first->second;
}

ClipHistory::HashedKey ClipHistory::hashedKey(std::string_view key) {
    return {key, CanonicalHash{}(key)};
}

ClipHistory::HashedKey ClipHistory::hashedStorageKey(const RecentClipboardEntry& entry) const {
    // An image clip's key is short; a text clip's is its text, which can run to megabytes.
    if (entry.imagePNGData) return hashedKey(storageKeyView(entry));
    const auto& text = entry.text.buffer();
    auto it = textKeyHashCache_.find(entry.id);
    if (it == textKeyHashCache_.end() || it->second.text != text)
        it = textKeyHashCache_.insert_or_assign(entry.id, TextKeyHash{text, CanonicalHash{}(*text)}).first;
    return {*text, it->second.hash};
}

bool ClipHistory::sameStorageKey(const HashedKey& a, const HashedKey& b) {
    return a.hash == b.hash && canonicallyEqual(a.key, b.key);
}

std::shared_ptr<const QImage> ClipHistory::clipboardImage(const RecentClipboardEntry& entry) {
    if (!entry.imagePNGData) return nullptr;
    if (auto it = clipboardImageCache_.find(entry.id); it != clipboardImageCache_.end()) return it->second;
    auto image = std::make_shared<QImage>();
    const ByteView data = entry.imagePNGData->bytes();
    if (!image->loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())) ||
        image->isNull())
        return nullptr;  // not cached, so the next call tries again
    clipboardImageCache_.emplace(entry.id, image);
    return image;
}

std::optional<RecentClipboardEntry> ClipHistory::recentEntry(const Uuid& id) const {
    for (const auto& e : recentClipboard_)
        if (e.id == id) return e;
    for (const auto& e : clipsRecordedDuringLoad_)
        if (e.id == id) return e;
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list)
            if (e.id == id) return e;
    return std::nullopt;
}

void ClipHistory::incrementUsage(const Uuid& id) {
    if (auto* listed = findListedWhileLoading(id)) {
        ++listed->usageCount;
        whenInHistory(id, [this, id] { incrementUsage(id); });
        return;
    }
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

bool ClipHistory::markPictureUnchecked(const SharedBytes& png) {
    for (auto& entry : recentClipboard_)
        if (entry.imagePNGData && entry.imagePNGData->sharesBufferWith(png)) {
            entry.imageUnchecked = true;
            return true;
        }
    return false;
}

void ClipHistory::markPictureDecoded(const Uuid& id) {
    auto* entry = findInHistory(id);
    if (!entry || !entry->imageUnchecked) return;
    entry->imageUnchecked = false;
    scheduleHistoryPersist();
}

bool ClipHistory::dropPictureThatDoesNotDecode(const Uuid& id) {
    const auto* entry = findInHistory(id);
    if (!entry) return false;
    const std::string key = storageKey(*entry);
    std::erase_if(recentClipboard_, [&](const RecentClipboardEntry& e) { return e.id == id; });
    rebuildSmartFolderClipboard();
    forgetCachedEntries({id});
    // A pin of a picture that cannot be shown would keep nothing: it goes with the clip, so that no
    // later copy of the same bytes comes back pinned.
    const auto sameKey = [&](const std::string& other) { return canonicallyEqual(other, key); };
    auto permanent = pins_.loadPinnedTexts();
    if (std::erase_if(permanent, sameKey) > 0) pins_.savePinnedTexts(permanent);
    auto dates = pins_.loadPinExpirations();
    if (std::erase_if(dates, [&](const auto& kv) { return sameKey(kv.first); }) > 0)
        pins_.savePinExpirations(dates);
    for (auto kind : kAllSmartFolderKinds) {
        auto list = pins_.smartFolderPinnedTextList(kind);
        if (std::erase_if(list, sameKey) == 0) continue;
        StorageKeySet pinned;
        for (auto& text : list) pinned.insert(std::move(text));
        pins_.saveSmartFolderPinnedTexts(pinned, kind);
    }
    auto folders = pins_.loadSmartFolderPinExpirations();
    bool folderChanged = false;
    for (auto it = folders.begin(); it != folders.end();) {
        if (std::erase_if(it->second, [&](const auto& kv) { return sameKey(kv.first); }) > 0)
            folderChanged = true;
        it = it->second.empty() ? folders.erase(it) : std::next(it);
    }
    if (folderChanged) pins_.saveSmartFolderPinExpirations(folders);
    scheduleHistoryPersist();
    return true;
}

// ------------------------------------------------------------------------------------------ recording

std::vector<ClipboardAutoTag> ClipHistory::detectAutoTags(const std::string& text) const {
    return detectTextTags(registry_, text);
}

std::vector<ClipboardAutoTag> ClipHistory::detectAutoTags(const SharedText& text) const {
    return detectTextTags(registry_, text);
}

void ClipHistory::recordClipboardEntry(
    const SharedText& text, std::vector<ClipboardSnapshotItem> payloadItems,
    std::optional<SharedBytes> imagePNGData, std::optional<std::string> sourceAppName,
    std::optional<std::string> sourceAppBundleIdentifier, const std::vector<ClipboardAutoTag>& extraTags,
    std::optional<std::vector<ClipboardAutoTag>> textTags, std::optional<std::size_t> characterCount,
    std::optional<Date> copiedAt) {
    DeferredRecord record{Uuid::random(),
                          text,
                          std::move(payloadItems),
                          std::move(imagePNGData),
                          std::move(sourceAppName),
                          std::move(sourceAppBundleIdentifier),
                          extraTags,
                          std::move(textTags),
                          characterCount,
                          copiedAt,
                          loop_.now()};
    // Recorded once the file's clips are in place: it goes above them, and it is compared with them.
    if (loading_) {
        listRecordedDuringLoad(record);
        recordedDuringLoad_.push_back(std::move(record));
        if (hooks_.scheduleMenuRefreshAfterRecording) hooks_.scheduleMenuRefreshAfterRecording();
        return;
    }
    recordEntry(std::move(record));
}

void ClipHistory::listRecordedDuringLoad(DeferredRecord& record) {
    // Found once: the recording at the load's end takes them.
    if (!record.textTags) record.textTags = detectAutoTags(record.text);
    RecentClipboardEntry entry;
    entry.id = record.id;
    entry.text = record.text;
    entry.payloadItems = record.payloadItems;
    entry.imagePNGData = record.imagePNGData;
    entry.autoTags = clipTags(*record.textTags, entry.isImage(), record.extraTags);
    entry.sourceAppName = record.sourceAppName;
    entry.sourceAppBundleIdentifier = record.sourceAppBundleIdentifier;
    entry.copiedAt = record.copiedAt.value_or(record.recordedAt);
    // A copy made again during the load is listed once, as its recording will keep it: with the pin and
    // the uses the earlier one was given meanwhile, which its recording takes over.
    const HashedKey key = hashedKey(std::string_view(entry.text));
    std::erase_if(clipsRecordedDuringLoad_, [&](const RecentClipboardEntry& e) {
        if (e.isImage() != entry.isImage()) return false;
        const bool same = entry.isImage()
                              ? std::ranges::equal(e.imagePNGData->bytes(), entry.imagePNGData->bytes())
                              : sameStorageKey(hashedKey(std::string_view(e.text)), key);
        if (same) {
            entry.pinned = e.pinned;
            entry.pinnedUntil = e.pinnedUntil;
            entry.usageCount = e.usageCount;
        }
        return same;
    });
    clipsRecordedDuringLoad_.insert(placeFor(clipsRecordedDuringLoad_, entry, record.copiedAt.has_value()),
                                    std::move(entry));
}

void ClipHistory::recordEntry(DeferredRecord record) {
    expireTimedPins(loop_.now());

    const SharedText& text = record.text;
    auto& imagePNGData = record.imagePNGData;
    const auto& copiedAt = record.copiedAt;
    auto tags = clipTags(record.textTags ? std::move(*record.textTags) : detectAutoTags(text),
                         imagePNGData.has_value(), record.extraTags);

    // A text clip's key is its text: looked at in place, never copied.
    const std::string imageKey = imagePNGData ? storageKeyFor(text, imagePNGData) : std::string();
    const std::string_view key = imagePNGData ? std::string_view(imageKey) : std::string_view(text);
    // Read once here, however many clips it is compared with.
    const HashedKey hashed = hashedKey(key);
    std::optional<RecentClipboardEntry> duplicate;
    if (auto index = indexOfHashedKey(recentClipboard_, hashed)) duplicate = recentClipboard_[*index];

    StorageKeySet pinnedForGood;
    for (auto& t : pins_.loadPinnedTexts()) pinnedForGood.insert(std::move(t));
    std::optional<Date> pinnedUntil;
    if (duplicate && duplicate->pinnedUntil) {
        pinnedUntil = duplicate->pinnedUntil;
    } else {
        for (const auto& [k, date] : pins_.loadPinExpirations())
            if (sameStorageKey(hashedKey(k), hashed)) pinnedUntil = date;
    }
    const bool keyPinnedForGood = !pinnedForGood.empty() && pinnedForGood.count(key) > 0;
    bool pinned = duplicate ? duplicate->pinned : keyPinnedForGood;
    if (pinnedUntil) pinned = true;
    const std::int64_t usage = duplicate ? duplicate->usageCount : 0;

    std::vector<Uuid> replaced;
    std::erase_if(recentClipboard_, [&](const RecentClipboardEntry& e) {
        const bool same = sameStorageKey(hashedStorageKey(e), hashed);
        if (same) replaced.push_back(e.id);
        return same;
    });

    RecentClipboardEntry entry;
    entry.id = record.id;
    entry.text = text;
    entry.payloadItems = std::move(record.payloadItems);
    sharePayloadPlainText(entry.payloadItems, entry.text);
    entry.imagePNGData = std::move(imagePNGData);
    entry.autoTags = std::move(tags);
    entry.sourceAppName =
        record.sourceAppName ? record.sourceAppName : (duplicate ? duplicate->sourceAppName : std::nullopt);
    entry.sourceAppBundleIdentifier = record.sourceAppBundleIdentifier
                                          ? record.sourceAppBundleIdentifier
                                          : (duplicate ? duplicate->sourceAppBundleIdentifier : std::nullopt);
    entry.copiedAt = copiedAt.value_or(record.recordedAt);
    entry.pinned = pinned;
    entry.pinnedUntil = keyPinnedForGood ? std::nullopt : pinnedUntil;
    entry.usageCount = usage;

    if (entry.imagePNGData) {
        imageStorageKeyCache_[entry.id] = imageKey;
    } else {
        textKeyHashCache_.insert_or_assign(entry.id, TextKeyHash{entry.text.buffer(), hashed.hash});
    }
    recentClipboard_.insert(placeFor(recentClipboard_, entry, copiedAt.has_value()), entry);

    if (entry.imagePNGData && hooks_.requestImageOCR) hooks_.requestImageOCR(imageKey, *entry.imagePNGData);
    if (hooks_.recordCapture)
        hooks_.recordCapture(record.characterCount ? *record.characterCount : graphemeCount(entry.text),
                             entry.sourceAppBundleIdentifier);
    enforceHistoryLimit();
    fileIntoSmartFolders(entry, copiedAt.has_value());
    forgetCachedEntries(replaced);
    scheduleHistoryPersist();
    if (hooks_.scheduleMenuRefreshAfterRecording) hooks_.scheduleMenuRefreshAfterRecording();
}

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

int ClipHistory::recentClipboardStorageLimit() const {
    return visibleHistoryLimit() * kStorageMultiplier;
}

bool ClipHistory::isPinnedInAnySmartFolder(const RecentClipboardEntry& entry) const {
    const auto key = storageKeyView(entry);
    for (auto kind : kAllSmartFolderKinds)
        if (const auto pinned = pins_.smartFolderPinnedTexts(kind); !pinned.empty() && pinned.count(key))
            return true;
    return false;
}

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
        if (stayingIds.count(e.id)) continue;
        bool keep = e.pinned;
        if (!keep) {
            const auto key = storageKeyView(e);
            keep = std::any_of(folderPins.begin(), folderPins.end(),
                               [&](const auto& s) { return !s.empty() && s.count(key) > 0; });
        }
        if (keep) {
            stayingIds.insert(e.id);
            staying.push_back(std::move(e));
        } else {
            dropped.push_back(e.id);
        }
    }
    recentClipboard_ = std::move(staying);
    forgetCachedEntries(dropped);
}

void ClipHistory::forgetCachedEntries(const std::vector<Uuid>& candidates) {
    std::vector<Uuid> cached;
    for (const auto& id : candidates)
        if (imageStorageKeyCache_.count(id) || textKeyHashCache_.count(id) || clipboardImageCache_.count(id))
            cached.push_back(id);
    if (cached.empty()) return;
    std::unordered_set<Uuid> live;
    for (const auto& e : recentClipboard_) live.insert(e.id);
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list) live.insert(e.id);
    for (const auto& id : cached) {
        if (live.count(id)) continue;
        imageStorageKeyCache_.erase(id);
        textKeyHashCache_.erase(id);
        clipboardImageCache_.erase(id);
    }
}

void ClipHistory::fileIntoSmartFolders(const RecentClipboardEntry& entry, bool byDate) {
    const AutoTagSet tags(entry.autoTags.begin(), entry.autoTags.end());
    std::optional<HashedKey> key;
    for (auto kind : kAllSmartFolderKinds) {
        if (!registry_.folderMatches(kind, tags)) continue;
        if (!key) key = hashedStorageKey(entry);
        auto& list = smartFolderClipboard_[kind];
        std::vector<Uuid> removed;
        std::erase_if(list, [&](const RecentClipboardEntry& e) {
            const bool same = sameStorageKey(hashedStorageKey(e), *key);
            if (same) removed.push_back(e.id);
            return same;
        });
        list.insert(placeFor(list, entry, byDate), entry);
        for (std::size_t i = kSmartFolderStorageLimit; i < list.size(); ++i) removed.push_back(list[i].id);
        if (list.size() > kSmartFolderStorageLimit) list.resize(kSmartFolderStorageLimit);
        forgetCachedEntries(removed);
    }
}

void ClipHistory::rebuildSmartFolderClipboard() {
    std::vector<Uuid> listed;
    for (const auto& [kind, list] : smartFolderClipboard_)
        for (const auto& e : list) listed.push_back(e.id);
    smartFolderClipboard_.clear();
    for (auto it = recentClipboard_.rbegin(); it != recentClipboard_.rend(); ++it) fileIntoSmartFolders(*it);
    forgetCachedEntries(listed);
}

void ClipHistory::scheduleHistoryPersist() {
    // A history without the file's clips is never written: the write waits for the load.
    if (loading_) {
        persistAfterLoad_ = true;
        return;
    }
    const double now = loop_.uptime();
    if (!oldestUnwrittenChangeAt_) oldestUnwrittenChangeAt_ = now;
    // Continuous changes keep moving the debounced write; the oldest one bounds how far.
    const double delay = std::clamp(*oldestUnwrittenChangeAt_ + kPersistMaxDelay - now, 0.0, kPersistDelay);
    auto alive = liveness_.weak();
    scheduleWorkItem(
        loop_, pendingClipboardPersistWorkItem_,
        [this, alive] {
            if (alive.expired()) return;
            persistHistoryNow(false);
        },
        delay);
}

void ClipHistory::historyLimitChanged() {
    enforceHistoryLimit();
    rebuildSmartFolderClipboard();
    scheduleHistoryPersist();
}

// ------------------------------------------------------------------------------------------- the file

void ClipHistory::persistHistoryNow(bool wait) {
    if (loading_) {
        if (!wait) {
            persistAfterLoad_ = true;
            return;
        }
        finishLoadingNow();
    }
    if (pendingClipboardPersistWorkItem_) pendingClipboardPersistWorkItem_->cancel();
    pendingClipboardPersistWorkItem_.reset();
    oldestUnwrittenChangeAt_.reset();

    // The records share the clips' image buffers: the snapshot copies no image bytes.
    const std::uint64_t generation = ++writeState_->newest;
    auto write = [data = recordsFromClips(recentClipboard_), writer = historyWriter_, encoder = encoder_,
                  state = writeState_, generation]() {
        // A newer snapshot is queued behind this one: writing this one would only delay that one (a
        // history with big pictures can take seconds to write).
        if (state->newest.load() != generation) return;
        HistoryFilePieces encoded;
        try {
            encoded = encoder->encode(data);
        } catch (const std::exception& error) {
            logError(logAreas::history, std::string("not written: ") + error.what());
            state->lastWriteFailed = true;
            return;
        }
        state->lastWriteFailed = !writer->write(encoded);  // logs a failure with its reason
        ++state->writesEnded;
    };
    if (!writeQueue_) {
        write();
        return;
    }
    if (!wait) {
        writeQueue_->async(std::move(write));
        return;
    }
    // Behind any write already queued, and done before returning.
    writeQueue_->sync(std::move(write));
}

ClipHistory::QuitWait ClipHistory::persistPendingChanges() {
    QuitWait waited;
    const double start = loop_.uptime();
    // A quit during the load: the file's clips and the copies that waited are written together.
    waited.load = loading_ != nullptr;
    finishLoadingNow();
    const double loaded = loop_.uptime();
    waited.loadSeconds = loaded - start;
    const std::uint64_t writesBefore = writeState_->writesEnded.load();
    if (oldestUnwrittenChangeAt_) {
        persistHistoryNow(true);
    } else {
        // The last change is in a write already queued or running: wait for it, then try once more if it
        // failed.
        if (writeQueue_) writeQueue_->sync([] {});
        if (writeState_->lastWriteFailed.load()) persistHistoryNow(true);
    }
    waited.write = writeState_->writesEnded.load() != writesBefore;
    waited.writeSeconds = loop_.uptime() - loaded;
    if (waited.write) {
        std::error_code error;
        const auto size = std::filesystem::file_size(historyFile_, error);
        if (!error) waited.bytesWritten = size;
    }
    return waited;
}

std::optional<std::size_t> ClipHistory::indexOfStorageKey(const std::vector<RecentClipboardEntry>& entries,
                                                          std::string_view key) const {
    return indexOfHashedKey(entries, hashedKey(key));
}

std::optional<std::size_t> ClipHistory::indexOfHashedKey(const std::vector<RecentClipboardEntry>& entries,
                                                         const HashedKey& key) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameStorageKey(hashedStorageKey(entries[i]), key)) return i;
    return std::nullopt;
}

struct ClipHistory::PendingLoad {
    std::mutex mutex;
    std::optional<LoadedHistory> loaded;
    Date readAt;
};

void ClipHistory::beginLoad() {
    loaded_ = true;
    recentClipboard_.clear();
    smartFolderClipboard_.clear();
    imageStorageKeyCache_.clear();
    textKeyHashCache_.clear();
    clipboardImageCache_.clear();
}

namespace {

// The file's clips as the load finds them, with nothing of the history's own state: it may run on a queue.
LoadedHistory readClipsOf(const std::filesystem::path& file, Date now, const SmartPluginRegistry& registry) {
    // Left by a write the process died in (a big history's can be tens of megabytes); at the launch's
    // load no write of ours is running.
    for (const auto& removed : removeStaleTemporaries(file))
        logLine(logAreas::history, "removed the unfinished write " + removed.string());
    return readHistoryClips(
        file, now, [](const RecentClipboardEntry& e) { return storageKeyFor(e.text, e.imagePNGData); },
        [&registry](const SharedText& text) { return detectTextTags(registry, text); });
}

}  // namespace

void ClipHistory::loadClipboardHistory() {
    beginLoad();
    const Date now = loop_.now();
    adoptLoadedHistory(readClipsOf(historyFile_, now, registry_), now);
}

void ClipHistory::startLoadingClipboardHistory() {
    if (!writeQueue_) {
        loadClipboardHistory();
        return;
    }
    beginLoad();
    auto pending = std::make_shared<PendingLoad>();
    pending->readAt = loop_.now();
    loading_ = pending;
    // First on the write queue: no write of ours runs meanwhile, and none is queued before it ends.
    writeQueue_->async(
        [this, pending, file = historyFile_, registry = &registry_, loop = &loop_, alive = liveness_.weak()] {
            auto loaded = readClipsOf(file, pending->readAt, *registry);
            {
                std::lock_guard lock(pending->mutex);
                pending->loaded = std::move(loaded);
            }
            loop->post([this, alive, pending] {
                // The history is gone, or this load was ended early (a quit): nothing is left to do.
                if (alive.expired() || loading_ != pending) return;
                finishLoadingNow();
            });
        });
}

void ClipHistory::whenLoaded(std::function<void()> then) {
    if (loading_) {
        afterLoad_.push_back(std::move(then));
        return;
    }
    then();
}

void ClipHistory::finishLoadingNow() {
    if (!loading_) return;
    auto pending = std::exchange(loading_, nullptr);
    std::optional<LoadedHistory> loaded;
    {
        std::lock_guard lock(pending->mutex);
        loaded = std::move(pending->loaded);
    }
    if (!loaded) {
        // Still being read: the queue runs it before this.
        writeQueue_->sync([] {});
        std::lock_guard lock(pending->mutex);
        loaded = std::move(pending->loaded);
    }
    adoptLoadedHistory(loaded ? std::move(*loaded) : LoadedHistory(), pending->readAt);
}

void ClipHistory::adoptLoadedHistory(LoadedHistory loaded, Date readAt) {
    applyPinnedTexts(loaded, pins_, [this](const SharedText& text) { return detectAutoTags(text); });
    if (loaded.damagedFileStayed) historyWriter_->keepUntilMovedAside(readAt);
    // A file another program puts in place from now on (or put there while this load read) is moved
    // aside before the next write.
    historyWriter_->setFileRead(loaded.fileRead);
    if (loaded.clips) {
        // The image clips' keys were found with the pictures, off the main thread.
        for (auto& [id, key] : loaded.imageKeys) imageStorageKeyCache_.insert_or_assign(id, std::move(key));
        recentClipboard_ = std::move(*loaded.clips);
        const std::size_t restored = recentClipboard_.size();
        enforceHistoryLimit();
        expireTimedPins(loop_.now());
        rebuildSmartFolderClipboard();
        // A quit writes only what changed, so a history that is not the file's is written once soon.
        if (loaded.differsFromFile || recentClipboard_.size() != restored) scheduleHistoryPersist();
        // The encoder learns the records now, in the background, rather than at the first copy's write: the
        // pictures and long texts bring along where the file holds them, for the first write to copy them.
        auto records = recordsFromClips(recentClipboard_);
        for (auto& record : records.entries) {
            if (auto place = loaded.imagesInFile.find(record.id); place != loaded.imagesInFile.end())
                record.imageInFile = place->second;
            if (auto place = loaded.textsInFile.find(record.id); place != loaded.textsInFile.end())
                record.textInFile = place->second;
        }
        if (writeQueue_)
            writeQueue_->async([data = std::move(records), encoder = encoder_] {
                try {
                    static_cast<void>(encoder->encode(data));
                } catch (const std::exception&) {
                    // Told by the write that meets it.
                }
            });
    }
    // In the order they were made, above the file's clips.
    clipsRecordedDuringLoad_.clear();
    auto asked = std::exchange(afterRecording_, {});
    for (auto& record : std::exchange(recordedDuringLoad_, {})) {
        const Uuid id = record.id;
        recordEntry(std::move(record));
        for (auto& [clip, then] : asked)
            if (clip == id) std::exchange(then, nullptr)();
    }
    if (std::exchange(persistAfterLoad_, false)) scheduleHistoryPersist();
    // Said once the rows can show the file's clips, for whoever waits for them.
    const std::size_t clips = recentClipboard_.size();
    logLine(logAreas::history,
            "the history is loaded: " + std::to_string(clips) + (clips == 1 ? " clip" : " clips"));
    if (hooks_.scheduleMenuRefreshAfterRecording) hooks_.scheduleMenuRefreshAfterRecording();
    for (auto& then : std::exchange(afterLoad_, {})) then();
}

// ----------------------------------------------------------------------------------------------- pins

RecentClipboardEntry* ClipHistory::findListedWhileLoading(const Uuid& id) {
    if (!loading_) return nullptr;
    for (auto& e : clipsRecordedDuringLoad_)
        if (e.id == id) return &e;
    return nullptr;
}

void ClipHistory::whenInHistory(const Uuid& id, std::function<void()> then) {
    const bool waits =
        loading_ && std::ranges::any_of(recordedDuringLoad_,
                                        [&](const DeferredRecord& record) { return record.id == id; });
    if (!waits) {
        then();
        return;
    }
    afterRecording_.emplace_back(id, std::move(then));
}

RecentClipboardEntry* ClipHistory::findInHistory(const Uuid& id) {
    for (auto& e : recentClipboard_)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<RecentClipboardEntry> ClipHistory::findInSmartFolder(const Uuid& id,
                                                                   SmartFolderKind kind) const {
    if (auto it = smartFolderClipboard_.find(kind); it != smartFolderClipboard_.end())
        for (const auto& e : it->second)
            if (e.id == id) return e;
    return std::nullopt;
}

void ClipHistory::appendToHistory(const RecentClipboardEntry& entry) {
    recentClipboard_.push_back(entry);
}

}  // namespace corvane
