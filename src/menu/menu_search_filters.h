// What the menu's sections keep of their lists while a search query is typed: a text matches when it
// contains the trimmed query, ignoring case and diacritics, without a locale. An empty trimmed query
// keeps every list as it is; every filter keeps the order of its input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/clip_menu_rows.h"
#include "menu/smart_folder_rows.h"

namespace corvane {

// The query in use: trimmed of white space and line breaks at both ends.
std::string trimmedMenuQuery(std::string_view query);

// Clips whose searched text matches: an image clip's menu title, else its text, masked unless masking
// is switched off (so a masked card number cannot be found by its digits).
std::vector<RecentClipboardEntry> filteredRecentClipboard(const std::vector<RecentClipboardEntry>& clips,
                                                          std::string_view query, const ClipMenuRows& rows);
// Snippets whose text matches; the title is not searched.
std::vector<Snippet> filteredSnippets(const std::vector<Snippet>& snippets, std::string_view query);
// A smart folder's snippet candidates whose snippet title or text matches.
std::vector<SmartFolderMenuCandidate> filteredSmartFolderCandidates(
    const std::vector<SmartFolderMenuCandidate>& candidates, std::string_view query);

}  // namespace corvane
