/*
 * Converts a snippet library between its JSON form and StoreData in two ways, strict and lenient.
 * In the strict way, decodeLibraryDocument and StoreData::fromJson need every record to decode;
 * they try the object form first and then the bare array of groups. In the lenient way,
 * decodeStoredLibrary walks the parsed document itself through decodeGroups, decodeGroup and
 * decodeSnippets. Each of these adds a failing record to library.skippedRecords and keeps the
 * rest. encodeStoreData writes the object form one record at a time instead of building one tree
 * for the whole library.
 */
#include "snippets/store_data.h"

#include "base/json_details.h"
#include "base/json_fields.h"

namespace corvane {
namespace {

// Builds the location used in skip messages: "groups" and 2 give "groups[2]".
std::string indexed(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The snippets of `array` that decode; the others are listed in `library.skippedRecords`.
std::vector<Snippet> decodeSnippets(const JsonValue& array, const std::string& path, StoredLibrary& library,
                                    bool& leftOut) {
    std::vector<Snippet> snippets;
    for (std::size_t i = 0; i < array.size(); ++i) {
        try {
            // Each element is decoded on its own, so a JsonDecodeError from one element is caught
            // here and the elements after it are still tried.
            snippets.push_back(Snippet::fromJson(JsonObjectReader(array[i], indexed(path, i))));
        } catch (const JsonDecodeError& error) {
            library.skippedRecords.push_back(indexed(path, i) + " (" + error.what() + ")");
            // Only ever set, never cleared, so the caller sees true once any snippet of the array
            // has failed.
            leftOut = true;
        }
    }
    return snippets;
}

std::optional<SnippetGroup> decodeGroup(const JsonValue& value, const std::string& path,
                                        StoredLibrary& library) {
    try {
        // The group's own fields strictly, its snippets one by one.
        if (!value.is_object()) detail::throwJsonDecodeError(path, "expected an object");
        auto snippets = value.find("snippets");
        if (snippets == value.end() || !snippets->is_array()) {
            detail::throwJsonDecodeError(path + ".snippets", "expected an array");
        }
        // The group's fields are copied without "snippets", which becomes an empty array, so
        // SnippetGroup::fromJson judges only the group's own fields and a bad snippet cannot fail
        // the whole group.
        JsonValue fields = JsonValue::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() != "snippets") fields[it.key()] = it.value();
        }
        fields["snippets"] = JsonValue::array();
        SnippetGroup group = SnippetGroup::fromJson(JsonObjectReader(fields, path));
        bool leftOut = false;
        // The leniently decoded snippets replace the empty list decoded above; failures are listed
        // under path + ".snippets", for example "groups[1].snippets[0]".
        group.snippets = decodeSnippets(*snippets, path + ".snippets", library, leftOut);
        // Only a pack group loses its version for a missing snippet; a user group keeps the
        // snippets that remain as they are.
        if (leftOut && group.isPackGroup()) group.packVersion.reset();
        return group;
    } catch (const JsonDecodeError& error) {
        // A group that is not an object, lacks a "snippets" array or has bad fields of its own is
        // dropped whole, with all its snippets, under one entry.
        library.skippedRecords.push_back(path + " (" + error.what() + ")");
        return std::nullopt;
    }
}

std::vector<SnippetGroup> decodeGroups(const JsonValue& array, const std::string& path,
                                       StoredLibrary& library) {
    std::vector<SnippetGroup> groups;
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Failed groups are skipped, so the index in a message is the group's place in the stored
        // array, not its place in the result.
        if (auto group = decodeGroup(array[i], indexed(path, i), library))
            groups.push_back(std::move(*group));
    }
    return groups;
}

}  // namespace

JsonValue StoreData::toJson() const {
    return JsonObjectWriter().set("rootSnippets", rootSnippets).set("groups", groups).done();
}

StoreData StoreData::fromJson(const JsonObjectReader& reader) {
    // Both arrays are decoded strictly, so one record that throws makes the whole StoreData fail.
    return StoreData{reader.required<std::vector<Snippet>>("rootSnippets"),
                     reader.required<std::vector<SnippetGroup>>("groups")};
}

namespace {

// encodeJson of the array of records, as a member of the top object: one record at a time, so a large
// library is never held as one document tree beside its bytes.
template <class Record>
void appendRecordArray(std::string& out, const std::vector<Record>& records) {
    // An empty vector is written as "[]" on the same line as its key.
    if (records.empty()) {
        out += "[]";
        return;
    }
    out.push_back('[');
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Each record starts on its own line, four spaces in, with a comma before every record but
        // the first: two records give "[\n    r0,\n    r1\n  ]".
        out += i == 0 ? "\n    " : ",\n    ";
        appendJsonValue(out, records[i].toJson(), 2);
    }
    out += "\n  ]";
}

}  // namespace

std::string encodeStoreData(const StoreData& data) {
    // What encodeJson(data.toJson()) writes: its two keys in sorted order.
    std::string out = "{\n  \"groups\" : ";
    appendRecordArray(out, data.groups);
    out += ",\n  \"rootSnippets\" : ";
    appendRecordArray(out, data.rootSnippets);
    out += "\n}";
    return out;
}

std::optional<StoreData> decodeLibraryDocument(const JsonValue& document) {
    // The object form is tried first; the bare array of groups is tried only when that fails.
    if (auto data = decodeJsonAs<StoreData>(document)) return data;
    if (auto groups = decodeJsonAs<std::vector<SnippetGroup>>(document))
        return StoreData{{}, std::move(*groups)};
    return std::nullopt;
}

std::optional<StoreData> decodeLibraryText(std::string_view text) {
    std::optional<JsonValue> document = decodeJson(text);
    if (!document) return std::nullopt;
    return decodeLibraryDocument(*document);
}

std::optional<StoredLibrary> decodeStoredLibrary(std::string_view text) {
    JsonDecodeDetails details;
    // Unlike decodeLibraryText, this parse also collects the keys that repeat, which are handed on
    // in the result.
    std::optional<JsonValue> document = decodeJson(text, details);
    if (!document) return std::nullopt;
    StoredLibrary library;
    library.repeatedKeys = std::move(details.repeatedKeys);
    // The bare array form: with an empty base path, messages read like "[0]" or "[0].snippets[1]".
    if (document->is_array()) {
        library.data.groups = decodeGroups(*document, "", library);
        return library;
    }
    if (!document->is_object()) return std::nullopt;
    auto roots = document->find("rootSnippets");
    auto groups = document->find("groups");
    // A missing key, or one that is not an array, makes the whole text unreadable instead of
    // giving a partial library.
    if (roots == document->end() || !roots->is_array() || groups == document->end() || !groups->is_array()) {
        return std::nullopt;
    }
    bool leftOut = false;
    // Root snippets are decoded before groups, so their skip entries come first in skippedRecords.
    library.data.rootSnippets = decodeSnippets(*roots, "rootSnippets", library, leftOut);
    library.data.groups = decodeGroups(*groups, "groups", library);
    return library;
}

}  // namespace corvane
