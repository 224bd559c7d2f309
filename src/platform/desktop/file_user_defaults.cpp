/*
 * Keeps user defaults in the in-memory map `values_` and saves them to one JSON file through a
 * `WriteSlot` that is shared with a writer. `set` and `remove` record each change in the slot, and
 * `changed` schedules a debounced `write`. `write` raises the slot's generation and runs
 * `writeOnWriter` on the serial queue, or inline when there is no queue. The writer skips requests
 * that a newer one has replaced, re-encodes only the changed keys into cached member texts through
 * `takeChanges` and `encodeMember`, and streams the object in slices through
 * `writeFileAtomically`. `load` runs at construction: it seeds the slot with every key read and
 * moves a damaged file aside, and `damagedFileFoundAt_` refuses writes while that move keeps
 * failing.
 */
#include "platform/desktop/file_user_defaults.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/files.h"
#include "base/json_details.h"
#include "base/json_fields.h"
#include "base/log.h"

namespace corvane {
namespace fs = std::filesystem;
namespace {

// Wraps a value as {"type": type, "value": value}, the shape `decodeValue` requires of every
// entry, top-level or nested.
JsonValue typed(const char* type, JsonValue value) {
    JsonValue entry = JsonValue::object();
    entry["type"] = type;
    entry["value"] = std::move(value);
    return entry;
}

// Declared ahead because `encodeValue` and `encodeDictionary` call each other for nested arrays
// and dictionaries.
JsonValue encodeDictionary(const DefaultsValue::Dictionary& dictionary);

JsonValue encodeValue(const DefaultsValue& value) {
    switch (value.kind()) {
        case DefaultsValue::Kind::Bool:
            return typed("bool", *value.asBool());
        case DefaultsValue::Kind::Integer:
            return typed("integer", *value.asInteger());
        case DefaultsValue::Kind::Double: {
            double d = *value.asDouble();
            // JSON has no number for NaN or the infinities, so they are stored as the strings
            // "nan", "inf" and "-inf", which `decodeDouble` turns back into doubles; for example,
            // negative infinity is stored as "-inf".
            if (std::isnan(d)) return typed("double", "nan");
            if (std::isinf(d)) return typed("double", d > 0 ? "inf" : "-inf");
            return typed("double", d);
        }
        case DefaultsValue::Kind::String:
            return typed("string", *value.asString());
        case DefaultsValue::Kind::Data:
            return typed("data", jsonBytes(*value.asData()));
        case DefaultsValue::Kind::Date:
            // A date is stored as a double number of seconds, read back through
            // `Date::fromSecondsSince1970`.
            return typed("date", value.asDate()->secondsSince1970());
        case DefaultsValue::Kind::Array: {
            JsonValue array = JsonValue::array();
            for (const DefaultsValue& element : *value.asArray()) array.push_back(encodeValue(element));
            return typed("array", std::move(array));
        }
        case DefaultsValue::Kind::Dictionary:
            return typed("dictionary", encodeDictionary(*value.asDictionary()));
    }
    return typed("bool", false);  // not reached: every kind is handled above
}

JsonValue encodeDictionary(const DefaultsValue::Dictionary& dictionary) {
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : dictionary) object[key] = encodeValue(value);
    return object;
}

// A key's member text in the file, as encodeJsonTopLevelMember writes its typed entry, into `out`. A
// bool, number or string is written here directly: a file of a million such keys is encoded in a fraction
// of the time that building each entry's JSON object takes.
void encodeMember(std::string& out, const std::string& key, const DefaultsValue& value) {
    // The caller reuses one buffer for every key, so the previous key's text is cleared first.
    out.clear();
    const char* type = nullptr;
    JsonValue scalar;
    switch (value.kind()) {
        case DefaultsValue::Kind::Bool:
            type = "bool";
            scalar = *value.asBool();
            break;
        case DefaultsValue::Kind::Integer:
            type = "integer";
            scalar = *value.asInteger();
            break;
        case DefaultsValue::Kind::Double:
            // A non-finite double leaves `type` null so that it goes through `encodeValue`, which
            // writes its string form.
            if (!std::isfinite(*value.asDouble())) break;
            type = "double";
            scalar = *value.asDouble();
            break;
        case DefaultsValue::Kind::String:
            type = "string";
            break;
        default:
            break;
    }
    // Data, dates, arrays, dictionaries and non-finite doubles build a full JSON entry instead.
    if (type == nullptr) {
        out = encodeJsonTopLevelMember(key, encodeValue(value));
        return;
    }
    out += '"';
    appendJsonStringContent(out, key);
    // For key "a" holding true, the text comes out as "a" : {\n    "type" : "bool",\n    "value" :
    // true\n  }. The indentation fits the "{\n  " and ",\n  " separators that `writeOnWriter` puts
    // before each member.
    out += "\" : {\n    \"type\" : \"";
    out += type;
    out += "\",\n    \"value\" : ";
    // A string's text is escaped straight into the buffer. Bools, integers and finite doubles
    // print the scalar set in the switch.
    if (const std::string* text = value.asString()) {
        out += '"';
        appendJsonStringContent(out, *text);
        out += '"';
    } else {
        out += encodeJson(scalar);
    }
    out += "\n  }";
}

DefaultsValue::Dictionary decodeDictionary(const JsonValue& object, const std::string& path);

// Only the three exact strings are special. Any other string, or a non-number, reaches
// `fromJsonValue<double>`, which reports the error at `path`.
double decodeDouble(const JsonValue& value, const std::string& path) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (text == "inf") return std::numeric_limits<double>::infinity();
        if (text == "-inf") return -std::numeric_limits<double>::infinity();
    }
    return fromJsonValue<double>(value, path);
}

