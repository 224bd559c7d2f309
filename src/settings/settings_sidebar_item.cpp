#include "settings/settings_sidebar_item.h"

namespace corvane {

SettingsSidebarItem SettingsSidebarItem::forSelection(const SettingsSelection& selection) {
    using Page = SettingsSelection::Page;
    switch (selection.page) {
        case Page::general:
            return of(Case::general);
        case Page::clipboard:
            return of(Case::clipboard);
        case Page::translation:
            return of(Case::translation);
        case Page::shortcuts:
            return of(Case::shortcuts);
        case Page::appearance:
            return of(Case::appearance);
        case Page::privacy:
            return of(Case::privacy);
        case Page::smartFolders:
            return of(Case::smartFolders);
        case Page::achievements:
            return of(Case::achievements);
        case Page::root:
        case Page::group:
            return of(Case::root);
        case Page::feedback:
            return of(Case::feedback);
        case Page::about:
            return of(Case::about);
    }
    return of(Case::general);
}

std::string_view SettingsSidebarItem::systemImage() const {
    switch (item) {
        case Case::general:
            return "gearshape";
        case Case::clipboard:
            return "doc.on.clipboard";
        case Case::translation:
            return "character.bubble";
        case Case::shortcuts:
            return "keyboard";
        case Case::appearance:
            return "paintbrush";
        case Case::privacy:
            return "lock.shield";
        case Case::smartFolders:
            return "square.grid.2x2";
        case Case::achievements:
            return "trophy";
        case Case::root:
            return "tray.full";
        case Case::group:
            return "folder";
        case Case::feedback:
            return "bubble.left.and.bubble.right";
        case Case::about:
            return "info.circle";
    }
    return "gearshape";
}

}  // namespace corvane
