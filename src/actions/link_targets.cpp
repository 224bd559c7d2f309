#include "actions/link_targets.h"

#include "base/text.h"
#include "smartfolders/data_detector.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/issue_references.h"

namespace corvane {

namespace {

// Only ASCII letters change; bytes of multibyte UTF-8 characters are left as they are.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string lowerScheme(const Url& url) {
    // A URL without a scheme gives an empty string, which linkOpening classifies as none.
    return url.scheme() ? asciiLower(*url.scheme()) : std::string();
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

LinkOpening linkOpening(const Url& url) {
    const std::string scheme = lowerScheme(url);
    if (scheme == "mailto") return LinkOpening::composeEmail;
    if (scheme == "http" || scheme == "https") return LinkOpening::openInBrowser;
    return LinkOpening::none;
}

std::optional<Url> urlToOpen(const Url& url, std::string_view text, bool allowMail) {
    switch (linkOpening(url)) {
        case LinkOpening::composeEmail:
            if (allowMail) return withoutMailAttachments(url);
            return std::nullopt;
        case LinkOpening::none:
            return std::nullopt;
        case LinkOpening::openInBrowser:
            break;
    }
    // The detector reads "example.com" and "www.example.com" as http links; whether the text wrote the
    // scheme is seen in the text the first link covers.
    const DataDetector links{DataDetectorType::link};
    const auto first = links.firstMatch(text);
    // The scheme is rewritten only for the text's own first link; a link built from a base, or any
    // other link, comes back unchanged.
    if (!first || !first->url || !(*first->url == url)) return url;
    const std::string written = asciiLower(substringUtf16(text, first->range));
    if (written.starts_with(lowerScheme(url) + ":")) return url;
    const std::string& absolute = url.absoluteString();
    const auto colon = absolute.find(':');
    return Url::parse("https" + absolute.substr(colon));
}

Url withoutMailAttachments(const Url& url) {
    if (linkOpening(url) != LinkOpening::composeEmail || !url.query()) return url;
    std::string kept;
    bool dropped = false;
    std::string_view rest = *url.query();
    // Splits the query on '&'; the last piece is the one with no '&' after it. Empty pieces from
    // "&&" or a trailing '&' are dropped. For example, "subject=Hi&attach=%2Ftmp&cc=x" keeps
    // "subject=Hi&cc=x".
    while (true) {
        const std::size_t end = rest.find('&');
        const std::string_view piece = rest.substr(0, end);
        const std::string name = asciiLower(percentDecode(piece.substr(0, piece.find('='))));
        if (name == "attach" || name == "attachment") {
            dropped = true;
        } else if (!piece.empty()) {
            if (!kept.empty()) kept += '&';
            kept += piece;
        }
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    // When no piece was dropped, the original URL is returned as it is and nothing is parsed
    // again.
    if (!dropped) return url;
    // The address as written up to its query; the query is the text after the first "?" before any "#".
    const std::string& written = url.absoluteString();
    std::string rebuilt = written.substr(0, written.find('?'));
    if (!kept.empty()) rebuilt += "?" + kept;
    if (url.fragment()) rebuilt += "#" + *url.fragment();
    // Dropping pieces of a valid query keeps it valid.
    return Url::parse(rebuilt).value_or(url);
}

std::optional<Url> jiraIssueURL(std::string_view key, std::string_view text, const TrackerBaseURLs& bases) {
    return jiraIssueURLForLink(key, firstURL(text), bases);
}

std::optional<Url> jiraIssueURLForLink(std::string_view key, const std::optional<Url>& firstLink,
                                       const TrackerBaseURLs& bases) {
    auto base = preferredBaseURLForLink(bases.ticketTrackerBaseURLs(), firstLink);
    // Without a base that suits the link there is no ticket address.
    if (!base) return std::nullopt;
    return base->appendingPathComponent("browse").appendingPathComponent(key);
}

std::optional<Url> pullRequestURL(std::string_view number, std::optional<std::string_view> text,
                                  const TrackerBaseURLs& bases) {
    return pullRequestURLForLink(number, text ? firstURL(*text) : std::nullopt, bases);
}

std::optional<Url> pullRequestURLForLink(std::string_view number, const std::optional<Url>& firstLink,
                                         const TrackerBaseURLs& bases) {
    // A first link whose path already names this number is returned unchanged, so its own host and
    // path are kept.
    if (firstLink && pullRequestNumberInURLPath(*firstLink) == std::string(number)) return firstLink;
    auto base = preferredBaseURLForLink(bases.pullRequestBaseURLs(), firstLink);
    if (!base) return std::nullopt;
    const std::string path = lowercased(base->path());
    // Path ends are compared in lowercase. For example, a base ".../org/repo/pull" gives
    // ".../org/repo/pull/42".
    if (endsWith(path, "/pull") || endsWith(path, "/-/merge_requests"))
        return base->appendingPathComponent(number);
    // When the host contains "gitlab", the base ".../g/p" gives ".../g/p/-/merge_requests/42"; any
    // other base gives ".../pull/42".
    if (lowercased(base->host().value_or("")).find("gitlab") != std::string::npos)
        return base->appendingPathComponent("-")
            .appendingPathComponent("merge_requests")
            .appendingPathComponent(number);
    return base->appendingPathComponent("pull").appendingPathComponent(number);
}

std::optional<Url> phoneCallURL(std::string_view phone) {
    // The number is percent-encoded as a query value, so spaces and other characters cannot break
    // the URL.
    return Url::parse("tel://" + percentEncodeQueryValue(phone));
}

}  // namespace corvane
