/*
 * Maps each icon-set and menu-bar-icon option to its display title from the text catalogue; the
 * titles are returned by reference from the catalogue's functions.
 */
#include "settings/appearance_option_titles.h"

#include "texts/catalogue.h"

namespace corvane {

const std::string& title(HeroIconSetOption value) {
    switch (value) {
        case HeroIconSetOption::classic:
            return texts::settingsIconSetClassic();
        case HeroIconSetOption::corvane:
            return texts::settingsIconSetCorvane();
        case HeroIconSetOption::antico:
            return texts::settingsIconSetAntico();
        case HeroIconSetOption::ascii:
            return texts::settingsIconSetAscii();
    }
    // Reached only for a value outside the listed cases, such as one cast from a stored integer;
    // it falls back to the Corvane title.
    return texts::settingsIconSetCorvane();
}

const std::string& title(MenuBarIconOption value) {
    switch (value) {
        case MenuBarIconOption::corvane:
            return texts::supportIconCorvane();
        case MenuBarIconOption::system:
            return texts::supportIconSystem();
        case MenuBarIconOption::clipboardText:
            return texts::supportIconClipboardText();
        case MenuBarIconOption::clipboardBadge:
            return texts::supportIconClipboardBadge();
        case MenuBarIconOption::bubble:
            return texts::supportIconBubble();
        case MenuBarIconOption::bolt:
            return texts::supportIconBolt();
    }
    // The same fallback for an unlisted menu-bar icon value.
    return texts::supportIconCorvane();
}

}  // namespace corvane
