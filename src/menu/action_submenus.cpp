// Action submenus built on demand for the plain paste rows of clips and snippets.
#include "menu/menu_identifiers.h"
#include "menu/status_menu_builder.h"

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

MenuItemPtr StatusMenuBuilder::hydrateActionSubmenu(const MenuItem& item, Menu& /*menu*/) const {
    const auto identifier = item.representedString();
    if (!item.action() || !identifier || pasteModeOfMenuItem(item.representedObject())) return nullptr;
    switch (*item.action()) {
        case MenuAction::pasteRecentSnippet: {
            const auto id = smartRecentClipId(*identifier);
            if (!id) return nullptr;
            const auto kind = smartRecentKind(*identifier);
            const RecentClipboardEntry* entry = nullptr;
            if (kind && sources_.smartFolderClipboard) {
                const auto& folders = sources_.smartFolderClipboard();
                if (auto it = folders.find(*kind); it != folders.end()) entry = findClip(it->second, *id);
            }
            if (!entry && sources_.recentClipboard) entry = findClip(sources_.recentClipboard(), *id);
            if (!entry) return nullptr;
            return rows_.makeRecentClipMenuItem(*entry, rows_.menuTitle(*entry), std::nullopt, 0, kind);
        }
        case MenuAction::pasteRootSnippet: {
            const auto id = parseRootSnippetIdentifier(*identifier);
            const Snippet* snippet =
                id && sources_.rootSnippets ? findSnippet(sources_.rootSnippets(), *id) : nullptr;
            if (!snippet) return nullptr;
            return rows_.makeRootSnippetMenuItem(*snippet, 0, rowShortcut(snippet->customShortcut));
        }
        case MenuAction::pasteGroupSnippet: {
            const auto parsed = parseGroupSnippetIdentifier(*identifier);
            if (!parsed || !sources_.groups) return nullptr;
            for (const auto& group : sources_.groups()) {
                if (group.id != parsed->group) continue;
                const Snippet* snippet = findSnippet(group.snippets, parsed->snippet);
                if (!snippet) return nullptr;
                return rows_.makeGroupSnippetMenuItem(group.id, *snippet, 0,
                                                      rowShortcut(snippet->customShortcut));
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace corvane
