// What the groups card offers: the items of the group picker and the entries of the group menu, as
// plain values the view turns into controls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "snippets/snippet_group.h"
#include "snippets/snippet_scope.h"

namespace corvane {

struct GroupPickerItem {
    std::string title;
    SnippetScope scope;
    bool operator==(const GroupPickerItem&) const = default;
};

// The root list, then the user's groups in order; pack groups never appear.
std::vector<GroupPickerItem> groupPickerItems(const std::vector<SnippetGroup>& userGroups);

enum class GroupMenuEntryKind { newGroup, importGroup, divider, renameGroup, exportGroup, deleteGroup };

struct GroupMenuEntry {
    GroupMenuEntryKind kind;
    // The group a rename or export acts on, as it was when the menu was built.
    std::optional<SnippetGroup> group;
};

// New group and import group always; for a selected user group also rename, export and delete.
std::vector<GroupMenuEntry> groupMenuEntries(const std::optional<SnippetGroup>& selectedGroup,
                                             bool isPackGroupSelected);

}  // namespace corvane
