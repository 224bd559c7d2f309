// The text rules of the snippet library: default titles, and when two group names are the same name.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The title a snippet gets when none is given. `text` is the already trimmed snippet text: every typed
// backslash-n pair ("\\n", not a line feed) becomes a blank, the result is trimmed and then shortened to
// 40 characters keeping the last 10 (truncateMiddle). Real line breaks inside stay.
std::string defaultSnippetTitle(std::string_view text);

// Whether two group names are equal ignoring case: full Unicode case folding, and canonically
// equivalent spellings count as equal ("Straße" equals "STRASSE", "é" equals "e" + U+0301).
bool groupNamesEqual(std::string_view a, std::string_view b);
// The form of a group name that groupNamesEqual compares: two names are equal exactly when their keys
// are. For looking many names up at once without comparing each pair.
std::string groupNameKey(std::string_view name);

}  // namespace corvane
