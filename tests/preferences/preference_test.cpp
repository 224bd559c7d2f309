/*
 * Tests Preference<T>, a key paired with a default that is read from and written to a defaults
 * store, for switches, clamped whole numbers and text. Each case builds a fresh SimUserDefaults,
 * so only that case's stored value is seen. The tables trace exactly when a read gives the default
 * and when a stored value decides.
 */
#include "preferences/preference.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// Only an absent key reads the default. Any stored value decides the result: readable kinds
// coerce, and a date, data or list reads off even when the default is on.
TEST(Preference, SwitchReadsDefaultWhileAbsentAndOffWhenUnreadable) {
    struct Case {
        const char* label;
        std::optional<DefaultsValue> stored;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"absent, default on", std::nullopt, true, true},
        {"absent, default off", std::nullopt, false, false},
        {"false", DefaultsValue(false), true, false},
        {"true", DefaultsValue(true), false, true},
        {"non-zero integer", DefaultsValue(7), false, true},
        {"zero double", DefaultsValue(0.0), true, false},
        {"YES text", DefaultsValue("YES"), false, true},
        {"true text", DefaultsValue("TRUE"), false, true},
        {"integer text", DefaultsValue("2"), false, true},
        {"NO text", DefaultsValue("NO"), true, false},
        {"other text", DefaultsValue("maybe"), true, false},
        {"date", DefaultsValue(Date::fromSecondsSince1970(5)), true, false},
        {"data", DefaultsValue(Bytes{1}), true, false},
        {"list", DefaultsValue(DefaultsValue::Array{DefaultsValue(true)}), true, false},
    };
    for (const auto& c : cases) {
        SimUserDefaults defaults;
        const Preference<bool> pref{"switch", c.defaultValue};
        if (c.stored) defaults.set("switch", *c.stored);
        EXPECT_EQ(pref.read(defaults), c.expected) << c.label;
    }
}

// The options are minimum 1, maximum 50 and default 5. With zeroReadsAsDefault set, an absent key,
// a stored 0, "many" and a date all give 5. Without it, an absent key gives 1, the minimum. Stored
// values clamp: 500 gives 50 and -3 gives 1. 12.9 truncates to 12, and true reads as 1.
TEST(Preference, WholeNumberIsClampedAndZeroMayReadAsDefault) {
    struct Case {
        const char* label;
        std::optional<DefaultsValue> stored;
        bool zeroReadsAsDefault;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true, 5},
        {"absent, zero is a value", std::nullopt, false, 1},
        {"in range", DefaultsValue(20), true, 20},
        {"at the top", DefaultsValue(50), true, 50},
        {"above", DefaultsValue(500), true, 50},
        {"negative", DefaultsValue(-3), true, 1},
        {"zero", DefaultsValue(0), true, 5},
        {"double truncated", DefaultsValue(12.9), true, 12},
        {"numeric text", DefaultsValue("30"), true, 30},
        {"boolean", DefaultsValue(true), true, 1},
        {"unreadable text", DefaultsValue("many"), true, 5},
        {"date", DefaultsValue(Date::fromSecondsSince1970(40)), true, 5},
    };
    for (const auto& c : cases) {
        SimUserDefaults defaults;
        const Preference<std::int64_t> pref{
            "limit", 5, {.minimum = 1, .maximum = 50, .zeroReadsAsDefault = c.zeroReadsAsDefault}};
        if (c.stored) defaults.set("limit", *c.stored);
        EXPECT_EQ(pref.read(defaults), c.expected) << c.label;
    }
}

// Data is not text, so the default stays. An integer coerces, so 3 reads as "3". A write replaces
// whatever was stored.
TEST(Preference, TextFallsBackToDefaultWhenAbsentOrNotText) {
    SimUserDefaults defaults;
    const Preference<std::string> pref{"theme", "system"};
    EXPECT_EQ(pref.read(defaults), "system");
    defaults.set("theme", Bytes{1, 2});
    EXPECT_EQ(pref.read(defaults), "system");
    defaults.set("theme", 3);
    EXPECT_EQ(pref.read(defaults), "3");
    pref.write(defaults, "dark");
    EXPECT_EQ(pref.read(defaults), "dark");
}

// Writes are seen by the next read with no synchronize call. 9 lies inside 1..50, so it is not
// clamped.
TEST(Preference, WritesAreReadBackAtOnce) {
    SimUserDefaults defaults;
    const Preference<bool> flag{"flag", true};
    flag.write(defaults, false);
    EXPECT_FALSE(flag.read(defaults));
    const Preference<std::int64_t> limit{"limit", 5, {.minimum = 1, .maximum = 50}};
    limit.write(defaults, 9);
    EXPECT_EQ(limit.read(defaults), 9);
}

}  // namespace
}  // namespace corvane
