/*
 * Builds user groups with a fresh random id and converts groups to and from their JSON object
 * form, where the pack fields appear only when set.
 */
#include "snippets/snippet_group.h"

#include "base/json_fields.h"

namespace corvane {

// The pack fields stay empty, so isPackGroup() is false until a caller such as makeGroup sets
// packID.
SnippetGroup SnippetGroup::make(std::string name, std::vector<Snippet> snippets) {
    SnippetGroup group;
    group.id = Uuid::random();
    group.name = std::move(name);
    group.snippets = std::move(snippets);
    return group;
}

JsonValue SnippetGroup::toJson() const {
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .set("snippets", snippets)
        .setOptional("packID", packID)
        .setOptional("packGroupID", packGroupID)
        .setOptional("packVersion", packVersion)
        .done();
}

// The pack fields are read one by one, so a stored group may come back with only some of them set.
SnippetGroup SnippetGroup::fromJson(const JsonObjectReader& reader) {
    SnippetGroup group;
    group.id = reader.required<Uuid>("id");
    group.name = reader.required<std::string>("name");
    group.snippets = reader.required<std::vector<Snippet>>("snippets");
    group.packID = reader.optional<std::string>("packID");
    group.packGroupID = reader.optional<std::string>("packGroupID");
    group.packVersion = reader.optional<std::int64_t>("packVersion");
    return group;
}

}  // namespace corvane
