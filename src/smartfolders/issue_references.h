// Issue keys ("PROJ-123") and pull- or merge-request numbers that a text refers to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/url.h"

namespace corvane {

// The first issue key of the upper-cased text: a project part of 2 to 10 letters and digits starting
// with a letter, a hyphen and 1 to 8 digits; returned in capitals.
std::optional<std::string> extractJiraIssueKey(std::string_view text);

// The digits after "/pull/" in the URL's path, else after "/-/merge_requests/", in any letter case.
std::optional<std::string> pullRequestNumberInURLPath(const Url& url);

// The number in the path of the text's first link, else the digits of "PR 12", "MR#7", "pr #3" (any
// letter case) anywhere in the text.
std::optional<std::string> pullRequestNumber(std::string_view text);
// The same, with the text's first link already found (none when it has none or it makes no URL).
std::optional<std::string> pullRequestNumber(std::string_view text, const std::optional<Url>& firstLink);

}  // namespace corvane
