// The pages of the settings window, one list for the selection, the sidebar and the hero icons: the
// fixed pages, the snippet section's root list (`root`, the sidebar's Snippets entry) and one group's
// snippets (`group`, which the sidebar shows as the Snippets entry and which has the snippets icon).
#pragma once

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

}  // namespace corvane
