// The settings window's controller over a fake window, as timelines: construction, showing while
// visible and after a close, the activation policy, fresh root content on every showing, the content
// dropped on close, and the rebuild when the translation languages change.
#include <gtest/gtest.h>

#include "fake_settings_window.h"
#include "settings/settings_window_controller.h"
#include "settings_test_support.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

struct ControllerFixture : testing::SettingsFixture {
    std::shared_ptr<testing::FakeSettingsWindow> window = std::make_shared<testing::FakeSettingsWindow>();
    std::shared_ptr<SettingsWindowController> windowController =
        SettingsWindowController::make(controller, window, application);
};

TEST(SettingsWindowController, ConstructionSizesCentresAndHostsWhileHidden) {
    ControllerFixture f;
    EXPECT_EQ(f.window->steps, (std::vector<std::string>{"resize", "minimumSize", "centre", "root"}));
    EXPECT_EQ(f.window->width, 1040);
    EXPECT_EQ(f.window->height, 680);
    EXPECT_EQ(f.window->minimumWidth, 900);
    EXPECT_EQ(f.window->minimumHeight, 560);
    EXPECT_FALSE(f.windowController->isWindowVisible());
    EXPECT_TRUE(f.windowController->hasWindow());
    EXPECT_TRUE(f.windowController->hasHostingView());
    EXPECT_EQ(f.windowController->viewModel()->selection.get(), SettingsSelection::of(Page::general));
    EXPECT_EQ(f.windowController->delegateBridge().lock(), f.delegate);
    EXPECT_EQ(f.windowController->appServices(), f.updates);
    // The view model's change callback runs the delegate's common tail.
    f.delegate->calls.clear();
    f.windowController->viewModel()->onDataChanged();
    EXPECT_EQ(f.delegate->calls, (std::vector<std::string>{"applyStatusItemMode"}));
}

TEST(SettingsWindowController, ShowingTimeline) {
    ControllerFixture f;
    f.window->steps.clear();

    // First showing: selection, fresh content, centred (hidden), regular, activated, shown and raised.
    f.windowController->show(SettingsSelection::of(Page::privacy));
    EXPECT_EQ(f.window->steps, (std::vector<std::string>{"root", "centre", "show", "raise"}));
    EXPECT_EQ(f.application.policyHistory().back(), ActivationPolicy::regular);
    EXPECT_EQ(f.application.activateCount(), 2);
    EXPECT_EQ(f.windowController->viewModel()->selection.get(), SettingsSelection::of(Page::privacy));

    // Showing while visible switches the page, builds the content anew, and does not centre.
    f.window->steps.clear();
    f.delegate->launchAtLoginEnabled = true;
    const Uuid group = Uuid::random();
    f.windowController->show(SettingsSelection::group(group));
    EXPECT_EQ(f.window->steps, (std::vector<std::string>{"root", "show", "raise"}));
    EXPECT_TRUE(f.window->hosted.back().launchAtLoginEnabled);
    EXPECT_EQ(f.windowController->viewModel()->selectedSidebar.get(),
              SettingsSidebarItem::of(SettingsPageKind::root));

    // Closing drops the content (its page leaves once) and goes back to accessory.
    const std::size_t hostedBeforeClose = f.window->hosted.size();
    f.window->close();
    EXPECT_FALSE(f.window->root.has_value());
    EXPECT_FALSE(f.windowController->hasHostingView());
    EXPECT_EQ(f.window->leaves.at(hostedBeforeClose - 1), 1);
    EXPECT_EQ(f.application.policyHistory().back(), ActivationPolicy::accessory);
    EXPECT_EQ(f.window->hosted.size(), hostedBeforeClose);

    // Showing after the close centres again, with fresh content.
    f.window->steps.clear();
    f.delegate->launchAtLoginEnabled = false;
    f.windowController->show(SettingsSelection::of(Page::general));
    EXPECT_EQ(f.window->steps, (std::vector<std::string>{"root", "centre", "show", "raise"}));
    EXPECT_FALSE(f.window->hosted.back().launchAtLoginEnabled);
    EXPECT_EQ(f.application.policyHistory().back(), ActivationPolicy::regular);
    // Every content hosted so far left exactly once, except the one shown now.
    for (std::size_t i = 0; i + 1 < f.window->leaves.size(); ++i) EXPECT_EQ(f.window->leaves[i], 1) << i;
    EXPECT_EQ(f.window->leaves.back(), 0);
}

TEST(SettingsWindowController, PagesBuiltLaterReadTheValuesAgain) {
    ControllerFixture f;
    f.windowController->show(SettingsSelection::of(Page::general));
    EXPECT_FALSE(f.window->root->content.launchAtLoginEnabled);
    f.delegate->launchAtLoginEnabled = true;
    EXPECT_TRUE(f.window->root->readAgain().launchAtLoginEnabled);
}

TEST(SettingsWindowController, LanguageChangeRebuildsOnlyAVisibleWindowWithADifferentSet) {
    struct Case {
        const char* name;
        bool visible;
        std::vector<std::string> codes;
        bool rebuilt;
    };
    const std::vector<Case> cases{
        {"same set in another order", true, {"ru", "ja", "fr", "de", "es", "en"}, false},
        {"a language fewer", true, {"en", "de"}, true},
        {"window closed", false, {"en", "de"}, false},
    };
    for (const auto& c : cases) {
        ControllerFixture f;
        f.windowController->show(SettingsSelection::of(Page::translation));
        if (!c.visible) f.window->close();
        const std::size_t hosted = f.window->hosted.size();
        f.delegate->availableCodes = c.codes;
        f.windowController->availableTranslationLanguagesDidChange();
        EXPECT_EQ(f.window->hosted.size() > hosted, c.rebuilt) << c.name;
        if (c.rebuilt) {
            EXPECT_EQ(f.window->hosted.back().availableTranslationTargetLanguageCodes, c.codes) << c.name;
            EXPECT_EQ(f.windowController->viewModel()->selection.get(),
                      SettingsSelection::of(Page::translation));
            // A second report of the same set leaves the new content alone.
            f.windowController->availableTranslationLanguagesDidChange();
            EXPECT_EQ(f.window->hosted.size(), hosted + 1) << c.name;
        }
    }
}

}  // namespace
}  // namespace corvane
