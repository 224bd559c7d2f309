// An entry of the settings window's sidebar and the symbol it shows. A group's page highlights the
// snippets entry, which stands for the whole snippet section.
#pragma once

#include <optional>
#include <string_view>

#include "base/uuid.h"
#include "preferences/settings_page_kind.h"
#include "settings/settings_selection.h"

namespace corvane {

struct SettingsSidebarItem {
    SettingsPageKind item = SettingsPageKind::general;
    std::optional<Uuid> groupID;  // for SettingsPageKind::group only

    static SettingsSidebarItem of(SettingsPageKind item) { return {item, std::nullopt}; }
    static SettingsSidebarItem group(Uuid id) { return {SettingsPageKind::group, id}; }
    // The entry of a page: the entry of the same page; a group's page gives the snippets entry.
    static SettingsSidebarItem forSelection(const SettingsSelection& selection);

    std::string_view systemImage() const;

    bool operator==(const SettingsSidebarItem&) const = default;
};

}  // namespace corvane
