/*
 * Builds one snapshot for a text. The link detector runs once, and its matches supply both the
 * first link and every link range. Each other detector fills its own optional field, and a field
 * stays empty when nothing is found.
 */
#include "actions/text_analysis_snapshot.h"

#include "base/text.h"
#include "smartfolders/data_detector.h"
#include "smartfolders/identifiers.h"
#include "smartfolders/issue_references.h"
#include "smartfolders/phone_number_parts.h"
#include "smartfolders/terminal_command.h"

namespace corvane {

TextAnalysisSnapshot computeTextAnalysisSnapshot(std::string_view text) {
    TextAnalysisSnapshot snapshot;
    const DataDetector links{DataDetectorType::link};
    const auto linkMatches = links.matches(text);
    // The url is taken only when the first match is a link. Without matches it stays unset, and so
    // do the host, the last segment and the query parameters.
    if (!linkMatches.empty() && linkMatches.front().type == DataDetectorType::link)
        snapshot.url = linkMatches.front().url;
    if (snapshot.url) {
        snapshot.urlHost = snapshot.url->host();
        snapshot.urlLastSegment = urlLastSegment(*snapshot.url);
        snapshot.urlQueryParameters = urlQueryParameters(*snapshot.url);
    }
    snapshot.phone = detectedPhoneNumber(text);
    // The digits, country code and local number are filled only for a detected number.
    if (snapshot.phone) {
        auto parts = phoneNumberParts(*snapshot.phone);
        snapshot.phoneDigits = std::move(parts.digits);
        snapshot.phoneCountryCode = std::move(parts.countryCode);
        snapshot.phoneLocalNumber = std::move(parts.localNumber);
    }
    snapshot.linkRanges.reserve(linkMatches.size());
    for (const auto& match : linkMatches) snapshot.linkRanges.push_back(match.range);
    // The trimmed copy is what gets stored, so surrounding whitespace never reaches the command.
    if (std::string command = trimmed(text); looksLikeTerminalCommand(command))
        snapshot.terminalCommand = std::move(command);
    snapshot.jiraIssueKey = extractJiraIssueKey(text);
    // These steps run after the url and the link ranges are filled, because they read them.
    snapshot.pullRequestID = pullRequestNumber(text, snapshot.url);
    snapshot.dotParts = dotParts(text, snapshot.linkRanges);
    snapshot.cardDigits = findCardDigits(text);
    return snapshot;
}

}  // namespace corvane
