/*
 * Converts clip history entries to and from JSON, reads the history file at launch and writes it
 * back. decodeHistory keeps every record that decodes and counts those it drops. readHistoryFile
 * uses that count to move a damaged file aside while still returning the good entries.
 * HistoryFileWriter serializes writes under a mutex, and once it is told a damaged file was found,
 * it writes nothing until that file has been moved aside.
 */
#include "app/history_file.h"

#include <system_error>

#include "base/files.h"
#include "base/json_fields.h"
#include "base/log.h"

namespace corvane {

JsonValue PersistedRecentClipboardEntry::toJson() const {
    // Optional fields go through setOptional. usageCount is clamped to zero here as well as in
    // fromJson, so a negative count is never written or read back.
    return JsonObjectWriter()
        .set("id", id)
        .set("text", text)
        .setOptional("imagePNGData", imagePNGData)
        .set("autoTags", autoTags)
        .setOptional("sourceAppName", sourceAppName)
        .setOptional("sourceAppBundleIdentifier", sourceAppBundleIdentifier)
        .set("copiedAt", copiedAt)
        .set("pinned", pinned)
        .setOptional("pinnedUntil", pinnedUntil)
        .set("usageCount", usageCount < 0 ? std::int64_t{0} : usageCount)
        .done();
}

PersistedRecentClipboardEntry PersistedRecentClipboardEntry::fromJson(const JsonObjectReader& r) {
    PersistedRecentClipboardEntry e;
    e.id = r.required<Uuid>("id");
    e.text = r.required<std::string>("text");
    e.imagePNGData = r.optional<Bytes>("imagePNGData");
    e.autoTags = r.required<std::vector<std::string>>("autoTags");
    e.sourceAppName = r.optional<std::string>("sourceAppName");
    e.sourceAppBundleIdentifier = r.optional<std::string>("sourceAppBundleIdentifier");
    e.copiedAt = r.required<Date>("copiedAt");
    e.pinned = r.required<bool>("pinned");
    e.pinnedUntil = r.optional<Date>("pinnedUntil");
    e.usageCount = r.required<std::int64_t>("usageCount");
    if (e.usageCount < 0) e.usageCount = 0;
    return e;
}

JsonValue ClipboardHistoryStoreData::toJson() const { return JsonObjectWriter().set("entries", entries).done(); }

std::string encodeHistory(const ClipboardHistoryStoreData& data) { return encodeJson(data.toJson()); }

std::optional<DecodedHistory> decodeHistory(std::string_view text) {
    auto document = decodeJson(text);
    // Only a document that is not an object, or that has no "entries" array, fails as a whole; a
    // bad record inside the array drops only that record.
    if (!document || !document->is_object()) return std::nullopt;
    auto it = document->find("entries");
    if (it == document->end() || !it->is_array()) return std::nullopt;
    DecodedHistory out;
    out.entries.reserve(it->size());
    std::size_t index = 0;
    for (const auto& record : *it) {
        try {
            // The reader's context carries the record's position, for example "entries[3]", so the
            // logged error names the record that was left out.
            JsonObjectReader reader(record, "entries[" + std::to_string(index) + "]");
            out.entries.push_back(PersistedRecentClipboardEntry::fromJson(reader));
        } catch (const JsonDecodeError& error) {
            ++out.undecodableRecords;
            logLine("History", std::string("record left out: ") + error.what());
        }
        // The index advances for dropped records too, so positions in the log match positions in
        // the file.
        ++index;
    }
    return out;
}

HistoryReadResult readHistoryFile(const std::filesystem::path& file, Date now) {
    HistoryReadResult result;
    std::error_code ec;
    // An error from exists also ends here: the status stays missing, no entries are returned and
    // nothing is moved.
    if (!std::filesystem::exists(file, ec)) return result;

    auto keepAside = [&](std::string_view why) {
        // The move is stamped with now. When it fails, movedAsideTo stays empty, and the log line
        // says so.
        result.movedAsideTo = moveAside(file, now);
        if (result.movedAsideTo) {
            logLine("History", std::string(why) + "; kept as " + result.movedAsideTo->string());
        } else {
            logLine("History", std::string(why) + " and cannot be moved aside; it will not be written over");
        }
    };
    auto contents = readWholeFile(file);
    // A failed read and a failed decode both end as unreadable with no entries; only the logged
    // reason tells them apart.
    auto decoded = contents ? decodeHistory(*contents) : std::nullopt;
    if (!decoded) {
        result.status = HistoryReadResult::Status::unreadable;
        keepAside(contents ? "history file cannot be decoded" : "history file cannot be read");
        return result;
    }
    result.entries = std::move(decoded->entries);
    // Some records were dropped. The decoded entries are still returned, but the file is moved
    // aside so that the records it could not read are kept in that file.
    if (decoded->undecodableRecords > 0) {
        result.status = HistoryReadResult::Status::partiallyLoaded;
        keepAside(std::to_string(decoded->undecodableRecords) + " history record(s) cannot be decoded");
    } else {
        result.status = HistoryReadResult::Status::loaded;
    }
    return result;
}

FileWriteResult writeHistoryFile(const std::filesystem::path& file, const std::string& encoded) {
    // The folder is created first. If that fails, the result names the folder and the system's
    // message, and no write is tried.
    if (std::error_code ec = createPrivateFolders(file.parent_path())) {
        return FileWriteResult{"cannot create the folder " + file.parent_path().string() + ": " +
                               ec.message()};
    }
    return writeFileAtomically(file, encoded);
}

void HistoryFileWriter::keepUntilMovedAside(Date foundAt) {
    std::lock_guard lock(mutex_);
    // The time the damage was found is stored so that moveAside is later given it instead of the
    // time of the write.
    damagedFileFoundAt_ = foundAt;
}

bool HistoryFileWriter::write(const std::string& encoded) {
    std::lock_guard lock(mutex_);
    if (damagedFileFoundAt_) {
        std::error_code ec;
        // If the file is gone by the time of the write, there is nothing to keep, and the pending
        // move is cleared without one.
        if (std::filesystem::exists(file_, ec)) {
            auto aside = moveAside(file_, *damagedFileFoundAt_);
            if (!aside) {
                logLine("History", "not written: the damaged " + file_.string() +
                                       " still cannot be moved aside; trying again at the next write");
                // The pending time stays set, so every later write retries the move before it
                // writes.
                return false;
            }
            logLine("History", "the damaged history file is kept as " + aside->string());
        }
        damagedFileFoundAt_.reset();
    }
    // The write is reached only once no damaged file is waiting to be moved aside.
    if (FileWriteResult written = writeHistoryFile(file_, encoded); !written) {
        logLine("History", "not written: " + written.reason);
        return false;
    }
    return true;
}

}  // namespace corvane
