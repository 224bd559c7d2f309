/*
 * Maps each settings page to the hero icon shown at its top, with a switch that returns straight
 * from every named page.
 */
#include "settings/views/page_hero_icon.h"

namespace corvane {

SettingsHeroIcon heroIconForPage(SettingsSelection::Page page) {
    using Page = SettingsSelection::Page;
    switch (page) {
        case Page::general:
            return SettingsHeroIcon::general;
        case Page::clipboard:
            return SettingsHeroIcon::clipboard;
        case Page::translation:
            return SettingsHeroIcon::translation;
        case Page::shortcuts:
            return SettingsHeroIcon::shortcuts;
        case Page::appearance:
            return SettingsHeroIcon::appearance;
        case Page::privacy:
            return SettingsHeroIcon::privacy;
        case Page::smartFolders:
            return SettingsHeroIcon::smartFolders;
        case Page::achievements:
            return SettingsHeroIcon::achievements;
        case Page::root:
        case Page::group:
            return SettingsHeroIcon::snippets;
        case Page::feedback:
            return SettingsHeroIcon::feedback;
        case Page::about:
            return SettingsHeroIcon::about;
    }
    // Reached only when `page` holds a value outside the named enumerators, such as one cast from
    // an integer. Such a value falls back to the general icon, so the function never ends without
    // a return.
    return SettingsHeroIcon::general;
}

}  // namespace corvane
