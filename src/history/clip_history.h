// The clip history: recording new clips, the history limits, timed-pin expiry, the smart-folder
// lists, and the history file's load and debounced write. The pin operations are ClipPins'.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/liveness.h"
#include "clips/clip_model.h"
#include "history/clip_pins.h"
#include "history/history_file.h"
#include "history/history_records.h"
#include "history/pin_store.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "smartfolders/smart_plugin_registry.h"

class QImage;

namespace corvane {

class ClipHistory : public PinnableHistory {
  public:
    static constexpr int kStorageMultiplier = 4;  // stored clips per visible clip
    static constexpr std::size_t kSmartFolderStorageLimit = 300;
    static constexpr double kPersistDelay = 0.35;
    // However often the history changes, the oldest change waits at most this long to be written.
    static constexpr double kPersistMaxDelay = 2.0;

    struct Hooks {
        // Counts a capture for the achievements: characters of the text, source bundle identifier.
        std::function<void(std::size_t length, const std::optional<std::string>& bundleIdentifier)>
            recordCapture;
        // Starts text recognition of a new image clip.
        std::function<void(const std::string& storageKey, const SharedBytes& png)> requestImageOCR;
        // Asks the menus to refresh after a recording.
        std::function<void()> scheduleMenuRefreshAfterRecording;
    };

    ClipHistory(MainLoop& loop, UserDefaults& defaults, const SmartPluginRegistry& registry,
                std::filesystem::path historyFile, SerialQueue* writeQueue, Hooks hooks);
    ~ClipHistory() override;

    // --- recording
    // `textTags` and `characterCount`: the tags and the user-perceived characters of `text` when the
    // caller has them already (the capture counts them off the main thread); found here when absent.
    // `copiedAt`: when the copy was made, for one recorded after newer copies were (its read took
    // longer): it goes below the clips copied after it, in the history and in the smart folders.
    // Otherwise the clip is the newest.
    void recordClipboardEntry(const SharedText& text, std::vector<ClipboardSnapshotItem> payloadItems,
                              std::optional<SharedBytes> imagePNGData,
                              std::optional<std::string> sourceAppName,
                              std::optional<std::string> sourceAppBundleIdentifier,
                              const std::vector<ClipboardAutoTag>& extraTags = {},
                              std::optional<std::vector<ClipboardAutoTag>> textTags = std::nullopt,
                              std::optional<std::size_t> characterCount = std::nullopt,
                              std::optional<Date> copiedAt = std::nullopt);
    std::vector<ClipboardAutoTag> detectAutoTags(const std::string& text) const;
    // The same for a clip's text, looked at in its own buffer.
    std::vector<ClipboardAutoTag> detectAutoTags(const SharedText& text) const;
    bool expireTimedPins(Date date);
    int visibleHistoryLimit() const;
    int recentClipboardStorageLimit() const;
    void enforceHistoryLimit() override;
    bool isPinnedInAnySmartFolder(const RecentClipboardEntry& entry) const;
    // `byDate`: below the clips copied after it, rather than first.
    void fileIntoSmartFolders(const RecentClipboardEntry& entry, bool byDate = false);
    void rebuildSmartFolderClipboard();
    // Writes 0.35 s after the last change, and no later than 2 s after the oldest change not written.
    void scheduleHistoryPersist() override;
    // A new history limit was stored: trim, rebuild the folders, schedule the write.
    void historyLimitChanged();

