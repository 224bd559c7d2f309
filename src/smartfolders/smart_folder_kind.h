// The 17 smart folders into which tagged clips are sorted, in their fixed order. Raw values are stored
// in pin lists and menu-item identifiers, so they never change.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include "preferences/preferences.h"

namespace corvane {

enum class SmartFolderKind {
    screenshots,
    images,
    tickets,
    pullRequests,
    code,
    terminalCommands,
    cards,
    colors,
    names,
    emails,
    links,
    phones,
    dates,
    addresses,
    uuids,
    ibans,
    ipAddresses,
};

inline constexpr std::array<SmartFolderKind, 17> kAllSmartFolderKinds{
    SmartFolderKind::screenshots,  SmartFolderKind::images,      SmartFolderKind::tickets,
    SmartFolderKind::pullRequests, SmartFolderKind::code,        SmartFolderKind::terminalCommands,
    SmartFolderKind::cards,        SmartFolderKind::colors,      SmartFolderKind::names,
    SmartFolderKind::emails,       SmartFolderKind::links,       SmartFolderKind::phones,
    SmartFolderKind::dates,        SmartFolderKind::addresses,   SmartFolderKind::uuids,
    SmartFolderKind::ibans,        SmartFolderKind::ipAddresses,
};

std::string_view rawValue(SmartFolderKind kind);
std::optional<SmartFolderKind> smartFolderKindFromRaw(std::string_view raw);
// The user-defaults key of the folder's on/off switch ("smartFolderLinksEnabled", …).
std::string enabledDefaultsKey(SmartFolderKind kind);
// The kind's on/off switch in the user defaults.
const Preference<bool>& smartFolderEnabledPreference(SmartFolderKind kind);
// The symbol name of the folder's icon.
std::string_view systemImage(SmartFolderKind kind);
// The folder's title and description from the text catalogue.
std::string localizedTitle(SmartFolderKind kind);
std::string localizedDescription(SmartFolderKind kind);

}  // namespace corvane
