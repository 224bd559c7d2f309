// The hero icon each settings page shows.
#pragma once

#include "settings/settings_selection.h"
#include "viewkit/settings_hero_icon.h"

namespace corvane {

// A group's page and the root page show the snippets icon.
SettingsHeroIcon heroIconForPage(SettingsSelection::Page page);

}  // namespace corvane
