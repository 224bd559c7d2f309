/*
 * Builds the plain lists behind the groups card. groupPickerItems puts the root entry first, then
 * every group without a packID in the given order. groupMenuEntries always begins with new and
 * import, and adds the group actions only for a selected group that is not a pack group.
 */
#include "snippetsettings/snippet_group_menu.h"

#include "texts/catalogue.h"

namespace corvane {

std::vector<GroupPickerItem> groupPickerItems(const std::vector<SnippetGroup>& userGroups) {
    std::vector<GroupPickerItem> items{{texts::settingsRootSnippets(), SnippetScope::root()}};
    for (const auto& group : userGroups) {
        if (group.packID) continue;
        items.push_back({group.name, SnippetScope::group(group.id)});
    }
    return items;
}

std::vector<GroupMenuEntry> groupMenuEntries(const std::optional<SnippetGroup>& selectedGroup,
                                             bool isPackGroupSelected) {
    std::vector<GroupMenuEntry> entries{{GroupMenuEntryKind::newGroup, std::nullopt},
                                        {GroupMenuEntryKind::importGroup, std::nullopt}};
    // With nothing selected, or with a pack group selected, the menu has just the two entries.
    if (!selectedGroup || isPackGroupSelected) return entries;
    entries.push_back({GroupMenuEntryKind::divider, std::nullopt});
    // Each group entry carries its own copy of the selected group.
    entries.push_back({GroupMenuEntryKind::renameGroup, selectedGroup});
    entries.push_back({GroupMenuEntryKind::exportGroup, selectedGroup});
    entries.push_back({GroupMenuEntryKind::divider, std::nullopt});
    entries.push_back({GroupMenuEntryKind::deleteGroup, selectedGroup});
    return entries;
}

}  // namespace corvane
