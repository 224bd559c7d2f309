/*
 * Turns smart-folder contents into menu rows. The shown list puts pinned entries first, then
 * unpinned ones capped at the history limit. Code and terminal-command folders also take matching
 * snippets. A most-used section picks up to three recent entries at or above a preference
 * threshold. Each row is built either in full through rows_'s makers (option mode) or as a flat
 * row here. Pins, tags, preferences and row makers all come from rows_.
 */
#include "menu/smart_folder_rows.h"

#include <algorithm>

#include "base/text.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_images.h"
#include "menu/menu_tags.h"
#include "platform/modifiers.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr std::size_t kMostUsedLimit = 3;

// A kind with no list yields a static empty vector, so callers can iterate without a check, and
// the reference stays valid after return.
const std::vector<RecentClipboardEntry>& folderList(const SmartFolderClipboard& folders,
                                                    SmartFolderKind kind) {
    static const std::vector<RecentClipboardEntry> none;
    auto it = folders.find(kind);
    return it == folders.end() ? none : it->second;
}

}  // namespace

// The prefix keeps the three source kinds apart. Group ids join group and snippet, so one snippet
// in two groups gets two ids. When neither a recent entry nor a root snippet is held, a group
// snippet must be.
std::string SmartFolderMenuSource::id() const {
    if (const auto* e = recentEntry()) return "r:" + e->id.uuidString();
    if (const auto* s = rootSnippet()) return "s:" + s->id.uuidString();
    const auto& g = *groupSnippet();
    return "g:" + g.groupID.uuidString() + "|" + g.snippet.id.uuidString();
}

// Pinned entries are never cut and keep list order. Only unpinned ones are capped: 5 pinned plus
// 30 others with a limit of 20 give 25 rows.
std::vector<RecentClipboardEntry> SmartFolderRows::visibleSmartFolderClipboard(
    const SmartFolderClipboard& folders, SmartFolderKind kind) const {
    std::vector<RecentClipboardEntry> pinned, others;
    for (const auto& entry : folderList(folders, kind))
        (rows_.isPinned(entry, kind) ? pinned : others).push_back(entry);
    const auto limit = static_cast<std::size_t>(rows_.historyLimit());
    if (others.size() > limit) others.resize(limit);
    pinned.insert(pinned.end(), others.begin(), others.end());
    return pinned;
}

std::vector<SmartFolderMenuCandidate> SmartFolderRows::smartFolderSnippetCandidates(
    SmartFolderKind kind, const std::vector<Snippet>& rootSnippets,
    const std::vector<SnippetGroup>& groups) const {
    // Other folder kinds take no snippets at all.
    if (kind != SmartFolderKind::code && kind != SmartFolderKind::terminalCommands) return {};
    auto joins = [&](const Snippet& snippet) {
        return rows_.registry().folderMatches(kind, rows_.snippetTags(snippet.text));
    };
    std::vector<SmartFolderMenuCandidate> out;
    // Root snippets come first in smart order, then each group's snippets, group by group.
    for (auto& snippet : rows_.smartSortedSnippets(rootSnippets))
        if (joins(snippet)) out.push_back({SmartFolderMenuSource::root(snippet), snippet.usageCount});
    for (const auto& group : groups)
        for (const auto& snippet : rows_.smartSortedSnippets(group.snippets))
            if (joins(snippet)) out.push_back(groupSnippetCandidate(snippet, group.id));
    return out;
}

SmartFolderMenuCandidate SmartFolderRows::groupSnippetCandidate(const Snippet& snippet, const Uuid& groupID) {
    return {SmartFolderMenuSource::group(groupID, snippet), snippet.usageCount};
}

bool SmartFolderRows::isSmartFolderMostUsedEnabled() const {
    return prefs::smartFolderMostUsedEnabled.read(rows_.defaults());
}

std::int64_t SmartFolderRows::mostUsedThreshold() const {
    return prefs::smartFolderMostUsedThreshold.read(rows_.defaults());
}

// Usage must reach the threshold inclusively. The sort is by usage descending, with the id as a
// tie-break so equal counts keep a fixed order. With threshold 3 and usages 9, 4, 4, 2, the 9
// comes first, the two 4s follow in id order, and the 2 is dropped.
std::vector<SmartFolderMenuCandidate> SmartFolderRows::mostUsedCandidates(const SmartFolderClipboard& folders,
                                                                          SmartFolderKind kind) const {
    if (!isSmartFolderMostUsedEnabled()) return {};
    const auto threshold = mostUsedThreshold();
    std::vector<SmartFolderMenuCandidate> out;
    for (const auto& entry : folderList(folders, kind))
        if (entry.usageCount >= threshold)
            out.push_back({SmartFolderMenuSource::recent(entry), entry.usageCount});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.usageCount != b.usageCount) return a.usageCount > b.usageCount;
        return a.source.id() < b.source.id();
    });
    if (out.size() > kMostUsedLimit) out.resize(kMostUsedLimit);
    return out;
}