DefaultsValue decodeValue(const JsonValue& entry, const std::string& path) {
    JsonObjectReader reader(entry, path);
    std::string type = reader.required<std::string>("type");
    // Error paths nest. A bad value under top-level key "k" is reported at "k.value", and the
    // third element of its array at "k.value[2].value".
    const std::string valuePath = path.empty() ? "value" : path + ".value";
    auto it = entry.find("value");
    // A missing value throws rather than taking a default, so `readDefaultsFile` drops just this
    // key.
    if (it == entry.end()) detail::throwJsonDecodeError(valuePath, "missing");
    const JsonValue& value = *it;
    if (type == "bool") return DefaultsValue(fromJsonValue<bool>(value, valuePath));
    if (type == "integer") return DefaultsValue(fromJsonValue<std::int64_t>(value, valuePath));
    if (type == "double") return DefaultsValue(decodeDouble(value, valuePath));
    if (type == "string") return DefaultsValue(fromJsonValue<std::string>(value, valuePath));
    if (type == "data") return DefaultsValue(fromJsonValue<Bytes>(value, valuePath));
    if (type == "date")
        return DefaultsValue(Date::fromSecondsSince1970(fromJsonValue<double>(value, valuePath)));
    if (type == "array") {
        if (!value.is_array()) detail::throwJsonDecodeError(valuePath, "expected an array");
        DefaultsValue::Array array;
        for (std::size_t i = 0; i < value.size(); ++i) {
            array.push_back(decodeValue(value[i], valuePath + "[" + std::to_string(i) + "]"));
        }
        return DefaultsValue(std::move(array));
    }
    if (type == "dictionary") return DefaultsValue(decodeDictionary(value, valuePath));
    // An unrecognised type name throws with the path of its "type" field, and this also ends a
    // nested decode. One bad element drops the whole top-level key.
    detail::throwJsonDecodeError(path.empty() ? "type" : path + ".type", "unknown type \"" + type + "\"");
}

DefaultsValue::Dictionary decodeDictionary(const JsonValue& object, const std::string& path) {
    if (!object.is_object()) detail::throwJsonDecodeError(path, "expected an object");
    DefaultsValue::Dictionary dictionary;
    for (auto it = object.begin(); it != object.end(); ++it) {
        dictionary.emplace(it.key(),
                           decodeValue(it.value(), path.empty() ? it.key() : path + "." + it.key()));
    }
    return dictionary;
}

// `missing` means there is no entry at the path. `decoded` means an object was read, possibly with
// keys dropped. `unreadable` means nothing in the file could be used, and `problem` says why.
enum class ReadOutcome { missing, decoded, unreadable };

