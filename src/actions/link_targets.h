// The addresses the context actions hand to the desktop: which links may be opened at all, the ticket and
// pull-request addresses built from the configured bases, and the call address of a phone number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/url.h"
#include "smartfolders/tracker_base_urls.h"

namespace corvane {

// What the link item of a context submenu offers for a link.
enum class LinkOpening {
    openInBrowser,  // http and https (a link written without a scheme reads as http)
    composeEmail,   // mailto, in any letter case
    none,           // every other scheme: the desktop's opener would hand it to any program at all
};
LinkOpening linkOpening(const Url& url);

// The address to open for `url`, a link found in `text` or built from a configured base: http and https
// only, and mailto when `allowMail` (without its attachment parameters, see below); none for any other
// scheme. When `url` is the text's first link and the text writes it without a scheme (a bare domain, a
// "www." address), it is opened as https.
std::optional<Url> urlToOpen(const Url& url, std::string_view text, bool allowMail);

// A mailto address as the mail program may see it: every "attach" and "attachment" parameter dropped
// (its name compared percent-decoded, in any letter case), so that a copied link cannot make the mail
// program attach a local file. The other parameters (subject, body, cc, …) stay as written and in order;
// a query left empty goes with its "?". Any other address is returned unchanged.
Url withoutMailAttachments(const Url& url);

// The ticket address of an issue key: the base that suits the text's first link, then "browse" and the
// key; none without a configured base.
std::optional<Url> jiraIssueURL(std::string_view key, std::string_view text, const TrackerBaseURLs& bases);
std::optional<Url> jiraIssueURLForLink(std::string_view key, const std::optional<Url>& firstLink,
                                       const TrackerBaseURLs& bases);

// The address of a pull or merge request: the text's first link unchanged when its path names this
// number; else the configured base that suits that link with the request path its server takes ("/pull"
// or "/-/merge_requests" bases take the number, a gitlab host "-/merge_requests/N", any other
// "pull/N"); none without a base. An absent text reads as a text without a link.
std::optional<Url> pullRequestURL(std::string_view number, std::optional<std::string_view> text,
                                  const TrackerBaseURLs& bases);
std::optional<Url> pullRequestURLForLink(std::string_view number, const std::optional<Url>& firstLink,
                                         const TrackerBaseURLs& bases);

// "tel://" and the phone number as detected, percent-encoded as a query value; none when that makes no
// URL.
std::optional<Url> phoneCallURL(std::string_view phone);

}  // namespace corvane
