/*
 * Gives each settings page its sidebar symbol and its hero symbol from one switch, so a new
 * SettingsPageKind case needs a matching entry here.
 */
#include "preferences/settings_page_kind.h"

namespace corvane {

SettingsPageSymbols settingsPageSymbols(SettingsPageKind page) {
    using Page = SettingsPageKind;
    switch (page) {
        case Page::general:
            return {"gearshape", "gearshape"};
        case Page::clipboard:
            return {"doc.on.clipboard", "doc.on.clipboard"};
        case Page::translation:
            return {"character.bubble", "character.bubble"};
        case Page::shortcuts:
            return {"keyboard", "keyboard"};
        case Page::appearance:
            return {"paintbrush", "paintbrush"};
        case Page::privacy:
            return {"lock.shield", "lock.shield"};
        case Page::smartFolders:
            return {"square.grid.2x2", "square.grid.2x2"};
        case Page::achievements:
            return {"trophy", "trophy"};
        case Page::root:
            return {"tray.full", "folder"};
        case Page::group:
            // A group page shows the same folder hero as the root list's hero card.
            return {"folder", "folder"};
        case Page::feedback:
            return {"bubble.left.and.bubble.right", "bubble.left.and.bubble.right.fill"};
        case Page::about:
            return {"info.circle", "info.circle"};
    }
    // Reached only for a value outside the enum; it shows the general page's symbols.
    return {"gearshape", "gearshape"};
}

}  // namespace corvane