// Reads a defaults-format file. A key whose entry cannot be decoded is dropped and described in
// `droppedKeys` while the others load; `problem` says why a file that exists could not be used at all.
ReadOutcome readDefaultsFile(const fs::path& file, DefaultsValue::Dictionary& values,
                             std::vector<std::string>& droppedKeys, std::string& problem) {
    // A link that leads nowhere is unreadable like a damaged file: it is kept aside and the defaults are
    // written in our folder, never at a place the link names.
    if (!entryExists(file)) return ReadOutcome::missing;
    // Reading, parsing and the object check each stop with `unreadable`, before any key is put
    // into `values`.
    std::optional<std::string> text = readWholeFile(file);
    if (!text) {
        problem = "cannot be read";
        return ReadOutcome::unreadable;
    }
    JsonDecodeDetails details;
    std::optional<JsonValue> json = decodeJson(*text, details);
    if (!json) {
        problem = "not valid JSON";
        return ReadOutcome::unreadable;
    }
    if (!json->is_object()) {
        problem = "not a JSON object";
        return ReadOutcome::unreadable;
    }
    // Each top-level key is decoded on its own: a `JsonDecodeError` in one entry drops only that
    // key and records its message. Other exceptions are not caught here.
    for (auto it = json->begin(); it != json->end(); ++it) {
        try {
            values.emplace(it.key(), decodeValue(it.value(), it.key()));
        } catch (const JsonDecodeError& e) {
            droppedKeys.push_back("\"" + it.key() + "\" (" + e.what() + ")");
        }
    }
    // A repeated key is damage too: the first of its values that holds something is read, the others
    // are dropped and the file is kept aside like one with a key that cannot be decoded.
    for (const auto& key : details.repeatedKeys)
        droppedKeys.push_back("\"" + key + "\" (repeated: the values after the one read)");
    return ReadOutcome::decoded;
}

// Rejects "", ".", "..", and any name containing '/' or NUL. For example, "../x" is refused, so
// `domain + ".json"` names a file directly inside the domains folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

FileUserDefaults::FileUserDefaults(MainLoop& loop, fs::path file, SerialQueue* writer)
    : loop_(loop), file_(std::move(file)), writer_(writer) {
    // The file is read synchronously, on the constructing thread, before the store can be used.
    load();
}

FileUserDefaults::~FileUserDefaults() {
    // The order matters. The debounce item is cancelled first so that it cannot run on a destroyed
    // store. The queue is then drained so that `lastQueuedWriteFailed` reflects every queued write
    // before the final synchronous write decides whether to run.
    if (pendingWrite_) pendingWrite_->cancel();
    if (writer_) writer_->sync([] {});
    if (dirty_ || lastQueuedWriteFailed()) write(true);
}

fs::path FileUserDefaults::defaultFile(const Paths& paths) {
    return paths.configFolder() / "defaults.json";
}

void FileUserDefaults::load() {
    // Left by a write the process died in; at a start no write of ours is running.
    for (const auto& removed : removeStaleTemporaries(file_))
        logLine(logAreas::defaults, "removed the unfinished write " + removed.string());
    std::string problem;
    std::vector<std::string> droppedKeys;
    const ReadOutcome outcome = readDefaultsFile(file_, values_, droppedKeys, problem);
    // The writer starts from every key loaded, all of them still to encode.
    {
        // Every loaded key is seeded as a change because the writer rebuilds the file from its
        // cached members alone. Without this, the first write would keep only the keys changed
        // since start.
        std::lock_guard lock(slot_->mutex);
        for (const auto& [key, value] : values_)
            slot_->changes.emplace_hint(slot_->changes.end(), key, value);
    }
    // A missing file or a clean read leaves nothing to report or move.
    if (outcome == ReadOutcome::missing) return;
    if (outcome == ReadOutcome::decoded && droppedKeys.empty()) return;
    for (const std::string& key : droppedKeys) {
        logError(logAreas::defaults, "the defaults file " + file_.string() + ": dropped the key " + key);
    }
    if (outcome == ReadOutcome::unreadable) {
        // Discards anything partly collected so that the store starts empty.
        values_.clear();
        problem = "is unreadable (" + problem + ")";
    } else {
        problem = "has keys that cannot be decoded";
    }
    // The file is renamed using the current time. Only when that succeeds may a new file take its
    // place.
    if (std::optional<fs::path> moved = moveAside(file_, loop_.now())) {
        logError(logAreas::defaults,
                 "the defaults file " + file_.string() + " " + problem + "; moved it to " + moved->string() +
                     (outcome == ReadOutcome::unreadable ? " and started with empty defaults"
                                                         : " and kept the other keys"));
        // Written back at once, so the keys that did load survive even if nothing changes later; a
        // failed write stays due and is tried again at the next write.
        if (outcome == ReadOutcome::decoded) {
            // When some keys were dropped, the remaining keys are written right away, replacing
            // the moved file. An unreadable file instead leaves the store empty with nothing
            // written until a change or `synchronize`.
            dirty_ = true;
            write();
        }
    } else {
        // Writing now would destroy the only copy of the user's settings.
        damagedFileFoundAt_ = loop_.now();
        logError(logAreas::defaults,
                 "the defaults file " + file_.string() + " " + problem +
                     " and could not be moved aside; changes are not saved until it can be");
    }
}

