/*
 * Tests the defaults value model and the simulated store. It covers how a stored value of each
 * kind is read as bool, integer, double and string, how values compare, and how typed readers
 * accept only exact kinds. It also covers when readers fall back, and how other domains and
 * synchronize calls stay apart from the store's own keys. Table-driven tests wrap each case in
 * SCOPED_TRACE with its label, so a failure names the case. Each test, or each case, builds its
 * own SimUserDefaults, so stored values never carry from one check to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;

// One row of the coercion table. Each optional is the expected result of the matching coerce
// function, and nullopt means that kind cannot be read as that type at all.
struct CoercionCase {
    const char* label;
    DefaultsValue value;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInteger;
    std::optional<double> asDouble;
    std::optional<std::string> asString;
};

// Worked rows: a double truncates toward zero (3.9 gives 3, -3.9 gives -3), and 1e20 or a 20-digit
// text clamps to the int64 maximum. Text counts as a number only when the whole string, ignoring
// surrounding blanks, is a signed decimal with optional fraction or exponent, so "12abc", "0x10"
// and "inf" are not numbers. Non-numeric text still reads as bool: YES/yes/true/TRUE give true and
// anything else gives false. A bool has no string form, and data, date, array and dictionary
// coerce to nothing.
TEST(DefaultsCoercionTest, ReadsEachKindAsEveryScalarType) {
    // Expected integer wherever the number lies beyond 64 bits, for both a double and a digit
    // string.
    constexpr auto kMaxInteger = std::numeric_limits<std::int64_t>::max();
    const std::vector<CoercionCase> cases = {
        {"bool true", true, true, 1, 1.0, std::nullopt},
        {"bool false", false, false, 0, 0.0, std::nullopt},
        {"integer", 42, true, 42, 42.0, "42"},
        {"integer zero", 0, false, 0, 0.0, "0"},
        {"negative integer", -7, true, -7, -7.0, "-7"},
        {"double truncates toward zero", 3.9, true, 3, 3.9, "3.9"},
        {"negative double truncates toward zero", -3.9, true, -3, -3.9, "-3.9"},
        {"whole double writes no fraction", 2.0, true, 2, 2.0, "2"},
        {"double below one", 0.35, true, 0, 0.35, "0.35"},
        {"double zero", 0.0, false, 0, 0.0, "0"},
        {"large whole double", 1e20, true, kMaxInteger, 1e20, "100000000000000000000"},
        {"YES", "YES", true, std::nullopt, std::nullopt, "YES"},
        {"yes", "yes", true, std::nullopt, std::nullopt, "yes"},
        {"true", "true", true, std::nullopt, std::nullopt, "true"},
        {"TRUE", "TRUE", true, std::nullopt, std::nullopt, "TRUE"},
        {"NO", "NO", false, std::nullopt, std::nullopt, "NO"},
        {"false", "false", false, std::nullopt, std::nullopt, "false"},
        {"text zero", "0", false, 0, 0.0, "0"},
        {"text one", "1", true, 1, 1.0, "1"},
        {"text with blanks", " 12 ", true, 12, 12.0, " 12 "},
        {"text with signs", "-3", true, -3, -3.0, "-3"},
        {"text with plus", "+5", true, 5, 5.0, "+5"},
        {"text decimal", "2.5", true, 2, 2.5, "2.5"},
        {"text exponent", "1e3", true, 1000, 1000.0, "1e3"},
        {"text integer beyond 64 bits", "99999999999999999999", true, kMaxInteger, 1e20,
         "99999999999999999999"},
        {"text not a number", "abc", false, std::nullopt, std::nullopt, "abc"},
        {"text number then letters", "12abc", false, std::nullopt, std::nullopt, "12abc"},
        {"text hexadecimal", "0x10", false, std::nullopt, std::nullopt, "0x10"},
        {"text inf", "inf", false, std::nullopt, std::nullopt, "inf"},
        {"empty text", "", false, std::nullopt, std::nullopt, ""},
        {"data", bytesFromString("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"date", Date::fromSecondsSince1970(5), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"array", DefaultsValue::Array{"1"}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"dictionary", DefaultsValue::Dictionary{{"a", 1}}, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
    };
    // Every case checks all four coercions, so one row pins down a kind completely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(coerceBool(c.value), c.asBool);
        EXPECT_EQ(coerceInteger(c.value), c.asInteger);
        EXPECT_EQ(coerceDouble(c.value), c.asDouble);
        EXPECT_EQ(coerceString(c.value), c.asString);
    }
}

TEST(DefaultsValueTest, EqualityComparesKindAndValueDeeply) {
    using Array = DefaultsValue::Array;
    using Dictionary = DefaultsValue::Dictionary;
    struct Case {
        const char* label;
        DefaultsValue a;
        DefaultsValue b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same integer", 1, 1, true},
        {"integer and double of one value", 1, 1.0, false},
        {"bool and integer", true, 1, false},
        {"number and its text", 1, "1", false},
        {"strings", "a", "a", true},
        {"data", bytesFromString("xy"), bytesFromString("xy"), true},
        {"dates", Date::fromSecondsSince1970(3), Date::fromSecondsSince1970(4), false},
        {"arrays built apart", Array{1, "a"}, Array{1, "a"}, true},
        {"arrays differing in one element", Array{1, "a"}, Array{1, "b"}, false},
        {"arrays of other lengths", Array{1}, Array{1, 1}, false},
        {"nested dictionaries", Dictionary{{"k", Array{Dictionary{{"x", 2.5}}}}},
         Dictionary{{"k", Array{Dictionary{{"x", 2.5}}}}}, true},
        {"nested dictionaries differing deep down", Dictionary{{"k", Array{Dictionary{{"x", 2.5}}}}},
         Dictionary{{"k", Array{Dictionary{{"x", 2.0}}}}}, false},
        {"empty array and empty dictionary", Array{}, Dictionary{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Checking both operand orders shows the comparison is symmetric for every pair.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// A typed reader returns a value only when the stored kind matches exactly. optionalStringArray
// also needs every element to be a string, so a mixed array gives nullopt, while an empty array
// gives an empty vector rather than nullopt. optionalArray accepts the mixed array as it is.
TEST(UserDefaultsTest, TypedReadersOfContainersAndExactKinds) {
    SimUserDefaults defaults;
    defaults.set("names", DefaultsValue::Array{"a", "b"});
    defaults.set("mixed", DefaultsValue::Array{"a", 1});
    defaults.set("empty", DefaultsValue::Array{});
    defaults.set("text", "a");
    defaults.set("blob", bytesFromString("png"));
    defaults.set("when", Date::fromSecondsSinceReferenceDate(10));
    defaults.set("map", DefaultsValue::Dictionary{{"k", true}});

    EXPECT_THAT(*defaults.optionalStringArray("names"), ElementsAre("a", "b"));
    EXPECT_EQ(defaults.optionalStringArray("mixed"), std::nullopt);
    EXPECT_EQ(defaults.optionalStringArray("empty"), std::vector<std::string>{});
    EXPECT_EQ(defaults.optionalStringArray("text"), std::nullopt);
    EXPECT_EQ(defaults.optionalStringArray("missing"), std::nullopt);

    EXPECT_EQ(defaults.optionalArray("mixed"), (DefaultsValue::Array{"a", 1}));
    EXPECT_EQ(defaults.optionalData("blob"), bytesFromString("png"));
    EXPECT_EQ(defaults.optionalData("text"), std::nullopt);
    EXPECT_EQ(defaults.optionalDate("when"), Date::fromSecondsSinceReferenceDate(10));
    EXPECT_EQ(defaults.optionalDate("blob"), std::nullopt);
    EXPECT_EQ(defaults.optionalDictionary("map"), (DefaultsValue::Dictionary{{"k", true}}));
    EXPECT_EQ(defaults.optionalDictionary("names"), std::nullopt);
    // Matches coerceString, which gives nothing for a date.
    EXPECT_EQ(defaults.optionalString("when"), std::nullopt);
}

// The fallback is used only when the key is absent or the value cannot be coerced, as with data.
// Text that is not a number coerces to false, so "abc" beats a true fallback.
TEST(UserDefaultsTest, BoolForKeyFallsBackOnlyWhenAbsentOrUnreadable) {
    struct Case {
        const char* label;
        std::optional<DefaultsValue> stored;
        bool fallback;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"absent, fallback true", std::nullopt, true, true},
        {"absent, fallback false", std::nullopt, false, false},
        {"unreadable data", bytesFromString("1"), true, true},
        {"stored false beats fallback", false, true, false},
        {"NO beats fallback", "NO", true, false},
        {"zero beats fallback", 0, true, false},
        {"text that is no number reads false", "abc", true, false},
        {"stored true", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SimUserDefaults defaults;
        // A nullopt case leaves the key absent instead of storing anything.
        if (c.stored) defaults.set("flag", *c.stored);
        EXPECT_EQ(defaults.boolForKey("flag", c.fallback), c.expected);
    }
}

// Without a fallback argument the readers give false, 0 and 0.0. integerForKey coerces the text
// "40", and after remove the key reads as absent again.
TEST(UserDefaultsTest, PlainReadersGiveZeroValuesWhenAbsent) {
    SimUserDefaults defaults;
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);

    defaults.set("limit", "40");
    EXPECT_EQ(defaults.integerForKey("limit"), 40);
    defaults.remove("limit");
    EXPECT_EQ(defaults.integerForKey("limit"), 0);
}

// setDomain stores a whole dictionary under another domain name. objectInDomain gives nullopt for
// an unknown domain or key, and the store's own "location" is unaffected. synchronizeCount starts
// at 0 and counts each call.
TEST(SimUserDefaultsTest, OtherDomainsAndSynchronizeAreSeparateFromOwnValues) {
    SimUserDefaults defaults;
    defaults.set("location", "own");
    defaults.setDomain("org.example.screenshots", {{"location", "/tmp/shots"}});

    EXPECT_EQ(defaults.objectInDomain("org.example.screenshots", "location"), DefaultsValue("/tmp/shots"));
    EXPECT_EQ(defaults.objectInDomain("org.example.screenshots", "other"), std::nullopt);
    EXPECT_EQ(defaults.objectInDomain("org.example.unknown", "location"), std::nullopt);
    EXPECT_EQ(defaults.object("location"), DefaultsValue("own"));

    EXPECT_EQ(defaults.synchronizeCount(), 0);
    defaults.synchronize();
    defaults.synchronize();
    EXPECT_EQ(defaults.synchronizeCount(), 2);
}

}  // namespace
}  // namespace corvane
