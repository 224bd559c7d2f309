// The identifiers that status-menu rows carry as their represented object, written and read back here
// only. Which reading applies is decided by the row's action; the forms are:
//   clip            CLIP                      smart-folder clip  "smartRecent:" KIND "|" CLIP
//   folder pin      KIND "|" CLIP             clip paste mode    CLIP "|" MODE
//   root snippet    SNIPPET                   root paste mode    SNIPPET "|" MODE
//   group snippet   GROUP "|" SNIPPET         group paste mode   GROUP "|" SNIPPET "|" MODE
//   a value row     the value text itself (keyboard-variant rows carry their own payload object)
// UUIDs are in their upper-case canonical form; readers split at "|" and ignore empty pieces.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/uuid.h"
#include "paste/paste_mode.h"
#include "platform/menu.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

inline constexpr std::string_view kSmartRecentPrefix = "smartRecent:";

// --- writing
std::string clipIdentifier(const Uuid& clip);
std::string smartRecentIdentifier(SmartFolderKind kind, const Uuid& clip);
// The pin rows' identifier: the plain clip form outside smart folders, KIND "|" CLIP inside one.
std::string pinIdentifier(std::optional<SmartFolderKind> kind, const Uuid& clip);
std::string clipPasteModeIdentifier(const Uuid& clip, PasteMode mode);
std::string rootSnippetIdentifier(const Uuid& snippet);
std::string rootSnippetPasteModeIdentifier(const Uuid& snippet, PasteMode mode);
std::string groupSnippetIdentifier(const Uuid& group, const Uuid& snippet);
std::string groupSnippetPasteModeIdentifier(const Uuid& group, const Uuid& snippet, PasteMode mode);
std::string valueIdentifier(std::string value);

// --- reading
// The piece at `index` after splitting at every "|" and dropping empty pieces; empty when there is none.
std::string pipeSeparatedComponent(int index, std::string_view text);

// The clip id of a plain clip row, a smart-folder clip row or a clip paste-mode row.
std::optional<Uuid> smartRecentClipId(std::string_view identifier);
// The folder kind of a smart-folder clip row.
std::optional<SmartFolderKind> smartRecentKind(std::string_view identifier);

struct PinIdentifier {
    std::optional<SmartFolderKind> kind;
    Uuid clip;
    bool operator==(const PinIdentifier&) const = default;
};
std::optional<PinIdentifier> parsePinIdentifier(std::string_view identifier);

struct PasteModeIdentifier {
    Uuid id;  // the clip or the root snippet
    PasteMode mode;
    bool operator==(const PasteModeIdentifier&) const = default;
};
// A clip paste-mode row or a root-snippet paste-mode row.
std::optional<PasteModeIdentifier> parsePasteModeIdentifier(std::string_view identifier);

struct GroupSnippetIdentifier {
    Uuid group;
    Uuid snippet;
    std::optional<PasteMode> mode;  // set for the paste-mode rows of a group snippet's submenu
    bool operator==(const GroupSnippetIdentifier&) const = default;
};
std::optional<GroupSnippetIdentifier> parseGroupSnippetIdentifier(std::string_view identifier);

std::optional<Uuid> parseRootSnippetIdentifier(std::string_view identifier);

// True when the value is text whose last piece is a paste-mode raw value.
bool pasteModeOfMenuItem(const std::any& representedObject);

// The clip a clip row stands for, looked up by id through `recentEntry` (the history's own lookup,
// which also searches the smart-folder lists). Nothing for rows that carry no clip id.
template <class Lookup>
auto parseSmartRecentIdentifier(const MenuItem& item, Lookup&& recentEntry)
    -> decltype(recentEntry(std::declval<const Uuid&>())) {
    auto text = item.representedString();
    if (!text) return std::nullopt;
    auto id = smartRecentClipId(*text);
    if (!id) return std::nullopt;
    return recentEntry(*id);
}

}  // namespace corvane
