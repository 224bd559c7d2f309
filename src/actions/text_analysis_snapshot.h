// What the context actions of a clip can offer for one text: its link and the link's parts, its phone
// number and that number's parts, a shell command, an issue key, a pull-request number, a dotted name
// and a card number. Depends on the text alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"
#include "base/url.h"
#include "smartfolders/text_analysis.h"

namespace corvane {

struct TextAnalysisSnapshot {
    std::optional<std::string> terminalCommand;  // the trimmed text, when it reads as a shell command
    std::optional<std::string> jiraIssueKey;     // upper-case
    std::optional<std::string> pullRequestID;    // digits only
    std::optional<Url> url;                      // the first link
    std::optional<std::string> urlHost;
    std::optional<std::string> urlLastSegment;
    std::vector<QueryParameter> urlQueryParameters;  // only items with a non-empty value
    std::optional<std::string> phone;                // as written in the text
    std::optional<std::string> phoneDigits;
    std::optional<std::string> phoneCountryCode;  // "+" and the country-code digits
    std::optional<std::string> phoneLocalNumber;
    std::vector<TextRange> linkRanges;  // UTF-16 ranges of every link, in text order
    std::optional<std::vector<std::string>> dotParts;
    std::optional<std::string> cardDigits;

    bool operator==(const TextAnalysisSnapshot&) const = default;
};

// Runs every detector over the text. One link-detector pass serves the first link, the link ranges and
// the pull-request number: the first link of all links is the first link.
TextAnalysisSnapshot computeTextAnalysisSnapshot(std::string_view text);

}  // namespace corvane
