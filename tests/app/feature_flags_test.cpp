/*
 * Checks FeatureFlags against a simulated user defaults store and an environment lookup built from
 * a map. Env turns its map into the lookup FeatureFlags takes, and each test builds a fresh store,
 * sets keys, then reads switches. The tests cover switches that read as on while their key is
 * absent and follow later writes, stored values of non-Boolean types, the smart-folder key names,
 * and the menu-timing switch fed by an environment variable or a stored key.
 */
#include "app/feature_flags.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// Stands in for the process environment: a name absent from `values` reads as unset.
struct Env {
    std::map<std::string, std::string> values;
    FeatureFlags::Environment fn() const {
        // The lookup captures `this`, so the Env must outlive every FeatureFlags built from fn();
        // each test keeps both in the same scope.
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = values.find(name);
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(FeatureFlags, SwitchesAreOnWhileAbsentAndReadEveryTime) {
    SimUserDefaults defaults;
    Env env;
    FeatureFlags flags(defaults, env.fn());
    EXPECT_TRUE(flags.isCustomMenuEnabled());
    EXPECT_TRUE(flags.isTranslationEnabled());
    EXPECT_TRUE(flags.isMenuSearchEnabled());
    EXPECT_TRUE(flags.isSensitiveDataMaskingEnabled());
    EXPECT_EQ(flags.enabledSmartFolderKinds().size(), 17u);
    // Written after construction: the flag follows the store on each call rather than a value
    // taken at construction.
    defaults.set("translationEnabled", false);
    EXPECT_FALSE(flags.isTranslationEnabled());
    defaults.set("smartFolderIPAddressesEnabled", false);
    defaults.set("smartFolderScreenshotsEnabled", false);
    auto kinds = flags.enabledSmartFolderKinds();
    // The 17 kinds minus the two switched off leaves 15.
    ASSERT_EQ(kinds.size(), 15u);
    EXPECT_EQ(kinds.front(), SmartFolderKind::images);
    EXPECT_EQ(kinds.back(), SmartFolderKind::ibans);
}

TEST(FeatureFlags, StoredValuesOfOtherTypesReadAsAUserDefaultsStoreReadsThem) {
    struct Case {
        DefaultsValue stored;
        bool expected;
    };
    const Case cases[] = {
        {DefaultsValue(0), false},
        {DefaultsValue(2), true},
        {DefaultsValue(0.0), false},
        {DefaultsValue("YES"), true},
        {DefaultsValue("true"), true},
        {DefaultsValue("NO"), false},
        {DefaultsValue("0"), false},
        {DefaultsValue("1"), true},
        // A present value that cannot be read as a Boolean reads as off, not as the default.
        {DefaultsValue(Bytes{1, 2}), false},
        {DefaultsValue(DefaultsValue::Array{}), false},
        {DefaultsValue(Date::fromSecondsSince1970(0)), false},
        {DefaultsValue("maybe"), false},
    };
    for (const auto& c : cases) {
        SimUserDefaults defaults;
        defaults.set("menuSearchEnabled", c.stored);
        // A null environment is passed, since only the stored key decides this switch.
        FeatureFlags flags(defaults, nullptr);
        EXPECT_EQ(flags.isMenuSearchEnabled(), c.expected);
    }
}

TEST(FeatureFlags, EverySmartFolderKeyIsTheKindsNameBetweenPrefixAndSuffix) {
    const std::map<SmartFolderKind, std::string> abbreviations = {
        {SmartFolderKind::uuids, "UUIDs"},
        {SmartFolderKind::ibans, "IBANs"},
        {SmartFolderKind::ipAddresses, "IPAddresses"}};
    for (auto kind : kAllSmartFolderKinds) {
        std::string middle(rawValue(kind));
        // Upper-cases the first letter by shifting it out of the lowercase range, so a raw value
        // of "images" gives "Images"; this relies on the raw value starting with a to z.
        middle[0] = static_cast<char>(middle[0] - 'a' + 'A');
        // Abbreviated kinds take their whole middle from the map instead, so uuids gives "UUIDs".
        if (auto it = abbreviations.find(kind); it != abbreviations.end()) middle = it->second;
        EXPECT_EQ(enabledDefaultsKey(kind), "smartFolder" + middle + "Enabled") << rawValue(kind);
    }
}

TEST(FeatureFlags, SmartFolderKeysKeepTheirCapitals) {
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::screenshots), "smartFolderScreenshotsEnabled");
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::pullRequests), "smartFolderPullRequestsEnabled");
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::terminalCommands), "smartFolderTerminalCommandsEnabled");
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::uuids), "smartFolderUUIDsEnabled");
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::ibans), "smartFolderIBANsEnabled");
    EXPECT_EQ(enabledDefaultsKey(SmartFolderKind::ipAddresses), "smartFolderIPAddressesEnabled");
}

TEST(FeatureFlags, MenuTimingsFromTheEnvironmentOrTheSwitch) {
    struct Case {
        std::optional<std::string> env;
        std::optional<bool> stored;
        bool expected;
    };
    // Only an environment value of exactly "1" switches timings on by itself; "true" does not, and
    // "0" leaves a stored true in force.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {"1", std::nullopt, true},
        {"true", std::nullopt, false},       {"0", true, true},
        {std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SimUserDefaults defaults;
        Env env;
        if (c.env) env.values["CORVANE_MENU_TIMINGS"] = *c.env;
        if (c.stored) defaults.set("debug.menuTimings", *c.stored);
        // The FeatureFlags temporary ends within the iteration, so env is still alive whenever its
        // lookup runs.
        EXPECT_EQ(FeatureFlags(defaults, env.fn()).isMenuTimingLogEnabled(), c.expected);
    }
}

}  // namespace
}  // namespace corvane
