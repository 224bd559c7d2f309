// The snippet archive file that carries a whole library or one group between libraries, the errors of
// importing and exporting it, and what an import added.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/uuid.h"
#include "snippets/snippet.h"
#include "snippets/snippet_group.h"

namespace corvane {

inline constexpr std::string_view kSnippetArchiveFormat = "com.corvane.snippets";
inline constexpr std::int64_t kSnippetArchiveVersion = 1;

struct SnippetArchive {
    std::string format{kSnippetArchiveFormat};
    std::int64_t version = kSnippetArchiveVersion;
    std::vector<Snippet> rootSnippets;
    std::vector<SnippetGroup> groups;

    // All four keys, always.
    JsonValue toJson() const;
    // All four keys are required; the values of "format" and "version" are checked by the importer.
    static SnippetArchive fromJson(const JsonObjectReader& reader);
};

// The bytes of an archive file: pretty-printed with sorted keys, as "snippets.json".
std::string encodeSnippetArchive(const SnippetArchive& archive);

enum class SnippetArchiveError {
    invalidArchive,       // none of the readable document forms, or an archive of another format
    unsupportedVersion,   // an archive of another version
    groupNotFound,        // exporting a group id that no group has
    singleGroupRequired,  // a one-group import of a document with zero or several groups
    saveFailed,           // the imported library could not be written; the library is left as it was
};

std::string_view rawValue(SnippetArchiveError error);

// Thrown by the archive operations of the store; the settings pages answer every case alike.
class SnippetArchiveException : public std::runtime_error {
  public:
    explicit SnippetArchiveException(SnippetArchiveError error);
    SnippetArchiveError error() const { return error_; }

  private:
    SnippetArchiveError error_;
};

struct SnippetImportSummary {
    std::int64_t snippetCount = 0;  // snippets added
    std::int64_t groupCount = 0;    // groups added as new groups (not those merged into)
    std::optional<Uuid> groupID;    // one-group import: the group that received the snippets
};

}  // namespace corvane
