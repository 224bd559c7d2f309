/*
 * Checks the achievement snapshot's JSON form, saturating counter addition, and day keys. Encoding
 * must be compact, in field order, with the two sets and the unlock map sorted by key, and
 * decoding must give back an equal snapshot. Decoding is strict about types, missing keys and byte
 * encoding, yet accepts extra members, other key orders, negative counters and very large sets.
 * The day-key tests pin which local day an instant falls on for a zone and a locale's calendar,
 * and how that locale is read from environment variables.
 */
#include "achievements/achievement_snapshot.h"

#include <gtest/gtest.h>

#include <limits>

#include "achievements/day_key.h"

namespace corvane {
namespace {

// The slash is written as \/ and the quote as \", so the decoded id is org.example/tool"x. Stamps
// are seconds since the reference date as doubles, fractions included.
constexpr const char* kFilledJson =
    R"({"clipsCaptured":1,"pastes":2,"plainTextPastes":3,"richPastes":4,"charactersPasted":5,)"
    R"("appendCopies":6,"translations":7,"snippetsCreated":8,"pins":9,"smartFolderPastes":10,"menuOpens":11,)"
    R"("longestClip":-12,"sourceBundleIDs":["org.example\/tool\"x","xterm"],)"
    R"("activeDayKeys":["2025-12-09","2025-12-10"],)"
    R"("unlockedAt":{"bookmark":787000000.25,"first-serving":786999999.5}})";

CorvaneAchievementSnapshot filled() {
    CorvaneAchievementSnapshot s;
    s.clipsCaptured = 1;
    s.pastes = 2;
    s.plainTextPastes = 3;
    s.richPastes = 4;
    s.charactersPasted = 5;
    s.appendCopies = 6;
    s.translations = 7;
    s.snippetsCreated = 8;
    s.pins = 9;
    s.smartFolderPastes = 10;
    s.menuOpens = 11;
    s.longestClip = -12;
    // The sets and the map are filled in a different order than the JSON lists them, so the
    // equality below depends on sorted containers.
    s.sourceBundleIDs = {"xterm", "org.example/tool\"x"};
    s.activeDayKeys = {"2025-12-10", "2025-12-09"};
    s.unlockedAt = {{"first-serving", Date::fromSecondsSinceReferenceDate(786999999.5)},
                    {"bookmark", Date::fromSecondsSinceReferenceDate(787000000.25)}};
    return s;
}

TEST(AchievementSnapshotJson, FilledSnapshotEncodesCompactlyInFieldOrderAndReadsBack) {
    // An exact string comparison, so any added whitespace or reordered field fails it.
    EXPECT_EQ(filled().encoded(), kFilledJson);
    EXPECT_EQ(CorvaneAchievementSnapshot::decode(kFilledJson), filled());
}

TEST(AchievementSnapshotJson, ZeroSnapshotHasEmptyCollections) {
    EXPECT_EQ(CorvaneAchievementSnapshot::zero().encoded(),
              R"({"clipsCaptured":0,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
              R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,)"
              R"("menuOpens":0,"longestClip":0,"sourceBundleIDs":[],"activeDayKeys":[],"unlockedAt":{}})");
}

