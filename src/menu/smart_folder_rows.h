// The rows of a smart-folder submenu before they become menu items: which of the folder's clips show
// and in which order, which saved snippets join the code and terminal-command folders, the "Most used"
// section, and the items built for each row.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "menu/clip_menu_rows.h"
#include "snippets/snippet_group.h"

namespace corvane {

// What a smart-folder row stands for: a clip, a root snippet or a snippet of a group (copies).
struct SmartFolderMenuSource {
    struct Group {
        Uuid groupID;
        Snippet snippet;
    };
    std::variant<RecentClipboardEntry, Snippet, Group> value;

    static SmartFolderMenuSource recent(RecentClipboardEntry entry) { return {std::move(entry)}; }
    static SmartFolderMenuSource root(Snippet snippet) { return {std::move(snippet)}; }
    static SmartFolderMenuSource group(const Uuid& groupID, Snippet snippet) {
        return {Group{groupID, std::move(snippet)}};
    }

    const RecentClipboardEntry* recentEntry() const { return std::get_if<RecentClipboardEntry>(&value); }
    const Snippet* rootSnippet() const { return std::get_if<Snippet>(&value); }
    const Group* groupSnippet() const { return std::get_if<Group>(&value); }
    // "r:" CLIP, "s:" SNIPPET or "g:" GROUP "|" SNIPPET, UUIDs in upper case.
    std::string id() const;
};

struct SmartFolderMenuCandidate {
    SmartFolderMenuSource source;
    std::int64_t usageCount = 0;
};

using SmartFolderClipboard = std::map<SmartFolderKind, std::vector<RecentClipboardEntry>>;

class SmartFolderRows {
  public:
    explicit SmartFolderRows(const ClipMenuRows& rows) : rows_(rows) {}

    // The folder's pinned clips, then as many others as the history limit allows.
    std::vector<RecentClipboardEntry> visibleSmartFolderClipboard(const SmartFolderClipboard& folders,
                                                                  SmartFolderKind kind) const;
    // The snippets that join the code and terminal-command folders: root snippets, then each group's.
    std::vector<SmartFolderMenuCandidate> smartFolderSnippetCandidates(
        SmartFolderKind kind, const std::vector<Snippet>& rootSnippets,
        const std::vector<SnippetGroup>& groups) const;
    static SmartFolderMenuCandidate groupSnippetCandidate(const Snippet& snippet, const Uuid& groupID);

    // --- Most used
    bool isSmartFolderMostUsedEnabled() const;
    std::int64_t mostUsedThreshold() const;
    // At most three clips of the whole folder list at or above the threshold, most used first.
    std::vector<SmartFolderMenuCandidate> mostUsedCandidates(const SmartFolderClipboard& folders,
                                                             SmartFolderKind kind) const;
    std::set<Uuid> mostUsedRecentEntryIDs(const SmartFolderClipboard& folders, SmartFolderKind kind) const;
    std::vector<MenuItemPtr> mostUsedMenuItems(const SmartFolderClipboard& folders, SmartFolderKind kind,
                                               std::uint64_t modifierFlags, bool optionMode) const;
    MenuItemPtr makeMostUsedMenuItem(const SmartFolderMenuCandidate& candidate, bool optionMode,
                                     std::uint64_t modifierFlags, SmartFolderKind kind) const;
    // In option mode the full row with its submenu; otherwise a plain row that pastes.
    MenuItemPtr makeSmartFolderMenuItem(const SmartFolderMenuCandidate& candidate, SmartFolderKind kind,
                                        std::uint64_t modifierFlags, bool optionMode) const;

  private:
    const ClipMenuRows& rows_;
};

}  // namespace corvane
