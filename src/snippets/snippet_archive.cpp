/*
 * Converts snippet archives to and from JSON objects, encodes an archive as the file's text, and
 * names each archive error, which SnippetArchiveException carries in its message and keeps for
 * callers.
 */
#include "snippets/snippet_archive.h"

#include "base/json_fields.h"

namespace corvane {

JsonValue SnippetArchive::toJson() const {
    return JsonObjectWriter()
        .set("format", format)
        .set("version", version)
        .set("rootSnippets", rootSnippets)
        .set("groups", groups)
        .done();
}

SnippetArchive SnippetArchive::fromJson(const JsonObjectReader& reader) {
    // The reader calls match the member order of SnippetArchive (format, version, rootSnippets,
    // groups), since the braces fill members by position.
    return SnippetArchive{reader.required<std::string>("format"), reader.required<std::int64_t>("version"),
                          reader.required<std::vector<Snippet>>("rootSnippets"),
                          reader.required<std::vector<SnippetGroup>>("groups")};
}

std::string encodeSnippetArchive(const SnippetArchive& archive) {
    return encodeJson(archive.toJson());
}

std::string_view rawValue(SnippetArchiveError error) {
    switch (error) {
        case SnippetArchiveError::invalidArchive:
            return "invalidArchive";
        case SnippetArchiveError::unsupportedVersion:
            return "unsupportedVersion";
        case SnippetArchiveError::groupNotFound:
            return "groupNotFound";
        case SnippetArchiveError::singleGroupRequired:
            return "singleGroupRequired";
        case SnippetArchiveError::saveFailed:
            return "saveFailed";
    }
    // A value outside the listed enumerators, such as one made by a cast, is named as
    // invalidArchive.
    return "invalidArchive";
}

SnippetArchiveException::SnippetArchiveException(SnippetArchiveError error)
    : std::runtime_error("snippet archive: " + std::string(rawValue(error))), error_(error) {}

}  // namespace corvane
