// The pages of the settings window, one list for the selection, the sidebar and the hero icons: the
// fixed pages, the snippet section's root list (`root`, the sidebar's Snippets entry) and one group's
// snippets (`group`, which the sidebar shows as the Snippets entry and which has the snippets icon).
#pragma once

#include <string_view>

namespace corvane {

enum class SettingsPageKind {
    general,
    clipboard,
    translation,
    shortcuts,
    appearance,
    privacy,
    smartFolders,
    achievements,
    root,
    group,
    feedback,
    about,
};

// The symbols a page is shown with, kept side by side in one table: the sidebar's entry and the page's
// hero card. They differ on purpose for two pages: the sidebar's Snippets entry is the tray of the whole
// library while its hero shows the folder of a group, and the feedback hero has the filled bubbles.
struct SettingsPageSymbols {
    std::string_view sidebar;
    std::string_view hero;
};
SettingsPageSymbols settingsPageSymbols(SettingsPageKind page);

}  // namespace corvane
