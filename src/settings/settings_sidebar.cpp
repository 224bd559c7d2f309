#include "settings/settings_sidebar.h"

#include "texts/catalogue.h"

namespace corvane {

const std::vector<std::optional<SettingsSidebarItem>>& settingsSidebarRows() {
    using Case = SettingsSidebarItem::Case;
    static const std::vector<std::optional<SettingsSidebarItem>> rows{
        SettingsSidebarItem::of(Case::general),      SettingsSidebarItem::of(Case::clipboard),
        SettingsSidebarItem::of(Case::translation),  SettingsSidebarItem::of(Case::shortcuts),
        SettingsSidebarItem::of(Case::appearance),   SettingsSidebarItem::of(Case::privacy),
        SettingsSidebarItem::of(Case::smartFolders), SettingsSidebarItem::of(Case::achievements),
        SettingsSidebarItem::of(Case::root),         std::nullopt,
        SettingsSidebarItem::of(Case::feedback),     SettingsSidebarItem::of(Case::about),
    };
    return rows;
}

std::string sidebarItemTitle(const SettingsSidebarItem& item, const std::vector<SnippetGroup>& groups) {
    using Case = SettingsSidebarItem::Case;
    switch (item.item) {
        case Case::general:
            return texts::settingsGeneral();
        case Case::clipboard:
            return texts::settingsClipboard();
        case Case::translation:
            return texts::settingsTranslation();
        case Case::shortcuts:
            return texts::settingsShortcuts();
        case Case::appearance:
            return texts::settingsAppearance();
        case Case::privacy:
            return texts::settingsPrivacy();
        case Case::smartFolders:
            return texts::settingsSmartFolders();
        case Case::achievements:
            return texts::achievementsTitle();
        case Case::root:
            return texts::settingsRootSnippets();
        case Case::group:
            for (const auto& group : groups)
                if (item.groupID && group.id == *item.groupID) return group.name;
            return texts::menuNoGroups();
        case Case::feedback:
            return texts::feedbackTitle();
        case Case::about:
            return texts::settingsAbout();
    }
    return {};
}

}  // namespace corvane
