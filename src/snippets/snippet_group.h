// A named list of snippets, either the user's own or installed from a built-in pack, with its JSON form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/uuid.h"
#include "snippets/snippet.h"

namespace corvane {

// Groups have no equality of their own: the library matches them by id (and, on import, by name).
struct SnippetGroup {
    Uuid id;
    std::string name;
    std::vector<Snippet> snippets;  // in display order
    // Set together on a group installed from a built-in pack: the pack's raw value, the group's id inside
    // the pack ("main") and the version of the pack table it was built from.
    std::optional<std::string> packID;
    std::optional<std::string> packGroupID;
    std::optional<std::int64_t> packVersion;

    // A user group: a fresh random id, no pack fields.
    static SnippetGroup make(std::string name, std::vector<Snippet> snippets = {});

    // The store's edit operations refuse to change a group that carries a pack id, whether or not the
    // id names a pack this version knows.
    bool isPackGroup() const { return packID.has_value(); }

    // "id", "name" and "snippets" always; the pack fields only when set.
    JsonValue toJson() const;
    static SnippetGroup fromJson(const JsonObjectReader& reader);
};

}  // namespace corvane
