/*
 * Converts between the history's clips and the file's records, and turns the history file into the
 * clips the history starts with. recordFromClip and recordsFromClips build records for a write,
 * sharing each clip's text and image buffers; clipFromRecord goes the other way, trimming the
 * text, restoring tags and rebuilding the PNG payload. readHistoryClips reads the file, keeps the
 * file's places of pictures and long texts by clip id for the first write, and keeps one clip per
 * storage key. applyPinnedTexts then needs the `imageKeys` that read filled, so it must run after
 * it, as loadHistoryClips does.
 */
#include "history/history_records.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "base/text.h"

namespace corvane {

PersistedRecentClipboardEntry recordFromClip(const RecentClipboardEntry& clip) {
    PersistedRecentClipboardEntry r;
    r.id = clip.id;
    r.text = clip.text;
    r.imagePNGData = clip.imagePNGData;
    // Tags are stored as their raw strings; clipFromRecord maps them back and drops any raw value
    // it does not recognize.
    for (auto tag : clip.autoTags) r.autoTags.emplace_back(rawValue(tag));
    r.sourceAppName = clip.sourceAppName;
    r.sourceAppBundleIdentifier = clip.sourceAppBundleIdentifier;
    r.copiedAt = clip.copiedAt;
    r.pinned = clip.pinned;
    r.pinnedUntil = clip.pinnedUntil;
    // A negative use count is stored as 0, for example -3 becomes 0; clipFromRecord clamps the
    // same way on reading.
    r.usageCount = std::max<std::int64_t>(clip.usageCount, 0);
    // The flag is kept only beside an image, so a text clip never carries "imageUnchecked" into
    // the file.
    r.imageUnchecked = clip.imageUnchecked && clip.imagePNGData;
    return r;
}

std::optional<RecentClipboardEntry> clipFromRecord(const PersistedRecentClipboardEntry& record,
                                                   const DetectTextTags& detectTags) {
    auto text = trimmedShared(record.text);
    // After trimming, a record of only whitespace (say "  \n") with no picture gives no clip at
    // all.
    if (text.empty() && !record.imagePNGData) return std::nullopt;
    std::vector<ClipboardAutoTag> tags;
    for (const auto& raw : record.autoTags)
        if (auto tag = clipboardAutoTagFromRaw(raw)) tags.push_back(*tag);
    // Detection runs only when none of the stored tags was recognized, so a record with one known
    // tag keeps just its stored tags.
    if (tags.empty()) tags = detectTags(text);
    // An image clip always carries the image tag, inserted first when the record lacked it.
    if (record.imagePNGData && std::find(tags.begin(), tags.end(), ClipboardAutoTag::image) == tags.end())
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
    e.imageUnchecked = record.imageUnchecked && record.imagePNGData;
    return e;
}

ClipboardHistoryStoreData recordsFromClips(const std::vector<RecentClipboardEntry>& clips) {
    ClipboardHistoryStoreData data;
    data.entries.reserve(clips.size());
    for (const auto& e : clips) data.entries.push_back(recordFromClip(e));
    return data;
}

std::vector<RecentClipboardEntry> uniqueByStorageKey(const std::vector<RecentClipboardEntry>& entries,
                                                     StorageKeySet& seen, const ClipStorageKey& storageKey) {
    std::vector<RecentClipboardEntry> out;
    // insert reports false when a canonically equal key is already in `seen`, so only the first
    // clip of each key is kept, and `seen` keeps growing across calls.
    for (const auto& e : entries)
        if (seen.insert(storageKey(e)).second) out.push_back(e);
    return out;
}

LoadedHistory readHistoryClips(const std::filesystem::path& file, Date now, const ClipStorageKey& storageKey,
                               const DetectTextTags& detectTags) {
    auto read = readHistoryFile(file, now);
    LoadedHistory loaded;
    loaded.damagedFileStayed = read.damagedFileStayed();
    loaded.fileRead = read.fileRead;
    // Clips stay nothing here, so applyPinnedTexts returns at once and callers can tell a missing
    // or unreadable file from an empty history.
    if (read.status == HistoryReadResult::Status::missing ||
        read.status == HistoryReadResult::Status::unreadable)
        return loaded;

    std::vector<RecentClipboardEntry> restored;
    restored.reserve(read.entries.size());
    for (auto& record : read.entries) {
        if (auto e = clipFromRecord(record, detectTags)) {
            // A text trimmed on the way in is not the file's any more.
            if (record.textInFile && e->text.size() == record.text.size())
                loaded.textsInFile.emplace(record.id, *record.textInFile);
            restored.push_back(std::move(*e));
        }
        // The place is kept by the record's id even when the record gave no clip.
        if (record.imageInFile) loaded.imagesInFile.emplace(record.id, *record.imageInFile);
        // The clip shares the picture and the text: the record's hold on them goes now, not at the end.
        record = PersistedRecentClipboardEntry();
    }
    // The first clip of each storage key. A text clip's key is its text, looked at in place: a history of
    // big clips is not copied into the set.
    std::vector<RecentClipboardEntry> clips;
    clips.reserve(restored.size());
    std::unordered_set<std::string_view, CanonicalHash, CanonicalEqual> seen;
    for (auto& e : restored) {
        std::string_view key = e.text;
        if (e.imagePNGData) {
            // A node's key keeps its place when the map grows, so the set may look at it.
            key = loaded.imageKeys.try_emplace(e.id, storageKey(e)).first->second;
        }
        // On a repeated key the clip is dropped and its cached image key erased, so `imageKeys`
        // names only kept clips; applyPinnedTexts skips an image clip it cannot find there.
        if (seen.insert(key).second) {
            clips.push_back(std::move(e));
        } else if (e.imagePNGData) {
            loaded.imageKeys.erase(e.id);
        }
    }
    // Records left out (blank, repeated or under an id given again) or clips added for pinned texts.
    loaded.differsFromFile = read.status == HistoryReadResult::Status::partiallyLoaded ||
                             clips.size() != read.entries.size() || read.recordsGivenNewIds > 0;
    // For example, five records of which two share a storage key give four clips, so
    // `differsFromFile` is true and the next write rewrites the file.
    loaded.clips = std::move(clips);
    return loaded;
}

void applyPinnedTexts(LoadedHistory& loaded, const PinStore& pins, const DetectTextTags& detectTags) {
    // No clips (missing or unreadable file) means nothing to mark or add.
    if (!loaded.clips) return;
    const auto pinnedTexts = pins.loadPinnedTexts();
    if (pinnedTexts.empty()) return;
    auto& clips = *loaded.clips;
    StorageKeySet pinnedSet(pinnedTexts.begin(), pinnedTexts.end());
    std::unordered_set<std::string_view, CanonicalHash, CanonicalEqual> seen;
    for (auto& e : clips) {
        std::string_view key = e.text;
        if (e.imagePNGData) {
            const auto it = loaded.imageKeys.find(e.id);
            // An image clip without a cached key is neither marked pinned nor counted as seen.
            if (it == loaded.imageKeys.end()) continue;
            key = it->second;
        }
        seen.insert(key);
        // A permanently pinned key clears any timed end, so the clip stays pinned with no expiry.
        if (pinnedSet.count(key)) {
            e.pinned = true;
            e.pinnedUntil.reset();
        }
    }
    for (const auto& text : pinnedTexts) {
        // Empty entries and "image:" keys are skipped: a picture cannot be rebuilt from its key.
        if (text.empty() || text.rfind("image:", 0) == 0) continue;
        // A pinned text already in the history, or listed twice, adds at most one clip.
        if (!seen.insert(std::string_view(text)).second) continue;
        RecentClipboardEntry e;
        e.id = Uuid::random();
        e.text = text;
        e.autoTags = detectTags(text);
        // The distant past dates the added clip before every copied one.
        e.copiedAt = Date::distantPast();
        e.pinned = true;
        clips.push_back(std::move(e));
        loaded.differsFromFile = true;
    }
}

LoadedHistory loadHistoryClips(const std::filesystem::path& file, Date now, const PinStore& pins,
                               const ClipStorageKey& storageKey, const DetectTextTags& detectTags) {
    auto loaded = readHistoryClips(file, now, storageKey, detectTags);
    // Pins are applied after the read because they look up the image keys the read computed.
    applyPinnedTexts(loaded, pins, detectTags);
    return loaded;
}

}  // namespace corvane
