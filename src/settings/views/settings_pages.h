// Every settings page the application has, registered with the window's page switch. The pages that
// need more than the view model and the root content (the achievement store, the HTTP client, the key
// monitors of the shortcut recorder) find it here; main.cpp fills this in.
#pragma once

#include "achievements/achievement_store.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/os_version.h"
#include "settings/views/settings_page.h"

namespace corvane {

struct SettingsPageDependencies {
    // The feedback page: the loop its answers come back on, the HTTPS client and the system's version.
    MainLoop* mainLoop = nullptr;
    HttpClient* httpClient = nullptr;
    const OperatingSystemVersion* operatingSystemVersion = nullptr;
    // The achievements page: the one store and where Share copies go (as our own clipboard writes); its
    // updates are coalesced on `mainLoop`. No achievements page without a store and a loop.
    CorvaneAchievementStore* achievementStore = nullptr;
    AchievementShareActions achievementShare;
};

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies);

}  // namespace corvane
