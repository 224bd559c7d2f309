#include "smartfolders/issue_references.h"

#include "base/regex.h"
#include "base/text.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/scan_text.h"

namespace corvane {

namespace {

constexpr std::string_view kIssueKeyPattern = "\\b([A-Z][A-Z0-9]{1,9}\\-\\d{1,8})\\b";

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether a key can end at the hyphen at `hyphen`: a capital letter 2 to 10 places before it with
// only capitals and digits in between, and a digit (or a character that may be one) after it.
bool mayEndProjectPart(std::string_view upper, std::size_t hyphen) {
    if (hyphen + 1 >= upper.size()) return false;
    const auto next = static_cast<unsigned char>(upper[hyphen + 1]);
    if (next < 0x80 && !scan::isAsciiDigit(static_cast<char>(next))) return false;
    for (std::size_t length = 1; length <= 10 && length <= hyphen; ++length) {
        const char c = upper[hyphen - length];
        if (!scan::isAsciiUpper(c) && !scan::isAsciiDigit(c)) return false;
        if (length >= 2 && scan::isAsciiUpper(c)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> extractJiraIssueKey(std::string_view text) {
    const std::string upper = uppercased(text);
    // A key holds no white space, so the pattern runs only over the blank-separated pieces that can
    // hold one, in text order. A piece starts after a blank and ends before one, so the word
    // boundaries at its ends are those of the whole text.
    std::size_t hyphen = upper.find('-');
    while (hyphen != std::string::npos) {
        if (!mayEndProjectPart(upper, hyphen)) {
            hyphen = upper.find('-', hyphen + 1);
            continue;
        }
        std::size_t begin = hyphen;
        while (begin > 0 && !isAsciiSpace(upper[begin - 1])) --begin;
        std::size_t end = hyphen;
        while (end < upper.size() && !isAsciiSpace(upper[end])) ++end;
        const std::string_view piece = std::string_view(upper).substr(begin, end - begin);
        if (const auto match = regexFirstMatch(kIssueKeyPattern, piece)) return match->capture(piece, 1);
        hyphen = upper.find('-', end);
    }
    return std::nullopt;
}

std::optional<std::string> pullRequestNumberInURLPath(const Url& url) {
    const std::string path = url.path();
    for (std::string_view pattern : {"/pull/(\\d+)", "/-/merge_requests/(\\d+)"}) {
        if (auto match = regexFirstMatch(pattern, path, RegexOption::CaseInsensitive))
            return match->capture(path, 1);
    }
    return std::nullopt;
}

std::optional<std::string> pullRequestNumber(std::string_view text) {
    return pullRequestNumber(text, firstURL(text));
}

std::optional<std::string> pullRequestNumber(std::string_view text, const std::optional<Url>& firstLink) {
    if (firstLink) {
        if (auto number = pullRequestNumberInURLPath(*firstLink)) return number;
    }
    const auto match = regexFirstMatch("\\b(?:PR|MR)\\s*#?(\\d+)\\b", text, RegexOption::CaseInsensitive);
    if (!match) return std::nullopt;
    return match->capture(text, 1);
}

}  // namespace corvane
