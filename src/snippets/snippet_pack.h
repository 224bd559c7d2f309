// The six built-in snippet packs: ready-made snippets that the user switches on as a whole. An enabled
// pack is one group in the library carrying the pack's raw value as its pack id.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snippets/snippet.h"
#include "snippets/snippet_group.h"

namespace corvane {

enum class SnippetPack { asciiMoods, arrows, statuses, codeReview, testData, dividers };

inline constexpr std::array<SnippetPack, 6> kAllSnippetPacks{
    SnippetPack::asciiMoods, SnippetPack::arrows,   SnippetPack::statuses,
    SnippetPack::codeReview, SnippetPack::testData, SnippetPack::dividers,
};

// The case name ("asciiMoods" …); stored as the pack id of the pack's group, so it never changes.
std::string_view rawValue(SnippetPack pack);
// None for a text that names no pack.
std::optional<SnippetPack> snippetPackFromRaw(std::string_view raw);

// The version of the pack's table; a stored group of another version is rebuilt at load.
std::int64_t packVersion(SnippetPack pack);
// The identifier of the pack's one group inside the pack.
inline constexpr std::string_view kSnippetPackGroupID = "main";

// The pack's name in the current language, also the name of its installed group, and its one-line
// description.
std::string localizedTitle(SnippetPack pack);
std::string localizedDescription(SnippetPack pack);

// The pack's snippets in table order, each with a fresh id, no shortcuts and no uses.
std::vector<Snippet> snippets(SnippetPack pack);
// The pack's groups, built fresh: the one "main" group named by the localized title, carrying the pack's
// raw value, group id and version.
std::vector<SnippetGroup> makeGroup(SnippetPack pack);

}  // namespace corvane
