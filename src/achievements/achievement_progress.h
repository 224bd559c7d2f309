// How far an achievement has come: the bar's fraction and the "value / target" text, with the numbers
// and the unlock date written for the user's locale.
#pragma once

#include <cstdint>
#include <string>

#include "base/dates.h"

namespace corvane {

struct AchievementProgress {
    double fraction = 0;  // always within 0…1
    std::string text;     // the smaller of value and target, " / ", the target; both locale-grouped

    bool operator==(const AchievementProgress&) const = default;
};

// A target below 1 divides by 1; a value past the target fills the bar and shows the target twice; a
// negative value shows an empty bar. `localeID` is a BCP 47 tag ("en-US"); empty: the process's locale,
// or the string table's language when that locale is C or POSIX.
AchievementProgress achievementProgress(std::int64_t value, std::int64_t target,
                                        const std::string& localeID = {});

// A whole number with the locale's grouping ("12,345" in English).
std::string formatGroupedInteger(std::int64_t value, const std::string& localeID = {});

// The date in the locale's long date style and short time style, in `timeZoneID` (empty: the process's
// time zone). Any date, however far in the past or future, gives a text.
std::string formatUnlockDate(Date date, const std::string& localeID = {}, const std::string& timeZoneID = {});

}  // namespace corvane
