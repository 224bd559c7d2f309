// Action submenus built on demand for the plain paste rows of clips and snippets, one build per row and
// opening, shared by the status menu and the custom panel.
#include "base/text.h"
#include "menu/menu_identifiers.h"
#include "menu/status_menu_builder.h"
#include "platform/modifiers.h"

namespace corvane {

namespace {

const RecentClipboardEntry* findClip(const std::vector<RecentClipboardEntry>& list, const Uuid& id) {
    for (const auto& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

const Snippet* findSnippet(const std::vector<Snippet>& list, const Uuid& id) {
    for (const auto& snippet : list)
        if (snippet.id == id) return &snippet;
    return nullptr;
}

}  // namespace

MenuItemPtr StatusMenuBuilder::hydrateActionSubmenu(const MenuItem& item, const Menu& menu) {
    // A row without an action gets no submenu.
    if (!item.action()) return nullptr;
    const auto identifier = item.representedString();
    // The cache key joins the menu's title, the action's name and the row's identifier with "|"; a
    // row without an identifier uses an empty last part.
    std::string key = menu.title();
    key += '|';
    key += menuActionName(*item.action());
    key += '|';
    key += identifier.value_or("");
    // A hit returns a copy, so the cached item itself is never handed out; its title stays as
    // built at the first opening, with the keys held then.
    if (auto cached = lazyAdvancedMenuItemCache_.find(key); cached != lazyAdvancedMenuItemCache_.end())
        return cached->second->copy();
    // The held keys decide the paste row's title (Ctrl: edit before pasting) for this opening.
    auto built = buildActionItem(item, ports_.monitors.currentModifierFlags());
    if (!built) return nullptr;
    // Counts real builds only, not cache hits.
    ++hydrationBuildCount_;
    lazyAdvancedMenuItemCache_[key] = built;
    return built->copy();
}

const RecentClipboardEntry* StatusMenuBuilder::recentEntry(const Uuid& id) const {
    // The main history is searched first, then each smart folder's list; the first clip with the
    // id wins.
    if (sources_.recentClipboard)
        if (const auto* entry = findClip(sources_.recentClipboard(), id)) return entry;
    if (!sources_.smartFolderClipboard) return nullptr;
    for (const auto& [kind, list] : sources_.smartFolderClipboard())
        if (const auto* entry = findClip(list, id)) return entry;
    return nullptr;
}

MenuItemPtr StatusMenuBuilder::buildActionItem(const MenuItem& item, std::uint64_t flags) const {
    const auto identifier = item.representedString();
    // Rows without an identifier, and rows that carry a paste mode, get no submenu.
    if (!identifier || pasteModeOfMenuItem(item.representedObject())) return nullptr;
    // A snippet row's own shortcut comes back from the flat row; a clip row's Super+digit does not.
    std::optional<RowShortcut> shortcut;
    // A key equivalent of exactly one UTF-16 unit becomes the shortcut, lowercased and with only
    // its device-independent modifier bits.
    if (const auto key = lowercased(item.keyEquivalent()); !key.empty() && utf16Length(key) == 1)
        shortcut = RowShortcut{key, item.keyEquivalentModifierMask() & ModifierFlag::DeviceIndependentMask};
    switch (*item.action()) {
        case MenuAction::pasteRecentSnippet: {
            const auto id = smartRecentClipId(*identifier);
            // An identifier that names no recent clip id gives no item.
            if (!id) return nullptr;
            const auto* entry = recentEntry(*id);
            if (!entry) return nullptr;
            return rows_.makeRecentClipMenuItem(*entry, rows_.menuTitle(*entry), std::nullopt, flags,
                                                smartRecentKind(*identifier));
        }
        case MenuAction::pasteRootSnippet: {
            const auto id = parseRootSnippetIdentifier(*identifier);
            const Snippet* snippet =
                id && sources_.rootSnippets ? findSnippet(sources_.rootSnippets(), *id) : nullptr;
            if (!snippet) return nullptr;
            return rows_.makeRootSnippetMenuItem(*snippet, flags, shortcut);
        }
        case MenuAction::pasteGroupSnippet: {
            const auto parsed = parseGroupSnippetIdentifier(*identifier);
            if (!parsed || !sources_.groups) return nullptr;
            for (const auto& group : sources_.groups()) {
                // The first group with the id decides: when its snippet is missing, no later group
                // is searched.
                if (group.id != parsed->group) continue;
                const Snippet* snippet = findSnippet(group.snippets, parsed->snippet);
                if (!snippet) return nullptr;
                return rows_.makeGroupSnippetMenuItem(group.id, *snippet, flags, shortcut);
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace corvane