// Replaces only the first match and records a failure when `from` is absent, so a mistyped case
// fails instead of leaving the JSON unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(AchievementSnapshotJson, ReadingIsStrict) {
    const std::string good = kFilledJson;
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    // The keys are "0" to "99999", not dates, so decoding must accept any strings as day keys,
    // however many there are.
    std::string manyDays = R"("activeDayKeys":[)";
    for (int i = 0; i < 100000; ++i) manyDays += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    manyDays += "]";
    // Counters must be JSON integers that fit in 64 bits, so 9.0 is rejected and
    // 9223372036854775808, one above the int64 maximum, fails too. Sets must be arrays of strings,
    // stamps must be numbers within double range, and every field must be present.
    const Case cases[] = {
        {"an extra member", replaced(good, "{\"clipsCaptured\"", "{\"future\":[1,{}],\"clipsCaptured\""),
         true},
        {"keys in another order",
         replaced(good, R"("clipsCaptured":1,"pastes":2)", R"("pastes":2,"clipsCaptured":1)"), true},
        {"a negative counter", replaced(good, "\"pins\":9", "\"pins\":-9"), true},
        {"100,000 day keys", replaced(good, R"("activeDayKeys":["2025-12-09","2025-12-10"])", manyDays),
         true},
        {"menuOpens missing", replaced(good, "\"menuOpens\":11,", ""), false},
        {"unlockedAt missing",
         replaced(good, R"(,"unlockedAt":{"bookmark":787000000.25,"first-serving":786999999.5})", ""), false},
        {"pins as a string", replaced(good, "\"pins\":9", "\"pins\":\"9\""), false},
        {"pins as a double", replaced(good, "\"pins\":9", "\"pins\":9.5"), false},
        {"pins as an integral double", replaced(good, "\"pins\":9", "\"pins\":9.0"), false},
        {"pins beyond 64 bits", replaced(good, "\"pins\":9", "\"pins\":9223372036854775808"), false},
        {"pins null", replaced(good, "\"pins\":9", "\"pins\":null"), false},
        {"a set as a string", replaced(good, R"(["2025-12-09","2025-12-10"])", R"("2025-12-09")"), false},
        {"a set element that is a number", replaced(good, R"("xterm")", "7"), false},
        {"a date as text", replaced(good, "787000000.25", "\"yesterday\""), false},
        {"a date beyond double range", replaced(good, "787000000.25", "1e999"), false},
        {"unlockedAt as an array",
         replaced(good, R"({"bookmark":787000000.25,"first-serving":786999999.5})", "[]"), false},
        {"not an object", "[1,2,3]", false},
        {"not JSON", "clipsCaptured=1", false},
        {"empty", "", false},
        {"not UTF-8", replaced(good, "xterm", "xt\xff\xfe"), false},
        {"cut short", good.substr(0, good.size() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = CorvaneAchievementSnapshot::decode(c.bytes);
        EXPECT_EQ(decoded.has_value(), c.decodes);
    }
    // Accepted inputs keep their values: a negative counter survives, and all 100,000 distinct
    // keys are kept.
    EXPECT_EQ(CorvaneAchievementSnapshot::decode(replaced(good, "\"pins\":9", "\"pins\":-9"))->pins, -9);
    EXPECT_EQ(CorvaneAchievementSnapshot::decode(
                  replaced(good, R"("activeDayKeys":["2025-12-09","2025-12-10"])", manyDays))
                  ->activeDayKeys.size(),
              100000u);
}

// A negative delta adds nothing (5 + −3 stays 5), but a negative base still grows (−7 + 1 = −6).
// Sums past the int64 maximum stop at that maximum.
TEST(AchievementCounters, AdditionSaturatesAtTheTopAndIgnoresNegatives) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(saturatingAdd(5, 3), 8);
    EXPECT_EQ(saturatingAdd(5, -3), 5);
    EXPECT_EQ(saturatingAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(saturatingAdd(kMax - 1, 2), kMax);
    EXPECT_EQ(saturatingAdd(kMax, kMax), kMax);
    EXPECT_EQ(saturatingAdd(-7, 1), -6);
}

TEST(DayKey, FollowsTheLocalDayInTheGivenZoneAndTheLocalesCalendar) {
    // 2025-12-31 23:59:59 and 2026-01-01 00:00:01 local time, expressed in UTC seconds since 1970.
    const double berlinMidnight = 1767222000.0;  // 2026-01-01T00:00:00+01:00
    const double tokyoMidnight = 1767193200.0;   // 2026-01-01T00:00:00+09:00
    struct Case {
        const char* locale;
        const char* zone;
        double at;
        const char* key;
    };
    const Case cases[] = {
        {"en_US", "Europe/Berlin", berlinMidnight - 1, "2025-12-31"},
        {"en_US", "Europe/Berlin", berlinMidnight + 1, "2026-01-01"},
        {"en_US", "Asia/Tokyo", tokyoMidnight - 1, "2025-12-31"},
        {"en_US", "Asia/Tokyo", tokyoMidnight + 1, "2026-01-01"},
        // The same instant is still the old day in Berlin.
        {"en_US", "Europe/Berlin", tokyoMidnight + 1, "2025-12-31"},
        {"th_TH", "Asia/Bangkok", berlinMidnight, "2569-01-01"},
        {"de_DE", "Europe/Berlin", Date::fromSecondsSinceReferenceDate(0).secondsSince1970(), "2001-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        EXPECT_EQ(DayKeyCalendar(c.locale, c.zone).dayKey(Date::fromSecondsSince1970(c.at)), c.key);
    }
}

TEST(DayKey, LocaleComesFromTheEnvironmentsTimeSettings) {
    auto env = [](std::map<std::string, std::string> values) {
        return [values](const char* name) -> std::optional<std::string> {
            auto it = values.find(name);
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    };
    // Noon UTC stays on the same date in any zone within ±12 hours, so only the calendar decides
    // the year.
    const Date newYear = Date::fromSecondsSince1970(1767268800.0);  // 2026-01-01 12:00 UTC
    // LC_TIME overrides LANG here, so the Thai Buddhist year appears even though LANG is British
    // English.
    EXPECT_EQ(DayKeyCalendar::fromEnvironment(env({{"LANG", "en_GB.UTF-8"}, {"LC_TIME", "th_TH.UTF-8"}}))
                  .dayKey(newYear)
                  .substr(0, 4),
              "2569");
    // The codeset and the modifier are dropped; the C locale names no language and gives no ICU
    // name.
    EXPECT_EQ(DayKeyCalendar::posixLocaleToICU("th_TH.UTF-8@calendar"), "th_TH");
    EXPECT_EQ(DayKeyCalendar::posixLocaleToICU("C.UTF-8"), "");
}

}  // namespace
}  // namespace corvane
