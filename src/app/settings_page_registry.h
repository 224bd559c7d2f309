// Every settings page the application has, registered with the window's page switch. The registry sits
// here, at the composition root, because the pages live in several subsystems (settings, services,
// snippet settings, achievements) that the settings window itself does not know. The pages that need
// more than the view model and the root content (the achievement store, the HTTP client, the key
// monitors of the shortcut recorder) find it here; main.cpp fills this in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "achievements/achievement_store.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"
#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/file_dialogs.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/os_version.h"
#include "settings/hot_key_grab_pause.h"
#include "settings/views/settings_page.h"
#include "snippets/snippet_shortcut.h"
#include "snippets/store_data.h"

namespace corvane {

struct SettingsPageDependencies {
    // The loop that answers and callbacks come back on (the feedback page, the hot-key rows).
    MainLoop* mainLoop = nullptr;
    // The feedback page: the HTTPS client and the system's version.
    HttpClient* httpClient = nullptr;
    const OperatingSystemVersion* operatingSystemVersion = nullptr;
    // The general pages: the hot-key rows' key monitors, beep and main loop (no Shortcuts page without
    // them), the pause of the global grabs while a row records, and the user's preferred languages,
    // which the translation picker lists first. The snippet page's recorder uses the same monitors and
    // beep (no snippet page without them).
    EventMonitors* eventMonitors = nullptr;
    Application* application = nullptr;
    HotKeyGrabPause* hotKeyGrabPause = nullptr;
    // Whether the hot key of a Shortcuts row (by index) is dead because another application holds it.
    std::function<bool(std::size_t row)> hotKeyInUseElsewhere;
    // Whether the X server refused a chord when a hot key last tried it.
    std::function<bool(const SnippetShortcut&)> hotKeyChordRefusedElsewhere;
    std::vector<std::string> preferredLanguages;
    // The open and save dialogs of snippet archives (none: the snippet page offers no transfers).
    FileDialogs* snippetFileDialogs = nullptr;
    // Where the snippet page reads, decodes and merges an archive off the main thread, and the loop its
    // result is posted to (without both: on the main thread).
    SerialQueue* snippetImportQueue = nullptr;
    MainLoop* snippetImportLoop = nullptr;
    // Runs beside each merge on that queue (see SnippetPageModel::Ports::prepareForLibrary).
    std::function<std::function<void()>(const StoreData& library)> prepareSnippetLibrary;
    // The achievements page: the one store and where Share copies go (as our own clipboard writes); its
    // updates are coalesced on `mainLoop`. No achievements page without a store and a loop.
    CorvaneAchievementStore* achievementStore = nullptr;
    AchievementShareActions achievementShare;
    // Whether windows may be translucent (a compositing manager runs): the achievement detail dialog.
    bool translucentWindows = false;
};

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies);

}  // namespace corvane
