// The content tags of a clip: what its content is (a link, an e-mail address, an image, …). The raw
// values are stored in the history file, so they never change.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace corvane {

enum class ClipboardAutoTag {
    screenshot,
    image,
    ticket,
    pullRequest,
    url,
    jiraIssue,
    email,
    phone,
    date,
    address,
    card,
    color,
    name,
    iban,
    ip,
    uuid,
    json,
    code,
    multiline,
    terminalCommand,
};

inline constexpr std::array<ClipboardAutoTag, 20> kAllClipboardAutoTags{
    ClipboardAutoTag::screenshot, ClipboardAutoTag::image,
    ClipboardAutoTag::ticket,     ClipboardAutoTag::pullRequest,
    ClipboardAutoTag::url,        ClipboardAutoTag::jiraIssue,
    ClipboardAutoTag::email,      ClipboardAutoTag::phone,
    ClipboardAutoTag::date,       ClipboardAutoTag::address,
    ClipboardAutoTag::card,       ClipboardAutoTag::color,
    ClipboardAutoTag::name,       ClipboardAutoTag::iban,
    ClipboardAutoTag::ip,         ClipboardAutoTag::uuid,
    ClipboardAutoTag::json,       ClipboardAutoTag::code,
    ClipboardAutoTag::multiline,  ClipboardAutoTag::terminalCommand,
};

// The tags of one clip or snippet text, as a set.
using AutoTagSet = std::set<ClipboardAutoTag>;

std::string_view rawValue(ClipboardAutoTag tag);
// The tag whose raw value is exactly `raw` (case-sensitive), or nothing.
std::optional<ClipboardAutoTag> clipboardAutoTagFromRaw(std::string_view raw);

}  // namespace corvane
