/*
 * Checks how the update setup is chosen and how each update provider behaves, using a simulated
 * updater, user-defaults store and desktop workspace. The distribution channel and App Store
 * product page are read from a BundleInfo built by bundleWith. DirectUpdateProvider drives the
 * updater's two automatic switches, cycle resets and checks, and copies a legacy preference once
 * per defaults store. AppStoreUpdateProvider has no switch and passes only an https product page
 * to the workspace opener. AppServices::make is shown to pick the provider by channel, and only
 * the direct channel starts the updater and runs the migration.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "base/log.h"
#include "platform/sim/sim_self_updater.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"
#include "services/app_store_update_provider.h"
#include "services/direct_update_provider.h"

namespace corvane {
namespace {

// Sets only the channel and product-page fields; the product URL defaults to empty, so
// channel-only cases need not pass one.
BundleInfo bundleWith(std::string channel, std::string productUrl = {}) {
    BundleInfo bundle;
    bundle.distChannel = std::move(channel);
    bundle.appStoreProductUrl = std::move(productUrl);
    return bundle;
}

// currentDistributionChannel matches the value exactly: case variants, a leading space, "1" and
// the empty string all fall back to appStore. The second loop checks that rawValue and
// distributionChannelFromRawValue round-trip both channels.
TEST(DistributionChannel, OnlyTheExactWordDirectSelectsTheDirectChannel) {
    struct Case {
        std::string value;
        DistributionChannel expected;
    };
    const Case cases[] = {
        {"direct", DistributionChannel::direct},   {"appStore", DistributionChannel::appStore},
        {"Direct", DistributionChannel::appStore}, {"DIRECT", DistributionChannel::appStore},
        {"1", DistributionChannel::appStore},      {" direct", DistributionChannel::appStore},
        {"", DistributionChannel::appStore},  // an empty value is no value
    };
    // The raw value is streamed after the expectation, so a mismatch names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(currentDistributionChannel(bundleWith(c.value)), c.expected) << c.value;
    for (auto channel : {DistributionChannel::direct, DistributionChannel::appStore})
        EXPECT_EQ(distributionChannelFromRawValue(rawValue(channel)), channel);
    EXPECT_EQ(rawValue(DistributionChannel::appStore), "appStore");
}

// Each escaped "\/" becomes "/" before parsing. A backslash before any other character, untrimmed
// leading whitespace, a non-URL and an empty value all give no URL.
TEST(DistributionConfiguration, TheProductPageIsReadWithEscapedSlashesUndone) {
    struct Case {
        std::string value;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"https://example.com/app/id42", "https://example.com/app/id42"},
        {"https:\\/\\/example.com\\/app\\/id42", "https://example.com/app/id42"},
        {"https://example.com/a\\b", std::nullopt},  // a backslash not before a slash stays and is no URL
        {" https://example.com", std::nullopt},      // not trimmed
        {"not a url", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The channel is fixed at "appStore" here; only the product value changes between rows.
        auto url = DistributionConfiguration::load(bundleWith("appStore", c.value)).appStoreProductURL;
        // Presence is checked first with a fatal assertion, so an unexpected missing URL never
        // reaches the dereference below.
        ASSERT_EQ(url.has_value(), c.expected.has_value()) << c.value;
        if (url) {
            EXPECT_EQ(url->absoluteString(), *c.expected);
        }
    }
}

// Each test gets a fresh updater and defaults store. The provider is declared after both because
// members are built in declaration order, so the references it takes bind to objects that already
// exist.
class DirectUpdateProviderTest : public ::testing::Test {
  protected:
    SimSelfUpdater updater;
    SimUserDefaults defaults;
    DirectUpdateProvider provider{updater, defaults};
};

// Turning the switch off clears both the check and download switches and leaves the cycle reset
// count at zero. Turning it on sets both switches and resets the cycle exactly once.
TEST_F(DirectUpdateProviderTest, SwitchingOnSetsBothSwitchesAndRestartsTheCycleSwitchingOffDoesNot) {
    EXPECT_TRUE(provider.canConfigureAutoUpdates());
    provider.setAutoUpdateEnabled(false);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    EXPECT_FALSE(provider.autoUpdateEnabled());
    EXPECT_EQ(updater.cycleResetCount(), 0);

    provider.setAutoUpdateEnabled(true);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
    EXPECT_TRUE(provider.autoUpdateEnabled());
    EXPECT_EQ(updater.cycleResetCount(), 1);
}

// autoUpdateEnabled follows the automatic-check switch alone. Setting the download switch the
// opposite way, in either direction, does not change the answer.
TEST_F(DirectUpdateProviderTest, TheSwitchReadIsTheAutomaticCheckSwitchAlone) {
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(false);
    EXPECT_TRUE(provider.autoUpdateEnabled());
    updater.setAutomaticallyChecksForUpdates(false);
    updater.setAutomaticallyDownloadsUpdates(true);
    EXPECT_FALSE(provider.autoUpdateEnabled());
}

// start resets the cycle only while automatic checks are on: 0 resets when off, 1 when on.
// checkForUpdatesNow adds one check on the updater.
TEST_F(DirectUpdateProviderTest, StartRestartsTheCycleOnlyWhenAutomaticChecksAreOn) {
    updater.setAutomaticallyChecksForUpdates(false);
    provider.start();
    EXPECT_EQ(updater.cycleResetCount(), 0);
    updater.setAutomaticallyChecksForUpdates(true);
    provider.start();
    EXPECT_EQ(updater.cycleResetCount(), 1);
    provider.checkForUpdatesNow();
    EXPECT_EQ(updater.checkCount(), 1);
}

// The legacy value reaches both switches only when the has-been-set key is true and no migrated
// mark exists. A missing value under a true has-been-set key counts as off. In every row the
// migrated mark ends up true, no cycle reset happens, and the legacy value is left unchanged.
TEST(DirectUpdateProviderMigration, TheEarlierChoiceIsCopiedOnceAndOnlyWhenItWasMade) {
    struct Case {
        const char* what;
        std::optional<bool> hasBeenSet;
        std::optional<bool> enabled;
        bool alreadyMigrated;
        bool expectedSwitches;  // the updater's own default is on
    };
    const Case cases[] = {
        {"no legacy keys", std::nullopt, std::nullopt, false, true},
        {"set, off", true, false, false, false},
        {"set, value absent", true, std::nullopt, false, false},
        {"set, on", true, true, false, true},
        {"never set, off", false, false, false, true},
        {"set, off, migrated before", true, false, true, true},
    };
    // Each row builds its own updater and defaults, so nothing carries over from the previous row.
    for (const auto& c : cases) {
        SimSelfUpdater updater;
        SimUserDefaults defaults;
        // A key is written only when the row gives it a value; nullopt leaves the key absent,
        // which is not the same as storing false.
        if (c.hasBeenSet)
            defaults.set(DirectUpdateProvider::kLegacyAutoUpdateEnabledHasBeenSetKey, *c.hasBeenSet);
        if (c.enabled) defaults.set(DirectUpdateProvider::kLegacyAutoUpdateEnabledKey, *c.enabled);
        if (c.alreadyMigrated) defaults.set(DirectUpdateProvider::kLegacyPreferenceMigratedKey, true);
        DirectUpdateProvider provider{updater, defaults};
        provider.migrateLegacyPreferenceIfNeeded();
        EXPECT_EQ(updater.automaticallyChecksForUpdates(), c.expectedSwitches) << c.what;
        EXPECT_EQ(updater.automaticallyDownloadsUpdates(), c.expectedSwitches) << c.what;
        EXPECT_EQ(updater.cycleResetCount(), 0) << c.what;
        EXPECT_EQ(defaults.optionalBool(DirectUpdateProvider::kLegacyPreferenceMigratedKey), true) << c.what;
        // The legacy keys are left as they were.
        EXPECT_EQ(defaults.optionalBool(DirectUpdateProvider::kLegacyAutoUpdateEnabledKey), c.enabled)
            << c.what;
    }
}

// The first launch copies "off" from the legacy keys, then the user turns updates on. The second
// provider shares the same defaults and updater, finds the migrated mark and skips the copy, so
// "on" survives.
TEST(DirectUpdateProviderMigration, ALaterChoiceOfTheUserSurvivesTheNextLaunch) {
    SimSelfUpdater updater;
    SimUserDefaults defaults;
    defaults.set(DirectUpdateProvider::kLegacyAutoUpdateEnabledHasBeenSetKey, true);
    defaults.set(DirectUpdateProvider::kLegacyAutoUpdateEnabledKey, false);
    DirectUpdateProvider first{updater, defaults};
    first.migrateLegacyPreferenceIfNeeded();
    first.setAutoUpdateEnabled(true);

    DirectUpdateProvider next{updater, defaults};
    next.migrateLegacyPreferenceIfNeeded();
    EXPECT_TRUE(next.autoUpdateEnabled());
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
}

// The App Store provider reports that it cannot be configured, ignores setAutoUpdateEnabled, and
// opens nothing on start. A check opens the product page once per call. With no page, a check
// opens nothing.
TEST(AppStoreUpdateProvider, HasNoSwitchAndACheckOpensTheProductPageWhenThereIsOne) {
    SimWorkspace workspace;
    AppStoreUpdateProvider provider{Url::parse("https://example.com/app/id42"), workspace};
    EXPECT_FALSE(provider.canConfigureAutoUpdates());
    provider.setAutoUpdateEnabled(true);
    EXPECT_FALSE(provider.autoUpdateEnabled());
    provider.start();
    EXPECT_TRUE(workspace.openedUrls().empty());
    provider.checkForUpdatesNow();
    EXPECT_EQ(workspace.openedUrls(), std::vector<std::string>{"https://example.com/app/id42"});

    SimWorkspace quiet;
    AppStoreUpdateProvider withoutPage{std::nullopt, quiet};
    withoutPage.checkForUpdatesNow();
    EXPECT_TRUE(quiet.openedUrls().empty());
}

// A check hands the desktop's opener only an https product page; any other address is refused, and the
// refusal is logged at the first check only.
struct ProductPageCase {
    const char* address;
    bool opened;
};

// Every address here parses as a URL, so any refusal comes from the provider's own check and not
// from parsing. The scheme match ignores case, and an https address with an empty host is refused.
TEST(AppStoreUpdateProvider, ACheckOpensOnlyAnHttpsProductPage) {
    const ProductPageCase cases[] = {
        {"https://corvane.example/app", true},
        {"HTTPS://corvane.example/app", true},
        {"http://corvane.example/app", false},
        {"file:///etc/passwd", false},
        {"file://localhost/home/user/run.desktop", false},
        {"corvane.example/app", false},
        {"/usr/share/applications/corvane.desktop", false},
        {"https:///no-host", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto url = Url::parse(c.address);
        ASSERT_TRUE(url.has_value());
        // The sink is installed for each case and reset to nullptr before the lines vector goes
        // out of scope at the end of the iteration.
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        SimWorkspace workspace;
        AppStoreUpdateProvider provider{url, workspace};
        // Two checks are made so that an accepted page is seen opening twice while a refused one
        // logs only once.
        provider.checkForUpdatesNow();
        provider.checkForUpdatesNow();
        setLogSink(nullptr);
        if (c.opened) {
            EXPECT_EQ(workspace.openedUrls(), (std::vector<std::string>{c.address, c.address}));
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(workspace.openedUrls().empty());
            // Exactly one line across both checks, carrying the updates tag.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("[Corvane Updates]"), std::string::npos);
        }
    }
}

// With the appStore channel, make builds an AppStoreUpdateProvider holding the configured page
// with its escapes undone, and neither starts the updater nor sets the migrated mark. With direct,
// it builds a DirectUpdateProvider, starts the updater once and sets the mark. All three
// simulations are shared by both calls, so the counts after the second call show only the direct
// call's effects.
TEST(AppServices, EachChannelGetsItsOwnProvider) {
    SimUserDefaults defaults;
    SimWorkspace workspace;
    SimSelfUpdater updater;
    const auto configuration =
        DistributionConfiguration::load(bundleWith("appStore", "https:\\/\\/example.com\\/x"));

    auto store =
        AppServices::make(DistributionChannel::appStore, {defaults, workspace, updater}, configuration);
    EXPECT_EQ(store.distributionChannel, DistributionChannel::appStore);
    auto* storeProvider = dynamic_cast<AppStoreUpdateProvider*>(store.updateProvider.get());
    ASSERT_NE(storeProvider, nullptr);
    ASSERT_TRUE(storeProvider->appStoreProductURL());
    EXPECT_EQ(storeProvider->appStoreProductURL()->absoluteString(), "https://example.com/x");
    EXPECT_EQ(updater.startCount(), 0);
    EXPECT_FALSE(defaults.object(DirectUpdateProvider::kLegacyPreferenceMigratedKey));

    auto direct =
        AppServices::make(DistributionChannel::direct, {defaults, workspace, updater}, configuration);
    EXPECT_EQ(direct.distributionChannel, DistributionChannel::direct);
    EXPECT_NE(dynamic_cast<DirectUpdateProvider*>(direct.updateProvider.get()), nullptr);
    EXPECT_EQ(updater.startCount(), 1);
    EXPECT_EQ(defaults.optionalBool(DirectUpdateProvider::kLegacyPreferenceMigratedKey), true);
    // Copies of the record share the one provider.
    AppServices copy = direct;
    EXPECT_EQ(copy.updateProvider, direct.updateProvider);
}

}  // namespace
}  // namespace corvane
