// A page of the settings window to show: one of the fixed pages, or the snippet page of one group.
#pragma once

#include <optional>

#include "base/uuid.h"
#include "preferences/settings_page_kind.h"

namespace corvane {

struct SettingsSelection {
    SettingsPageKind page = SettingsPageKind::general;
    std::optional<Uuid> groupID;  // for SettingsPageKind::group only

    static SettingsSelection group(Uuid id) { return {SettingsPageKind::group, id}; }
    static SettingsSelection of(SettingsPageKind page) { return {page, std::nullopt}; }

    bool operator==(const SettingsSelection&) const = default;
};

}  // namespace corvane
