/*
 * Registers a factory for each settings page with the window's registry. A page that needs more
 * than its context is added only when the dependencies it uses are non-null. Each factory builds a
 * fresh view on every call from values captured at registration time, so changes made to the
 * dependencies afterwards do not reach new pages.
 */
#include "app/settings_page_registry.h"

#include "services/views/feedback_settings_page_view.h"
#include "settings/views/achievements_settings_page.h"
#include "settings/views/general_settings_page_views.h"
#include "settings/views/qt_about_settings_page.h"
#include "settings/views/qt_smart_folders_settings_page.h"
#include "snippetsettings/views/snippet_section_page_view.h"
#include "snippetsettings/views/snippet_shortcut_recorder.h"

namespace corvane {
namespace {

void registerGeneralSettingsPages(SettingsPageRegistry& registry,
                                  const SettingsPageDependencies& dependencies) {
    using Page = SettingsPageKind;
    // Pages that need only their context are always registered.
    registry.add(Page::general, [](const SettingsPageContext& c) { return new GeneralSettingsPageView(c); });
    registry.add(Page::clipboard,
                 [](const SettingsPageContext& c) { return new ClipboardSettingsPageView(c); });
    registry.add(Page::translation,
                 [languages = dependencies.preferredLanguages](const SettingsPageContext& c) {
                     return new TranslationSettingsPageView(c, languages);
                 });
    // Without the key monitors, the beep or the main loop, there is no Shortcuts page at all.
    if (dependencies.eventMonitors && dependencies.application && dependencies.mainLoop) {
        // The services hold references bound once here, and the lambda copies the struct, so every
        // Shortcuts page shares the same monitors, application and loop.
        HotKeyRowServices services{.monitors = *dependencies.eventMonitors,
                                   .application = *dependencies.application,
                                   .mainLoop = *dependencies.mainLoop,
                                   .grabPause = dependencies.hotKeyGrabPause,
                                   .inUseElsewhere = dependencies.hotKeyInUseElsewhere,
                                   .refusedElsewhere = dependencies.hotKeyChordRefusedElsewhere};
        registry.add(Page::shortcuts, [services](const SettingsPageContext& c) {
            return new ShortcutsSettingsPageView(c, services);
        });
    }
    registry.add(Page::appearance,
                 [](const SettingsPageContext& c) { return new AppearanceSettingsPageView(c); });
    registry.add(Page::privacy, [](const SettingsPageContext& c) { return new PrivacySettingsPageView(c); });
}

}  // namespace

void registerSettingsPages(SettingsPageRegistry& registry, const SettingsPageDependencies& dependencies) {
    // The feedback page needs the loop, the HTTP client and the system version; if any of them is
    // null, the page is not registered.
    if (dependencies.mainLoop != nullptr && dependencies.httpClient != nullptr &&
        dependencies.operatingSystemVersion != nullptr) {
        // The whole dependencies struct is copied into the lambda, so its pointers must stay valid
        // for as long as the registry can build pages.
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
    registerGeneralSettingsPages(registry, dependencies);
    // The root list and every group share the snippet page (a group's page kind is the root's).
    if (dependencies.eventMonitors && dependencies.application) {
        // The snippet page is added only when monitors and application are present. The archive
        // transfers may still hold null members.
        registry.add(
            SettingsPageKind::root,
            [monitors = dependencies.eventMonitors, application = dependencies.application,
             transfers =
                 SnippetSectionPageView::Transfers{.dialogs = dependencies.snippetFileDialogs,
                                                   .mainLoop = dependencies.snippetImportLoop,
                                                   .importQueue = dependencies.snippetImportQueue,
                                                   .prepareForLibrary = dependencies.prepareSnippetLibrary}](
                const SettingsPageContext& context) -> SettingsPage* {
                // Each snippet page gets its own shortcut recorder, created over the shared
                // monitors and beep.
                return new SnippetSectionPageView(
                    context, std::make_shared<SnippetShortcutRecorder>(*monitors, *application), transfers);
            });
    }
    // The achievements page is added only when both the store and the loop exist.
    if (dependencies.achievementStore != nullptr && dependencies.mainLoop != nullptr)
        registry.add(SettingsPageKind::achievements,
                     [store = dependencies.achievementStore, loop = dependencies.mainLoop,
                      share = dependencies.achievementShare, translucent = dependencies.translucentWindows](
                         const SettingsPageContext& context) -> SettingsPage* {
                         return new AchievementsSettingsPageView(context, *store, *loop, share, {}, nullptr,
                                                                 translucent);
                     });
}

}  // namespace corvane
