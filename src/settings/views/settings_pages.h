// Every settings page the application has, registered with the window's page switch. The pages that
// need more than the view model and the root content (the achievement store, the HTTP client, the key
// monitors of the shortcut recorder) find it here; main.cpp fills this in.
#pragma once

#include "settings/views/settings_page.h"

namespace corvane {

struct SettingsPageDependencies {};

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies);

}  // namespace corvane
