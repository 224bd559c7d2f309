/*
 * Creates snippets with fresh random ids and converts them to and from JSON objects through the
 * writer and reader helpers. The two shortcut fields are written only when set.
 */
#include "snippets/snippet.h"

#include <algorithm>

#include "base/json_fields.h"

namespace corvane {

Snippet Snippet::make(std::string title, std::string text) {
    Snippet snippet;
    snippet.id = Uuid::random();
    snippet.title = std::move(title);
    snippet.text = std::move(text);
    return snippet;
}

JsonValue Snippet::toJson() const {
    return JsonObjectWriter()
        .set("id", id)
        .set("title", title)
        .set("text", text)
        .setOptional("shortcut", shortcut)
        .setOptional("customShortcut", customShortcut)
        .set("usageCount", usageCount)
        .done();
}

Snippet Snippet::fromJson(const JsonObjectReader& reader) {
    Snippet snippet;
    snippet.id = reader.required<Uuid>("id");
    snippet.title = reader.required<std::string>("title");
    snippet.text = reader.required<std::string>("text");
    snippet.shortcut = reader.optional<std::int64_t>("shortcut");
    snippet.customShortcut = reader.optional<SnippetShortcut>("customShortcut");
    // A negative stored count reads as 0 and a larger one as kMaxSnippetUsageCount.
    snippet.usageCount = std::clamp<std::int64_t>(reader.optional<std::int64_t>("usageCount").value_or(0), 0,
                                                  kMaxSnippetUsageCount);
    return snippet;
}

}  // namespace corvane
