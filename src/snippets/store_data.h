// The document of "snippets.json": the root snippets and the groups. Older libraries were a bare list of
// groups, which still reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "snippets/snippet.h"
#include "snippets/snippet_group.h"

namespace corvane {

struct StoreData {
    std::vector<Snippet> rootSnippets;
    std::vector<SnippetGroup> groups;

    // {"groups": [...], "rootSnippets": [...]}, both always written.
    JsonValue toJson() const;
    // Both keys are required.
    static StoreData fromJson(const JsonObjectReader& reader);
};

// The bytes of a library document: pretty-printed with sorted keys.
std::string encodeStoreData(const StoreData& data);

// Reads the object form, else the bare array of groups (no root snippets); nullopt when the text is
// neither. One malformed record anywhere makes the whole document unreadable.
std::optional<StoreData> decodeLibraryDocument(const JsonValue& document);
std::optional<StoreData> decodeLibraryText(std::string_view text);

// What reading a stored library leniently found.
struct StoredLibrary {
    StoreData data;
    // One line per record left out: where it was ("groups[1].snippets[0]") and why.
    std::vector<std::string> skippedRecords;
    // The keys an object of the document repeats, by path ("groups", "groups[0].name"); of each the first
    // value that holds something was read.
    std::vector<std::string> repeatedKeys;
};

// Reads "snippets.json" so that one damaged record does not cost the rest: as decodeLibraryText, except
// that a group or snippet record that cannot be decoded is left out and listed. A pack group that lost a
// snippet this way loses its version too, so the pack reconciliation rebuilds it whole. nullopt when the
// text is not JSON or has neither form (an object lacking "groups" or "rootSnippets" included).
std::optional<StoredLibrary> decodeStoredLibrary(std::string_view text);

}  // namespace corvane
