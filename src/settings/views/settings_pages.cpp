#include "settings/views/settings_pages.h"

#include "snippetsettings/views/snippet_section_page_view.h"
#include "snippetsettings/views/snippet_shortcut_recorder.h"

namespace corvane {

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    // The root list and every group share this page (a group's page kind is the root's).
    if (dependencies.snippetRecorderMonitors && dependencies.snippetRecorderApplication) {
        registry.add(
            SettingsPageKind::root,
            [monitors = dependencies.snippetRecorderMonitors,
             application = dependencies.snippetRecorderApplication,
             dialogs = dependencies.snippetFileDialogs](const SettingsPageContext& context) -> SettingsPage* {
                return new SnippetSectionPageView(
                    context, std::make_shared<SnippetShortcutRecorder>(*monitors, *application), dialogs);
            });
    }
}

}  // namespace corvane
