#include "settings/views/settings_pages.h"

#include "settings/views/qt_about_settings_page.h"
#include "settings/views/qt_smart_folders_settings_page.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    (void)dependencies;
    registry.add(SettingsPageKind::smartFolders,
                 [](const SettingsPageContext& context) { return new QtSmartFoldersSettingsPage(context); });
    registry.add(SettingsPageKind::about,
                 [](const SettingsPageContext& context) { return new QtAboutSettingsPage(context); });
}

}  // namespace corvane
