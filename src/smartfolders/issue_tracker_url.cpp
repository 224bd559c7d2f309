/*
 * Decides whether a text's first link points at an issue page: the link's host and path are
 * lower-cased and tested against fixed suffix and substring rules, one per tracker, and the first
 * rule that holds answers true.
 */
#include "smartfolders/issue_tracker_url.h"

#include <string>

#include "base/text.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/issue_references.h"

namespace corvane {

bool isIssueTrackerURL(std::string_view text) {
    const auto url = firstURL(text);
    if (!url) return false;
    const auto rawHost = url->host();
    if (!rawHost || rawHost->empty()) return false;
    const std::string host = lowercased(*rawHost);
    const std::string path = lowercased(url->path());
    auto pathHas = [&](std::string_view part) { return path.find(part) != std::string::npos; };
    auto hostHas = [&](std::string_view part) { return host.find(part) != std::string::npos; };

    // This rule ignores the host, but it needs an issue key somewhere in the whole text, not just
    // in the link.
    if (pathHas("/browse/") && extractJiraIssueKey(text)) return true;
    if (host.ends_with("linear.app") && pathHas("/issue/")) return true;
    if (hostHas("youtrack") && (pathHas("/issue/") || pathHas("/articles/"))) return true;
    if (host.ends_with("github.com") && pathHas("/issues/")) return true;
    if (host.ends_with("gitlab.com") && pathHas("/-/issues/")) return true;
    if (host.ends_with("dev.azure.com") && pathHas("/_workitems/edit/")) return true;
    if (hostHas("atlassian.net") && (pathHas("/jira/") || pathHas("/browse/"))) return true;
    return false;
}

}  // namespace corvane
