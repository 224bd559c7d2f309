// Whether a text is a link to an issue of a known issue tracker, by fixed host and path rules.
#pragma once

#include <string_view>

namespace corvane {

// The text's first link has a host and one of these holds (host and path lower-cased):
//   the path contains "/browse/" and the text holds an issue key;
//   the host ends with "linear.app" and the path contains "/issue/";
//   the host contains "youtrack" and the path contains "/issue/" or "/articles/";
//   the host ends with "github.com" and the path contains "/issues/";
//   the host ends with "gitlab.com" and the path contains "/-/issues/";
//   the host ends with "dev.azure.com" and the path contains "/_workitems/edit/";
//   the host contains "atlassian.net" and the path contains "/jira/" or "/browse/".
bool isIssueTrackerURL(std::string_view text);

}  // namespace corvane