    // --- the file
    const std::filesystem::path& clipboardHistoryFileURL() const { return historyFile_; }
    // Reads the file and puts its clips in place, here and now.
    void loadClipboardHistory();
    // The launch's load: the file is read and decoded on the write queue (without one, here and now) and
    // its clips put in place on the main thread once that is done, so that the launch does not wait for a
    // history of pictures. Until then the history holds none of the file's clips: copies recorded
    // meanwhile wait and are recorded after them, in order, and nothing is written, so no write can
    // replace the file's clips.
    void startLoadingClipboardHistory();
    bool isLoading() const { return loading_ != nullptr; }
    // The copies recorded while the launch's load runs, newest first, as rows can show them before the
    // file's clips are in place; each keeps its id once recorded. Empty once the load has ended.
    const std::vector<RecentClipboardEntry>& clipsRecordedDuringLoad() const {
        return clipsRecordedDuringLoad_;
    }
    // Runs `then` once the file's clips are in place: now, unless a load is under way.
    void whenLoaded(std::function<void()> then);
    // A load under way ends now: waits for the read, then puts the clips in place (a quit during the load).
    void finishLoadingNow();
    // Writes the whole history now. With `wait`, returns once the file is written; otherwise the
    // encoding and writing happen on the write queue, off the main thread. A write still queued when a
    // newer one is asked for is left out: the newer one writes its changes too.
    void persistHistoryNow(bool wait = true);
    // What a quit's write waited for, timed on the loop's uptime: a load still under way, and a write
    // (its own, or one queued before it) with the size of the file it left.
    struct QuitWait {
        bool load = false;
        double loadSeconds = 0;
        bool write = false;
        double writeSeconds = 0;
        std::uintmax_t bytesWritten = 0;
    };
    // At quit: writes the changes not handed to a write yet (or the history again when the last write
    // failed) and waits for the writes already queued. With nothing changed since the last write,
    // nothing is encoded or written.
    QuitWait persistPendingChanges();
    bool hasLoaded() const { return loaded_; }
    std::optional<std::size_t> indexOfStorageKey(const std::vector<RecentClipboardEntry>& entries,
                                                 std::string_view key) const;

    // --- pins (the operations are ClipPins'; these are what they reach through PinnableHistory)
    RecentClipboardEntry* findInHistory(const Uuid& id) override;
    std::optional<RecentClipboardEntry> findInSmartFolder(const Uuid& id,
                                                          SmartFolderKind kind) const override;
    void appendToHistory(const RecentClipboardEntry& entry) override;
    // A copy recorded while the launch's load runs, as the rows list it (clipsRecordedDuringLoad).
    RecentClipboardEntry* findListedWhileLoading(const Uuid& id) override;
    // Runs right after the load's end records that copy, before the copies made after it: a later copy of
    // the same content then takes the clip's place with what `then` gave it, as it would have in the
    // history. Now, when the clip is not one waiting for the load.
    void whenInHistory(const Uuid& id, std::function<void()> then) override;
    StorageKeySet smartFolderPinnedTexts(SmartFolderKind kind) const {
        return pins_.smartFolderPinnedTexts(kind);
    }
    PinStore& pins() { return pins_; }

    // --- the clip model's per-entry views
    std::string storageKey(const RecentClipboardEntry& entry) const override;
    bool storageKeyIn(const RecentClipboardEntry& entry, const StorageKeySet& keys) const override;
    // Whether the clip is among the folder's pinned clips.
    bool isPinnedInSmartFolder(const RecentClipboardEntry& entry, SmartFolderKind kind) const;
    std::shared_ptr<const QImage> clipboardImage(const RecentClipboardEntry& entry);
    std::optional<RecentClipboardEntry> recentEntry(const Uuid& id) const;
    // Adds one use to the clip (and its smart-folder copies) and schedules the write; a clip listed while
    // the history loads shows the use at once and is given it once it is in the history.
    void incrementUsage(const Uuid& id);

    // --- pictures a quit kept as they were read (RecentClipboardEntry::imageUnchecked)
    // Marks the clip whose picture is this very buffer as not checked yet. False when no clip holds it.
    bool markPictureUnchecked(const SharedBytes& png);
    // The clip's picture decodes: its mark goes, and the change is written.
    void markPictureDecoded(const Uuid& id);
    // The clip's picture does not decode: the clip leaves the history and the smart folders, with its
    // cache lines and every pin of its key (for good, timed, in a folder), and the change is written.
    // False when the history holds no such clip.
    bool dropPictureThatDoesNotDecode(const Uuid& id);

    const std::vector<RecentClipboardEntry>& recentClipboard() const override { return recentClipboard_; }
    const std::map<SmartFolderKind, std::vector<RecentClipboardEntry>>& smartFolderClipboard() const {
        return smartFolderClipboard_;
    }
    bool hasPendingPersist() const {
        return pendingClipboardPersistWorkItem_ && !pendingClipboardPersistWorkItem_->isCancelled();
    }
    // Entries that have a line in the storage-key caches or the decoded-image cache.
    std::size_t imageStorageKeyCacheSize() const { return imageStorageKeyCache_.size(); }
    std::size_t textKeyHashCacheSize() const { return textKeyHashCache_.size(); }
    std::size_t clipboardImageCacheSize() const { return clipboardImageCache_.size(); }

  private:
    // A storage key with its canonical hash: keys of different hashes are never canonically equal, so
    // a key compared with a whole list is read once for its hash rather than once per comparison.
    struct HashedKey {
        std::string_view key;
        std::size_t hash = 0;
    };
    // The hash of a text clip's key, kept with the text it was found for.
    struct TextKeyHash {
        std::shared_ptr<const std::string> text;
        std::size_t hash = 0;
    };

