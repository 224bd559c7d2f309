// "clipboard-history.json": the stored form of the clip history and its reading and writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "base/json.h"
#include "base/uuid.h"

namespace corvane {

struct PersistedRecentClipboardEntry {
    Uuid id;
    std::string text;
    std::optional<Bytes> imagePNGData;
    std::vector<std::string> autoTags;
    std::optional<std::string> sourceAppName;
    std::optional<std::string> sourceAppBundleIdentifier;
    Date copiedAt;
    bool pinned = false;
    std::optional<Date> pinnedUntil;
    std::int64_t usageCount = 0;

    JsonValue toJson() const;
    static PersistedRecentClipboardEntry fromJson(const JsonObjectReader& reader);
};

struct ClipboardHistoryStoreData {
    std::vector<PersistedRecentClipboardEntry> entries;
    JsonValue toJson() const;
};

std::string encodeHistory(const ClipboardHistoryStoreData& data);

struct DecodedHistory {
    std::vector<PersistedRecentClipboardEntry> entries;
    // How many records could not be decoded and were left out.
    std::size_t undecodableRecords = 0;
};
// Nothing when the document is not JSON or has no "entries" array; otherwise every record that decodes.
std::optional<DecodedHistory> decodeHistory(std::string_view text);

// What reading the history file at launch found.
struct HistoryReadResult {
    enum class Status { missing, loaded, partiallyLoaded, unreadable } status = Status::missing;
    std::vector<PersistedRecentClipboardEntry> entries;
    // Where a damaged file was moved, when it was.
    std::optional<std::filesystem::path> movedAsideTo;
};

// Reads the file. A file that exists but cannot be read or decoded, wholly or in part, is moved aside
// (so the next write cannot replace it) and the move is logged.
HistoryReadResult readHistoryFile(const std::filesystem::path& file, Date now);
// Writes atomically (mode 0600), creating the folder when missing; false on any failure.
bool writeHistoryFile(const std::filesystem::path& file, const std::string& encoded);

}  // namespace corvane
