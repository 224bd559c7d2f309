// The clips of the history and the history file's records: the mapping each way, and the load that
// turns the file into the history's clips.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clips/clip_model.h"
#include "history/history_file.h"
#include "history/pin_store.h"

namespace corvane {

// The tags detected in a clip's text (given by the caller, so this code needs no detectors).
using DetectTextTags = std::function<std::vector<ClipboardAutoTag>(const SharedText& text)>;
// A clip's storage key (given by the caller, which caches the keys of image clips).
using ClipStorageKey = std::function<std::string(const RecentClipboardEntry& entry)>;

PersistedRecentClipboardEntry recordFromClip(const RecentClipboardEntry& clip);
// Nothing for a record with neither text nor image. A record without known tags gets its text's tags.
std::optional<RecentClipboardEntry> clipFromRecord(const PersistedRecentClipboardEntry& record,
                                                   const DetectTextTags& detectTags);

// The history as the file stores it; the records share the clips' image buffers.
ClipboardHistoryStoreData recordsFromClips(const std::vector<RecentClipboardEntry>& clips);

// The first clip of each storage key not yet in `seen`, in order; their keys join `seen`.
std::vector<RecentClipboardEntry> uniqueByStorageKey(const std::vector<RecentClipboardEntry>& entries,
                                                     StorageKeySet& seen, const ClipStorageKey& storageKey);

struct LoadedHistory {
    // Nothing when the file is missing or unreadable.
    std::optional<std::vector<RecentClipboardEntry>> clips;
    // A damaged file stayed in place (see HistoryReadResult).
    bool damagedFileStayed = false;
    // The version of the file read, while it is in place (HistoryReadResult::fileRead).
    std::optional<HistoryFileVersion> fileRead;
    // The clips are not what the file holds (records left out, merged or added): the file should be
    // written again even if nothing changes.
    bool differsFromFile = false;
    // Where the file holds its pictures' texts, by clip, for the first write to copy them from (see
    // PersistedRecentClipboardEntry::imageInFile).
    std::unordered_map<Uuid, HistoryFileSpan> imagesInFile;
    // The same for long texts (PersistedRecentClipboardEntry::textInFile) that the clips keep whole.
    std::unordered_map<Uuid, HistoryFileSpan> textsInFile;
    // The storage key of each image clip, found while reading (it digests the whole picture).
    std::unordered_map<Uuid, std::string> imageKeys;
};

// Reads the history file and restores its clips, one per storage key. Touches nothing but the file and
// what it is given, so it may run off the main thread when `storageKey` and `detectTags` may.
LoadedHistory readHistoryClips(const std::filesystem::path& file, Date now, const ClipStorageKey& storageKey,
                               const DetectTextTags& detectTags);
// Then, where the pins are kept: the permanently pinned keys marked pinned, and a clip added for each
// pinned text the file lacks.
void applyPinnedTexts(LoadedHistory& loaded, const PinStore& pins, const DetectTextTags& detectTags);

// Both at once.
LoadedHistory loadHistoryClips(const std::filesystem::path& file, Date now, const PinStore& pins,
                               const ClipStorageKey& storageKey, const DetectTextTags& detectTags);

}  // namespace corvane
