// The sidebar of the settings window: its rows in order (nine entries, a divider, two entries) and the
// title each entry shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/settings_sidebar_item.h"
#include "snippets/snippet_group.h"

namespace corvane {

// The rows of the sidebar, top to bottom; nothing stands for the divider.
const std::vector<std::optional<SettingsSidebarItem>>& settingsSidebarRows();

// The entry's catalogue text; a group's stored name, or the "no groups" text when no group has its id.
std::string sidebarItemTitle(const SettingsSidebarItem& item, const std::vector<SnippetGroup>& groups);

}  // namespace corvane
