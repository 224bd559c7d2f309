#include "settings/views/settings_pages.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    (void)registry;
    (void)dependencies;
}

}  // namespace corvane
