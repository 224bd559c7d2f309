// The hero card at the top of every settings page: the page's artwork, its title and its subtitle.
#pragma once

#include <QWidget>
#include <string>

#include "settings/views/settings_page.h"

namespace corvane {

// The artwork of one page.
enum class SettingsHeroIcon {
    general,
    clipboard,
    translation,
    shortcuts,
    appearance,
    privacy,
    smartFolders,
    achievements,
    snippets,
    feedback,
    about,
};

// The card exactly 124 high: the artwork of `icon` in the context's icon set, the title and the subtitle.
QWidget* makeSettingsHeroCard(const SettingsPageContext& context, SettingsHeroIcon icon,
                              const std::string& title, const std::string& subtitle,
                              QWidget* parent = nullptr);

}  // namespace corvane
