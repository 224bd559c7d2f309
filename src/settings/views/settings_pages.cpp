#include "settings/views/settings_pages.h"

#include "services/views/feedback_settings_page_view.h"
#include "settings/views/qt_about_settings_page.h"
#include "settings/views/qt_smart_folders_settings_page.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    if (dependencies.mainLoop != nullptr && dependencies.httpClient != nullptr &&
        dependencies.operatingSystemVersion != nullptr) {
        registry.add(
            SettingsPageKind::feedback, [dependencies](const SettingsPageContext& context) -> SettingsPage* {
                // A new client for every page: nothing of an earlier visit carries over.
                return new FeedbackSettingsPageView(
                    context,
                    std::make_unique<CorvaneFeedbackClient>(*dependencies.mainLoop, *dependencies.httpClient,
                                                            *dependencies.operatingSystemVersion));
            });
    }
    registry.add(SettingsPageKind::smartFolders,
                 [](const SettingsPageContext& context) { return new QtSmartFoldersSettingsPage(context); });
    registry.add(SettingsPageKind::about,
                 [](const SettingsPageContext& context) { return new QtAboutSettingsPage(context); });
}

}  // namespace corvane
