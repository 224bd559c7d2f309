// One saved text of the snippet library, with its JSON form inside "snippets.json" and snippet archives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/uuid.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

// The highest usage count kept: counts stop there instead of overflowing, and larger stored or imported
// counts are read as this.
inline constexpr std::int64_t kMaxSnippetUsageCount = 0x7FFFFFFF;

// Snippets have no equality of their own: the library matches them by id.
struct Snippet {
    Uuid id;
    std::string title;  // the menu title
    std::string text;   // what is pasted
    // Kept through reading and writing unchanged; nothing in the library sets it.
    std::optional<std::int64_t> shortcut;
    // Pastes this snippet while a menu is open; unique within the list that holds the snippet.
    std::optional<SnippetShortcut> customShortcut;
    std::int64_t usageCount = 0;

    // A new snippet: a fresh random id, no shortcuts, never used.
    static Snippet make(std::string title, std::string text);

    // "id", "title", "text" and "usageCount" always; "shortcut" and "customShortcut" only when set.
    JsonValue toJson() const;
    // "usageCount" absent or null reads as 0; it is clamped to 0...kMaxSnippetUsageCount.
    static Snippet fromJson(const JsonObjectReader& reader);
};

}  // namespace corvane
