// The about page's logic: the version text from the app information, the automatic-updates switch that
// shows the old value again when the root refuses, and the check button that only calls out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/about_settings_page_view.h"

namespace corvane {
namespace {

// Leaves every other BundleInfo field at its default.
BundleInfo bundleWithVersion(std::string shortVersion, std::string build) {
    BundleInfo bundle;
    bundle.shortVersion = std::move(shortVersion);
    bundle.build = std::move(build);
    return bundle;
}

TEST(AppVersionText, MissingValuesReadAsOnePointZeroAndBuildOne) {
    struct Case {
        const char* name;
        const char* shortVersion;
        const char* build;
        const char* text;
    };
    // An empty version becomes "1.0" and an empty build becomes "1". Non-empty values are kept
    // exactly, spaces included. For example, "" and "77" give "1.0 (77)", and a build equal to the
    // version is still shown.
    const Case cases[] = {
        {"no keys", "", "", "1.0 (1)"},
        {"only the version", "3.0", "", "3.0 (1)"},
        {"only the build", "", "77", "1.0 (77)"},
        {"both", "2.4", "118", "2.4 (118)"},
        {"a build equal to the version is still shown", "2.4", "2.4", "2.4 (2.4)"},
        {"blanks are kept as written", " 2.4", "118 ", " 2.4 (118 )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appVersionText(bundleWithVersion(c.shortVersion, c.build)), c.text);
        // The page must format the same bundle exactly as the free function does.
        AboutSettingsPageView page(false, false, AppThemePreset::system, HeroIconSetOption::classic, nullptr,
                                   nullptr, bundleWithVersion(c.shortVersion, c.build));
        EXPECT_EQ(page.appVersionText(), c.text);
    }
}

// Expects the bundle the program was built with to carry both values, so neither default applies.
TEST(AppVersionText, TheMainBundleShowsTheVersionTheBuildWasMadeWith) {
    const BundleInfo& bundle = mainBundleInfo();
    EXPECT_EQ(appVersionText(bundle), bundle.shortVersion + " (" + bundle.build + ")");
}

TEST(AboutSettingsPageView, TheSwitchKeepsAnAcceptedValueAndShowsTheOldOneAfterARefusal) {
    struct Case {
        const char* name;
        bool start;
        bool accept;
        bool shown;
    };
    // The callback's answer decides the shown value. True keeps the new value, and false shows the
    // starting value again.
    const Case cases[] = {
        {"switched off and accepted", true, true, false},
        {"switched off while the controller is gone", true, false, true},
        {"switched on and accepted", false, true, true},
        {"switched on and refused", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> sent;
        std::optional<bool> shownDuringCall;
        // The callback is built before the page exists, so it reaches the page through this
        // pointer, set right after construction.
        AboutSettingsPageView* self = nullptr;
        AboutSettingsPageView page(
            c.start, true, AppThemePreset::coffee, HeroIconSetOption::antico,
            [&](bool on) {
                sent.push_back(on);
                // Records what the switch shows while the root is deciding.
                shownDuringCall = self->autoUpdateEnabled();
                return c.accept;
            },
            [] {}, bundleWithVersion("1", "1"));
        self = &page;
        page.setAutoUpdateEnabled(!c.start);
        EXPECT_EQ(sent, std::vector<bool>{!c.start});
        // The switch shows the new value while the root decides (the write is optimistic).
        EXPECT_EQ(shownDuringCall, std::optional<bool>(!c.start));
        EXPECT_EQ(page.autoUpdateEnabled(), c.shown);
    }
}

// With null callbacks, a switch change is not kept and the check button does nothing.
TEST(AboutSettingsPageView, WithoutACallbackTheSwitchDoesNotMove) {
    AboutSettingsPageView page(true, true, AppThemePreset::system, HeroIconSetOption::classic, nullptr,
                               nullptr, bundleWithVersion("1", "1"));
    page.setAutoUpdateEnabled(false);
    EXPECT_TRUE(page.autoUpdateEnabled());
    page.checkForUpdatesNow();  // no callback: nothing to call, nothing breaks
}

// The check button calls only the check callback, once per press. It never touches the switch
// callback and changes no page state.
TEST(AboutSettingsPageView, EachPressCallsTheCheckOnceAndChangesNothingOnThePage) {
    int checks = 0;
    int switchCalls = 0;
    AboutSettingsPageView page(
        true, true, AppThemePreset::system, HeroIconSetOption::classic,
        [&](bool) {
            ++switchCalls;
            return true;
        },
        [&] { ++checks; }, bundleWithVersion("2.4", "118"));
    page.checkForUpdatesNow();
    EXPECT_EQ(checks, 1);
    page.checkForUpdatesNow();
    page.checkForUpdatesNow();
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(switchCalls, 0);
    EXPECT_TRUE(page.autoUpdateEnabled());
    EXPECT_TRUE(page.canConfigureAutoUpdates());
    EXPECT_EQ(page.appVersionText(), "2.4 (118)");
}

// fromRoot takes the switch values and both callbacks from the root, and the theme and icon set
// from its arguments. The root's callbacks then receive the switch change and the check press.
TEST(AboutSettingsPageView, ThePageSwitchHandsInTheRootsValuesAndCallbacks) {
    SettingsRootContent root;
    root.autoUpdateEnabled = true;
    root.canConfigureAutoUpdates = true;
    std::vector<bool> sent;
    int checks = 0;
    root.onAutoUpdateEnabledChanged = [&](bool on) {
        sent.push_back(on);
        return true;
    };
    root.onCheckForUpdatesNow = [&] { ++checks; };
    const BundleInfo bundle = bundleWithVersion("5.1", "9");
    auto page = AboutSettingsPageView::fromRoot(root, AppThemePreset::top, HeroIconSetOption::ascii, bundle);
    EXPECT_TRUE(page.autoUpdateEnabled());
    EXPECT_TRUE(page.canConfigureAutoUpdates());
    EXPECT_EQ(page.theme(), AppThemePreset::top);
    EXPECT_EQ(page.heroIconSet(), HeroIconSetOption::ascii);
    page.setAutoUpdateEnabled(false);
    page.checkForUpdatesNow();
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(page.autoUpdateEnabled());
}

}  // namespace
}  // namespace corvane
