// Every settings page the application has, registered with the window's page switch. The pages that
// need more than the view model and the root content (the achievement store, the HTTP client, the key
// monitors of the shortcut recorder) find it here; main.cpp fills this in.
#pragma once

#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/file_dialogs.h"
#include "settings/views/settings_page.h"

namespace corvane {

struct SettingsPageDependencies {
    // The snippet page's shortcut recorder: its key-down monitor and the beep of a refused key. Without
    // them the page is not registered.
    EventMonitors* snippetRecorderMonitors = nullptr;
    Application* snippetRecorderApplication = nullptr;
    // The open and save dialogs of snippet archives (none: the page offers no transfers).
    FileDialogs* snippetFileDialogs = nullptr;
};

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies);

}  // namespace corvane
