#include "settings/views/settings_pages.h"

#include "settings/views/achievements_settings_page.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    if (dependencies.achievementStore != nullptr && dependencies.achievementLoop != nullptr)
        registry.add(
            SettingsPageKind::achievements,
            [store = dependencies.achievementStore, loop = dependencies.achievementLoop,
             share = dependencies.achievementShare](const SettingsPageContext& context) -> SettingsPage* {
                return new AchievementsSettingsPageView(context, *store, *loop, share);
            });
}

}  // namespace corvane
