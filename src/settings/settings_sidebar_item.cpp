#include "settings/settings_sidebar_item.h"

namespace corvane {

SettingsSidebarItem SettingsSidebarItem::forSelection(const SettingsSelection& selection) {
    return of(selection.page == SettingsPageKind::group ? SettingsPageKind::root : selection.page);
}

std::string_view SettingsSidebarItem::systemImage() const {
    switch (item) {
        case SettingsPageKind::general:
            return "gearshape";
        case SettingsPageKind::clipboard:
            return "doc.on.clipboard";
        case SettingsPageKind::translation:
            return "character.bubble";
        case SettingsPageKind::shortcuts:
            return "keyboard";
        case SettingsPageKind::appearance:
            return "paintbrush";
        case SettingsPageKind::privacy:
            return "lock.shield";
        case SettingsPageKind::smartFolders:
            return "square.grid.2x2";
        case SettingsPageKind::achievements:
            return "trophy";
        case SettingsPageKind::root:
            return "tray.full";
        case SettingsPageKind::group:
            return "folder";
        case SettingsPageKind::feedback:
            return "bubble.left.and.bubble.right";
        case SettingsPageKind::about:
            return "info.circle";
    }
    return "gearshape";
}

}  // namespace corvane
