/*
 * Registers the feedback and achievements page builders, each only when the dependencies it
 * dereferences are present; a kind left out gets no builder.
 */
#include "settings/views/settings_pages.h"

#include "services/views/feedback_settings_page_view.h"
#include "settings/views/achievements_settings_page.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    if (dependencies.mainLoop != nullptr && dependencies.httpClient != nullptr &&
        dependencies.operatingSystemVersion != nullptr) {
        // The lambda copies the dependency pointers, so the objects they point at must outlive
        // every use of this builder.
        registry.add(
            SettingsPageKind::feedback, [dependencies](const SettingsPageContext& context) -> SettingsPage* {
                // A new client for every page: nothing of an earlier visit carries over.
                return new FeedbackSettingsPageView(
                    context,
                    std::make_unique<CorvaneFeedbackClient>(*dependencies.mainLoop, *dependencies.httpClient,
                                                            *dependencies.operatingSystemVersion));
            });
    }
    if (dependencies.achievementStore != nullptr && dependencies.mainLoop != nullptr)
        registry.add(
            SettingsPageKind::achievements,
            [store = dependencies.achievementStore, loop = dependencies.mainLoop,
             share = dependencies.achievementShare](const SettingsPageContext& context) -> SettingsPage* {
                return new AchievementsSettingsPageView(context, *store, *loop, share);
            });
}

}  // namespace corvane
