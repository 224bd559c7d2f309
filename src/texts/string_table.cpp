/*
 * Parses one language table into a map from key to entry. The whole table is refused on invalid
 * JSON, a root that is not an object, or a repeated top-level key; a single entry without a
 * non-empty text is skipped.
 */
#include "texts/string_table.h"

#include <nlohmann/json.hpp>
#include <set>

namespace corvane::texts {

std::optional<StringTable> StringTable::parse(std::string_view source) {
    using nlohmann::json;
    // A parsed object keeps only the last of two equal member names, so duplicates are caught
    // while parsing.
    std::set<std::string, std::less<>> seenKeys;
    bool duplicate = false;
    auto watchKeys = [&](int depth, json::parse_event_t event, json& parsed) {
        // Only keys at depth 1, the root object's member names, are checked; names repeated inside
        // an entry are not.
        if (depth == 1 && event == json::parse_event_t::key &&
            !seenKeys.insert(parsed.get<std::string>()).second) {
            duplicate = true;
        }
        return true;
    };
    json document = json::parse(source.begin(), source.end(), watchKeys, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object() || duplicate) return std::nullopt;

    StringTable table;
    for (const auto& [key, value] : document.items()) {
        // A malformed entry is left out silently, so the Localizer finds that key in the next
        // table or shows the key.
        if (!value.is_object()) continue;
        auto text = value.find("text");
        if (text == value.end() || !text->is_string() || text->get_ref<const std::string&>().empty()) {
            continue;
        }
        StringTableEntry entry;
        entry.text = text->get<std::string>();
        // The comment is optional here, and a comment that is not a string is ignored.
        if (auto comment = value.find("comment"); comment != value.end() && comment->is_string()) {
            entry.comment = comment->get<std::string>();
        }
        // Repeated keys were refused during the parse, so each emplace adds a new key.
        table.entries_.emplace(key, std::move(entry));
    }
    return table;
}

const StringTableEntry* StringTable::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace corvane::texts