std::optional<DefaultsValue> FileUserDefaults::object(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Returns a copy of the stored value, or nullopt for a key never set or since removed.
    return it->second;
}

void FileUserDefaults::set(const std::string& key, DefaultsValue value) {
    auto it = values_.find(key);
    // Setting a key to an equal value is a no-op: no change is noted and no write is scheduled.
    if (it != values_.end() && it->second == value) return;
    // Noted before the assignment below, which moves `value` away.
    noteChange(key, value);
    values_[key] = std::move(value);
    changed();
}

void FileUserDefaults::remove(const std::string& key) {
    // Removing an absent key does nothing.
    if (values_.erase(key) == 0) return;
    // A nullopt change tells `takeChanges` to erase the key's member text.
    noteChange(key, std::nullopt);
    changed();
}

void FileUserDefaults::noteChange(const std::string& key, std::optional<DefaultsValue> value) {
    std::lock_guard lock(slot_->mutex);
    // Only the latest change per key reaches the writer. For example, `set("a", 1)` followed by
    // `remove("a")` leaves a single removal for "a".
    slot_->changes.insert_or_assign(key, std::move(value));
}

void FileUserDefaults::encodeAhead() {
    // The task holds the slot by shared pointer, so it stays valid on the queue even after the
    // store is gone. A `false` result is ignored: `takeChanges` has already logged it and put the
    // changes back for the next write.
    auto encode = [slot = slot_] { static_cast<void>(takeChanges(*slot)); };
    if (writer_) {
        writer_->async(std::move(encode));
    } else {
        encode();
    }
}