// Every candidate from mostUsedCandidates is a recent entry, so this yields at most three ids.
std::set<Uuid> SmartFolderRows::mostUsedRecentEntryIDs(const SmartFolderClipboard& folders,
                                                       SmartFolderKind kind) const {
    std::set<Uuid> ids;
    for (const auto& candidate : mostUsedCandidates(folders, kind))
        if (const auto* entry = candidate.source.recentEntry()) ids.insert(entry->id);
    return ids;
}

std::vector<MenuItemPtr> SmartFolderRows::mostUsedMenuItems(const SmartFolderClipboard& folders,
                                                            SmartFolderKind kind, std::uint64_t modifierFlags,
                                                            bool optionMode) const {
    std::vector<MenuItemPtr> items;
    for (const auto& candidate : mostUsedCandidates(folders, kind))
        items.push_back(makeMostUsedMenuItem(candidate, optionMode, modifierFlags, kind));
    return items;
}

MenuItemPtr SmartFolderRows::makeMostUsedMenuItem(const SmartFolderMenuCandidate& candidate, bool optionMode,
                                                  std::uint64_t modifierFlags, SmartFolderKind kind) const {
    return makeSmartFolderMenuItem(candidate, kind, modifierFlags, optionMode);
}

MenuItemPtr SmartFolderRows::makeSmartFolderMenuItem(const SmartFolderMenuCandidate& candidate,
                                                     SmartFolderKind kind, std::uint64_t modifierFlags,
                                                     bool optionMode) const {
    const auto& source = candidate.source;
    // Option mode builds the complete rows through rows_'s own makers, so these rows match the
    // entry rows made elsewhere.
    if (optionMode) {
        if (const auto* entry = source.recentEntry())
            return rows_.makeRecentClipMenuItem(*entry, rows_.menuTitle(*entry), std::nullopt, modifierFlags,
                                                kind);
        if (const auto* snippet = source.rootSnippet())
            return rows_.makeRootSnippetMenuItem(*snippet, modifierFlags, std::nullopt);
        const auto& group = *source.groupSnippet();
        return rows_.makeGroupSnippetMenuItem(group.groupID, group.snippet, modifierFlags, std::nullopt);
    }

    // Each branch below fills the same five fields. Only recent entries get their own image;
    // snippet rows keep the blank one.
    std::string title;
    MenuAction action;
    std::string identifier;
    std::string toolTip;
    ImageRef image = blankMenuImage();
    if (const auto* entry = source.recentEntry()) {
        title = rows_.menuTitle(*entry);
        action = MenuAction::pasteRecentSnippet;
        identifier = smartRecentIdentifier(kind, entry->id);
        toolTip = rows_.clipToolTip(*entry);
        image = rows_.menuImage(*entry, kind);
    } else if (const auto* snippet = source.rootSnippet()) {
        title = snippet->title;
        action = MenuAction::pasteRootSnippet;
        identifier = rootSnippetIdentifier(snippet->id);
        toolTip = bidiSafe(snippet->text);
    } else {
        const auto& group = *source.groupSnippet();
        title = group.snippet.title;
        action = MenuAction::pasteGroupSnippet;
        identifier = groupSnippetIdentifier(group.groupID, group.snippet.id);
        toolTip = bidiSafe(group.snippet.text);
    }
    // Truncation and bidi safety come after the branch, so all three kinds share the same limit.
    // With Control held, the title is rewritten for paste-with-edit.
    title = bidiSafe(truncateMiddle(title, 40, 10));
    if (modifierFlags & ModifierFlag::Control) title = texts::menuPasteWithEditItemFormat(title);
    auto item = MenuItem::make(title, action);
    // The target is held weakly; it is set only while it still exists.
    if (auto target = rows_.target().lock()) item->setTarget(target);
    // The identifier encodes the source kind and ids, so the action can find the entry or snippet
    // again.
    item->setRepresentedObject(identifier);
    item->setTag(entryItemTag);
    item->setToolTip(toolTip);
    item->setImage(image);
    return item;
}

}  // namespace corvane