    // The storage key without a copy: a text clip's own text, an image clip's cached key. Valid until
    // the clip leaves the cache.
    std::string_view storageKeyView(const RecentClipboardEntry& entry) const;
    // The same with its hash, found once per clip and kept while the clip is listed.
    HashedKey hashedStorageKey(const RecentClipboardEntry& entry) const;
    static HashedKey hashedKey(std::string_view key);
    static bool sameStorageKey(const HashedKey& a, const HashedKey& b);
    std::optional<std::size_t> indexOfHashedKey(const std::vector<RecentClipboardEntry>& entries,
                                                const HashedKey& key) const;
    // Drops the cache lines of these entries unless they are still in the history or a folder list.
    void forgetCachedEntries(const std::vector<Uuid>& candidates);

    // A copy recorded while the history loads, with the time it was recorded at.
    struct DeferredRecord {
        Uuid id;
        SharedText text;
        std::vector<ClipboardSnapshotItem> payloadItems;
        std::optional<SharedBytes> imagePNGData;
        std::optional<std::string> sourceAppName;
        std::optional<std::string> sourceAppBundleIdentifier;
        std::vector<ClipboardAutoTag> extraTags;
        std::optional<std::vector<ClipboardAutoTag>> textTags;
        std::optional<std::size_t> characterCount;
        std::optional<Date> copiedAt;
        Date recordedAt;
    };
    // A load's result, handed from the queue that reads the file to the main thread.
    struct PendingLoad;
    void recordEntry(DeferredRecord record);
    // Lists a copy made during the load among the clips the rows show until the load ends.
    void listRecordedDuringLoad(DeferredRecord& record);
    // Forgets the history held, before a load.
    void beginLoad();
    // Puts what the file held in place, then records the copies that waited.
    void adoptLoadedHistory(LoadedHistory loaded, Date readAt);

    MainLoop& loop_;
    UserDefaults& defaults_;
    const SmartPluginRegistry& registry_;
    std::filesystem::path historyFile_;
    std::shared_ptr<HistoryFileWriter> historyWriter_;
    SerialQueue* writeQueue_;
    Hooks hooks_;
    PinStore pins_;
    std::vector<RecentClipboardEntry> recentClipboard_;
    std::map<SmartFolderKind, std::vector<RecentClipboardEntry>> smartFolderClipboard_;
    // A cache, not state: an image clip's key hashes its whole PNG, so it is computed once per clip.
    // Mutable so the key lookups stay const.
    mutable std::unordered_map<Uuid, std::string> imageStorageKeyCache_;
    // A cache as well: the canonical hash of a text clip's key reads the whole text.
    mutable std::unordered_map<Uuid, TextKeyHash> textKeyHashCache_;
    std::unordered_map<Uuid, std::shared_ptr<const QImage>> clipboardImageCache_;
    WorkItemPtr pendingClipboardPersistWorkItem_;
    // Uptime of the oldest change not yet handed to a write.
    std::optional<double> oldestUnwrittenChangeAt_;
    // Used on the write queue only (or inline without one): keeps each record's encoded form.
    std::shared_ptr<HistoryFileEncoder> encoder_ = std::make_shared<HistoryFileEncoder>();
    // Shared with the queued writes: which one is the newest, so that an older one still queued skips
    // its snapshot, and whether the last write that ran failed.
    struct WriteState {
        std::atomic<std::uint64_t> newest{0};
        std::atomic<bool> lastWriteFailed{false};
        std::atomic<std::uint64_t> writesEnded{0};
    };
    std::shared_ptr<WriteState> writeState_ = std::make_shared<WriteState>();
    bool loaded_ = false;
    // While the launch's load runs.
    std::shared_ptr<PendingLoad> loading_;
    std::vector<DeferredRecord> recordedDuringLoad_;
    // The same copies as clips, for the rows: one for each copy, the newest first.
    std::vector<RecentClipboardEntry> clipsRecordedDuringLoad_;
    std::vector<std::function<void()>> afterLoad_;
    // What was asked of the copies listed during the load, to run once each is recorded.
    std::vector<std::pair<Uuid, std::function<void()>>> afterRecording_;
    // A change asked for a write during the load.
    bool persistAfterLoad_ = false;
    Liveness liveness_;
};

}  // namespace corvane