std::optional<DefaultsValue> FileUserDefaults::objectInDomain(const std::string& domain,
                                                              const std::string& key) const {
    if (!isPlainFileName(domain)) return std::nullopt;
    DefaultsValue::Dictionary values;
    std::vector<std::string> droppedKeys;
    std::string problem;
    // The domain file is read again on each call with no caching. A file with some dropped keys
    // still counts as decoded, so its good keys can be found.
    if (readDefaultsFile(file_.parent_path() / "domains" / (domain + ".json"), values, droppedKeys,
                         problem) != ReadOutcome::decoded) {
        return std::nullopt;
    }
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void FileUserDefaults::synchronize() {
    if (pendingWrite_) {
        pendingWrite_->cancel();
        pendingWrite_.reset();
    }
    // A write still queued lands first, so that this one is the last.
    if (writer_) writer_->sync([] {});
    std::error_code error;
    // The file is also written when it does not exist, even with no changes, so an empty store
    // gets an empty file. If `fs::exists` fails, it returns false, which also leads to a write.
    if (dirty_ || lastQueuedWriteFailed() || !fs::exists(file_, error)) write(true);
}

bool FileUserDefaults::lastQueuedWriteFailed() {
    std::lock_guard lock(slot_->mutex);
    // Set by `writeOnWriter` after each write it does not skip, and cleared when that write
    // succeeds.
    return slot_->failed;
}

void FileUserDefaults::changed() {
    dirty_ = true;
    // Each change cancels and reposts the timer, so a burst of changes gives one write,
    // `kWriteDelay` seconds after the last. The captured `this` relies on the destructor
    // cancelling `pendingWrite_`.
    if (pendingWrite_) pendingWrite_->cancel();
    pendingWrite_ = loop_.postAfter(kWriteDelay, [this] {
        pendingWrite_.reset();
        // Checked again because `synchronize` may already have written in the meantime.
        if (dirty_ || lastQueuedWriteFailed()) write();
    });
}

bool FileUserDefaults::takeChanges(WriteSlot& slot) {
    std::map<std::string, std::optional<DefaultsValue>, std::less<>> changes;
    {
        std::lock_guard lock(slot.mutex);
        // The changes are swapped out under the lock, so the main thread can keep noting changes
        // while the encoding below runs unlocked.
        changes.swap(slot.changes);
    }
    if (changes.empty()) return true;
    std::string text;  // one buffer for every key's text
    // Both maps are sorted by the same ordering, so each insertion hinted with the previous result
    // lands next to it. After an erase, the hint is reset because it may point at the erased
    // member.
    auto hint = slot.members.begin();
    try {
        for (const auto& [key, value] : changes) {
            if (!value) {
                // `std::less<>` allows the lookup by `string_view` without building a pool string.
                if (auto gone = slot.members.find(std::string_view(key)); gone != slot.members.end())
                    slot.members.erase(gone);
                hint = slot.members.begin();
                continue;
            }
            encodeMember(text, key, *value);
            // Key and text are copied into strings allocated from the slot's pool.
            hint = slot.members.insert_or_assign(hint, std::pmr::string(key, &slot.memory),
                                                 std::pmr::string(text, &slot.memory));
        }
    } catch (const JsonEncodeError& e) {
        // Members encoded before the failure stay updated, but the whole batch is put back.
        // Re-encoding those keys later gives the same text.
        logError(logAreas::defaults, std::string("not written: could not encode the defaults: ") + e.what());
        // Kept for the next write, unless the key changed again meanwhile.
        std::lock_guard lock(slot.mutex);
        // `insert` does not overwrite, so a change noted while this batch was encoding wins over
        // the older one put back here.
        for (auto& change : changes) slot.changes.insert(std::move(change));
        return false;
    }
    return true;
}

void FileUserDefaults::writeOnWriter(WriteSlot& slot, const fs::path& file, std::uint64_t generation) {
    {
        std::lock_guard lock(slot.mutex);
        // A newer write is queued behind this one and writes these changes too.
        if (slot.newestWrite != generation) return;
    }
    // Stays failed when encoding fails, so `slot.failed` is set and the next write tries again.
    FileWriteResult written = FileWriteResult::failed("the defaults cannot be encoded");
    if (takeChanges(slot)) {
        written = writeFileAtomically(file, [&slot](const FileContentWriter& write) {
            // An empty store still produces a valid object, "{}".
            if (slot.members.empty()) return write("{}");
            // A slice at a time: a file of megabytes is never put together whole.
            constexpr std::size_t kSlice = 256 * 1024;
            std::string text;
            text.reserve(kSlice + 4096);
            bool first = true;
            for (const auto& [key, member] : slot.members) {
                // With members A and B, the text is "{\n  A,\n  B\n}".
                text += first ? "{\n  " : ",\n  ";
                first = false;
                text += std::string_view(member);
                // The buffer is handed to `write` once it reaches 256 KiB. A false result from
                // `write` ends the stream and returns false.
                if (text.size() >= kSlice) {
                    if (!write(text)) return false;
                    text.clear();
                }
            }
            text += "\n}";
            return write(text);
        });
        if (!written) logError(logAreas::defaults, "not written: " + written.reason);
    }
    std::lock_guard lock(slot.mutex);
    // Tried again at the next write or synchronize().
    slot.failed = !written;
}

bool FileUserDefaults::write(bool now) {
    if (damagedFileFoundAt_) {
        if (entryExists(file_)) {
            // The move uses the time the damage was first found, not now, when naming the file it
            // moves aside.
            std::optional<fs::path> moved = moveAside(file_, *damagedFileFoundAt_);
            if (!moved) {
                logError(logAreas::defaults, "not written: the damaged defaults file " + file_.string() +
                                                 " still cannot be moved aside");
                return false;
            }
            logError(logAreas::defaults, "the damaged defaults file is kept as " + moved->string());
        }
        // Cleared whether the file was moved or had already disappeared; from then on writes
        // proceed.
        damagedFileFoundAt_.reset();
    }
    if (file_.has_parent_path()) {
        if (std::error_code failed = createPrivateFolders(file_.parent_path())) {
            logError(logAreas::defaults, "not written: cannot create the folder " +
                                             file_.parent_path().string() + ": " + failed.message());
            return false;
        }
    }
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(slot_->mutex);
        // Each request takes a new generation under the lock. Only the task holding the newest
        // generation writes; older queued tasks return at once.
        generation = ++slot_->newestWrite;
    }
    auto task = [slot = slot_, file = file_, generation] { writeOnWriter(*slot, file, generation); };
    // `dirty_` is cleared before the task runs. On the async path, the result is unknown here and
    // shows up later through `lastQueuedWriteFailed` in the timer, `synchronize` or the
    // destructor.
    dirty_ = false;
    if (!writer_) {
        task();
    } else if (now) {
        writer_->sync(std::move(task));
    } else {
        writer_->async(std::move(task));
        return true;
    }
    // After an inline or waited write, the flag describes this write. On failure, `dirty_` is set
    // again so the next timer or `synchronize` retries.
    if (lastQueuedWriteFailed()) {
        dirty_ = true;
        return false;
    }
    return true;
}

}  // namespace corvane
