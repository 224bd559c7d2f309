/*
 * Maps a page selection to the sidebar entry it highlights, and gives each entry's sidebar symbol.
 */
#include "settings/settings_sidebar_item.h"

namespace corvane {

SettingsSidebarItem SettingsSidebarItem::forSelection(const SettingsSelection& selection) {
    return of(selection.page == SettingsPageKind::group ? SettingsPageKind::root : selection.page);
}

std::string_view SettingsSidebarItem::systemImage() const {
    return settingsPageSymbols(item).sidebar;
}

}  // namespace corvane
