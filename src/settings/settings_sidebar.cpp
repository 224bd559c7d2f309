/*
 * Supplies the settings sidebar's fixed row list and the text each entry shows. Page entries take
 * their title from the text catalogue, and a group entry takes the stored name of the matching
 * group. A group entry whose group is not among the given groups gets the "no groups" text
 * instead.
 */
#include "settings/settings_sidebar.h"

#include "texts/catalogue.h"

namespace corvane {

// The list is built once, on the first call, and the returned reference stays valid for the rest
// of the program. It holds twelve rows, with the divider at index 9. No group has a row of its
// own, because a group's page highlights the root entry.
const std::vector<std::optional<SettingsSidebarItem>>& settingsSidebarRows() {
    using Page = SettingsPageKind;
    static const std::vector<std::optional<SettingsSidebarItem>> rows{
        SettingsSidebarItem::of(Page::general),      SettingsSidebarItem::of(Page::clipboard),
        SettingsSidebarItem::of(Page::translation),  SettingsSidebarItem::of(Page::shortcuts),
        SettingsSidebarItem::of(Page::appearance),   SettingsSidebarItem::of(Page::privacy),
        SettingsSidebarItem::of(Page::smartFolders), SettingsSidebarItem::of(Page::achievements),
        SettingsSidebarItem::of(Page::root),         std::nullopt,
        SettingsSidebarItem::of(Page::feedback),     SettingsSidebarItem::of(Page::about),
    };
    return rows;
}

std::string sidebarItemTitle(const SettingsSidebarItem& item, const std::vector<SnippetGroup>& groups) {
    using Page = SettingsPageKind;
    switch (item.item) {
        case Page::general:
            return texts::settingsGeneral();
        case Page::clipboard:
            return texts::settingsClipboard();
        case Page::translation:
            return texts::settingsTranslation();
        case Page::shortcuts:
            return texts::settingsShortcuts();
        case Page::appearance:
            return texts::settingsAppearance();
        case Page::privacy:
            return texts::settingsPrivacy();
        case Page::smartFolders:
            return texts::settingsSmartFolders();
        case Page::achievements:
            return texts::achievementsTitle();
        case Page::root:
            return texts::settingsRootSnippets();
        case Page::group:
            // An entry without a group id never matches any group, so it falls through to the "no
            // groups" text, as an unknown id does.
            for (const auto& group : groups)
                if (item.groupID && group.id == *item.groupID) return group.name;
            return texts::menuNoGroups();
        case Page::feedback:
            return texts::feedbackTitle();
        case Page::about:
            return texts::settingsAbout();
    }
    // Reached only for a page value outside the listed cases; that value gets an empty title.
    return {};
}

}  // namespace corvane
