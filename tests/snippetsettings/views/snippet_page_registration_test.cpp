// The snippet page as the settings window builds it: registered for the root kind (which a group's page
// maps to), with the application's shortcut recorder over the simulated key monitors.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/settings_page_registry.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/sim/sim_event_monitors.h"
#include "settings_test_support.h"
#include "snippetsettings/views/snippet_detail_card_view.h"
#include "snippetsettings/views/snippet_section_page_view.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

void ensureApp() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps references to argc and argv for its whole life, so both are static and
    // outlive this function.
    static int argc = 1;
    static char name[] = "test_snippet_settings_views";
    static char* argv[] = {name, nullptr};
    // The application is created once and kept for the rest of the process; later calls return
    // early because QCoreApplication::instance() is then set.
    new QApplication(argc, argv);
}

// Builds a key press whose code comes from the character, falling back to KeyCode::Other when no
// code maps to it, with the same character both with and without modifiers.
KeyEvent keyDown(const std::string& character, std::uint64_t flags) {
    KeyEvent event;
    event.keyCode = keyCodeForCharacter(character).value_or(KeyCode::Other);
    event.characters = character;
    event.charactersIgnoringModifiers = character;
    event.modifierFlags = flags;
    return event;
}

// An Escape press carries no characters, only the code and the given modifier flags.
KeyEvent escape(std::uint64_t flags = 0) {
    KeyEvent event;
    event.keyCode = KeyCode::Escape;
    event.modifierFlags = flags;
    return event;
}

struct RegisteredFixture : testing::SettingsFixture {
    SimEventMonitors monitors;
    // The view model starts on the root snippets page, so build() finds the builder for the root
    // kind unless a test changes the selection first.
    std::shared_ptr<SettingsViewModel> viewModel = std::make_shared<SettingsViewModel>(
        store, SettingsSelection::of(Page::root), updates, [] {},
        SettingsViewModel::Services{.supportPreferences = supportPreferences,
                                    .application = application,
                                    .recordSnippetCreated = nullptr});
    SettingsPageRegistry registry;
    // The application must exist before the pages are registered and built, since the builders
    // create Qt widgets; the registry sees the fixture's simulated monitors and application.
    RegisteredFixture() {
        ensureApp();
        SettingsPageDependencies dependencies;
        dependencies.eventMonitors = &monitors;
        dependencies.application = &application;
        registerSettingsPages(registry, dependencies);
    }
    std::unique_ptr<SnippetSectionPageView> build() {
        // The builder is looked up by the kind of the current selection, so a group selection must
        // reach the same builder as the root page.
        const auto* builder = registry.builder(settingsPageKind(viewModel->selection.get()));
        EXPECT_NE(builder, nullptr);
        SettingsPageContext context{.viewModel = viewModel,
                                    .root = nullptr,
                                    .theme = AppThemePreset::system,
                                    .heroIconSet = HeroIconSetOption::classic,
                                    .assets = nullptr};
        // The builder's result is cast, giving null if it built some other view, and the test
        // takes ownership of the page.
        return std::unique_ptr<SnippetSectionPageView>(
            dynamic_cast<SnippetSectionPageView*>((*builder)(context)));
    }
};

TEST(SnippetPageRegistration, AGroupSelectionBuildsTheSnippetPage) {
    RegisteredFixture f;
    ASSERT_TRUE(f.store->createGroup("Work"));
    f.viewModel->reloadSnippets();
    f.viewModel->applySelection(SettingsSelection::group(f.store->groups().front().id));
    auto page = f.build();
    ASSERT_NE(page, nullptr);
    // The page's own model adopts the window's group selection as its scope.
    EXPECT_EQ(page->model().selectedScope(), SnippetScope::group(f.store->groups().front().id));
}

TEST(SnippetPageRegistration, TheRecorderTakesKeysUntilACombinationOrEscapeAndStopsWithThePage) {
    RegisteredFixture f;
    ASSERT_TRUE(f.store->addRootSnippet("Hello there", std::string("Greeting")));
    f.viewModel->reloadSnippets();
    auto page = f.build();
    f.viewModel->selectedSnippetID.set(f.store->rootSnippets().front().id);
    ASSERT_NE(page->detailCard(), nullptr);

    page->detailCard()->recordButton()->click();
    // Clicking record installs exactly one local key monitor.
    EXPECT_EQ(f.monitors.localMonitorCount(), 1u);
    // Refused keys beep, are swallowed, and recording goes on.
    EXPECT_EQ(f.monitors.deliverLocal(keyDown("k", 0)), std::nullopt);
    EXPECT_EQ(f.monitors.deliverLocal(keyDown("+", ModifierFlag::Command)), std::nullopt);
    // Each refused key beeps once, so two refusals give a count of 2, and the prompt stays up.
    EXPECT_EQ(f.application.beepCount(), 2);
    EXPECT_EQ(page->detailCard()->shortcutLine()->text().toStdString(), texts::settingsPressShortcut());
    // Command+k is a valid combination: it is stored as the snippet's custom shortcut and the
    // monitor is removed.
    f.monitors.deliverLocal(keyDown("k", ModifierFlag::Command));
    EXPECT_EQ(f.store->rootSnippets().front().customShortcut, (SnippetShortcut{"k", ModifierFlag::Command}));
    EXPECT_EQ(f.monitors.localMonitorCount(), 0u);
    // The Command flag is shown as "Super", and the letter is upper-cased.
    EXPECT_EQ(page->detailCard()->shortcutLine()->text(), "Super+K");

    page->detailCard()->recordButton()->click();
    // Escape ends recording even with Shift held, and stores nothing, so the shortcut stays unset.
    f.monitors.deliverLocal(escape(ModifierFlag::Shift));
    EXPECT_EQ(f.store->rootSnippets().front().customShortcut, std::nullopt);

    // Leaving the page while recording removes the monitor and leaves the shortcut as it was.
    page->detailCard()->recordButton()->click();
    // pageWillDisappear is called before the page is destroyed, as the window does when it
    // switches pages.
    page->pageWillDisappear();
    page.reset();
    EXPECT_EQ(f.monitors.localMonitorCount(), 0u);
    EXPECT_EQ(f.store->rootSnippets().front().customShortcut, std::nullopt);
    // With no monitor left, a delivered key is no longer swallowed and comes back with a value.
    EXPECT_EQ(f.monitors.deliverLocal(keyDown("a", 0)).has_value(), true);
}

}  // namespace
}  // namespace corvane
