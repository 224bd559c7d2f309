/*
 * Defines the matching rule of each type plugin and each folder plugin. Type plugins read only the
 * precomputed SmartDetectionUtilities and ignore the text argument, and most of them first require
 * isLikelySingleValue. Folder plugins test the tag set that detectTags produced. A few combine
 * tags (tickets with Jira issues, code with JSON), and one excludes a tag (images without
 * screenshots). The multiline tag is read by no folder plugin here, so it never decides
 * membership.
 */
#include "smartfolders/smart_plugins.h"

namespace corvane {
namespace {

using T = ClipboardAutoTag;
using U = SmartDetectionUtilities;

// Membership test: the tag is present when count finds at least one.
bool has(const AutoTagSet& tags, ClipboardAutoTag tag) {
    return tags.count(tag) > 0;
}

}  // namespace

// Screenshot and image tags come from recording an image clip, never from a text.
bool ScreenshotTypePlugin::matches(std::string_view, const U&) const {
    return false;
}
bool ImageTypePlugin::matches(std::string_view, const U&) const {
    return false;
}
// The single-value test comes first everywhere it is needed: it is precomputed, and nothing costlier
// runs once it fails.
bool TicketTypePlugin::matches(std::string_view, const U& u) const {
    // A Jira key alone also sets jiraIssue through JiraIssueTypePlugin, so such a text gets both
    // tags. TicketsFolderPlugin accepts either of them.
    return u.isLikelySingleValue() && (u.hasJiraIssueKey() || u.looksLikeIssueTrackerURL());
}
bool PullRequestTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.looksLikePullRequestReference();
}
bool URLTypePlugin::matches(std::string_view, const U& u) const {
    // The decision rests on detection results already held in the utilities; no URL parsing
    // happens here.
    return u.isLikelySingleValue() && u.containsDetectedDataTag(T::url);
}
bool JiraIssueTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasJiraIssueKey();
}
bool EmailTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.containsDetectedDataTag(T::email);
}
bool PhoneTypePlugin::matches(std::string_view, const U& u) const {
    // A text holding a valid card number gets the card tag and never the phone tag, even when
    // phone detection also fired on it.
    return u.isLikelySingleValue() && u.containsDetectedDataTag(T::phone) && !u.hasValidCardNumber();
}
bool DateTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.containsDetectedDataTag(T::date);
}
bool AddressTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.containsDetectedDataTag(T::address);
}
bool CardTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasValidCardNumber();
}
bool ColorTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasColorValue();
}
bool NameTypePlugin::matches(std::string_view, const U& u) const {
    // There is no single-value gate here: whether a name qualifies is left entirely to
    // looksLikePersonName.
    return u.looksLikePersonName();
}
bool IBANTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasIBANCandidate();
}
bool IPTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasIPv4Candidate();
}
bool UUIDTypePlugin::matches(std::string_view, const U& u) const {
    return u.isLikelySingleValue() && u.hasUUIDOutsideLinks();
}
bool JSONTypePlugin::matches(std::string_view, const U& u) const {
    // The JSON, code, multiline and terminal-command tests have no single-value gate, so texts
    // with many tokens or lines can still match them.
    return u.isJSON();
}
bool CodeTypePlugin::matches(std::string_view, const U& u) const {
    return u.looksLikeCode();
}
bool MultilineTypePlugin::matches(std::string_view, const U& u) const {
    // No folder plugin reads this tag, so it is recorded with the clip but never places it in a
    // folder.
    return u.isMultiline();
}
bool TerminalCommandTypePlugin::matches(std::string_view, const U& u) const {
    return u.looksLikeTerminalCommand();
}

bool ScreenshotsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::screenshot);
}
bool ImagesFolderPlugin::matches(const AutoTagSet& tags) const {
    // A clip tagged both screenshot and image goes only to Screenshots, never to both folders.
    return has(tags, T::image) && !has(tags, T::screenshot);
}
bool TicketsFolderPlugin::matches(const AutoTagSet& tags) const {
    // Either tag is enough. A bare Jira key (which carries both ticket and jiraIssue) lands here,
    // and so does a text that gets only ticket from looksLikeIssueTrackerURL.
    return has(tags, T::ticket) || has(tags, T::jiraIssue);
}
bool PullRequestsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::pullRequest);
}
bool CodeFolderPlugin::matches(const AutoTagSet& tags) const {
    // JSON counts as code for folder membership, even though it has its own tag.
    return has(tags, T::code) || has(tags, T::json);
}
bool TerminalCommandsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::terminalCommand);
}
bool CardsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::card);
}
bool ColorsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::color);
}
bool NamesFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::name);
}
bool EmailsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::email);
}
bool LinksFolderPlugin::matches(const AutoTagSet& tags) const {
    // The Links folder reads the url tag; the folder and tag names differ here.
    return has(tags, T::url);
}
bool PhonesFolderPlugin::matches(const AutoTagSet& tags) const {
    // Never true for a text with a valid card number, because PhoneTypePlugin withholds the phone
    // tag in that case.
    return has(tags, T::phone);
}
bool DatesFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::date);
}
bool AddressesFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::address);
}
bool UUIDsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::uuid);
}
bool IBANsFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::iban);
}
bool IPAddressesFolderPlugin::matches(const AutoTagSet& tags) const {
    return has(tags, T::ip);
}

}  // namespace corvane
