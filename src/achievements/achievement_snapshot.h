// The usage record every counted event accumulates in, and its stored form: one compact JSON object
// with its fifteen keys in declaration order, read strictly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/dates.h"

namespace corvane {

struct CorvaneAchievementSnapshot {
    std::int64_t clipsCaptured = 0;
    std::int64_t pastes = 0;
    std::int64_t plainTextPastes = 0;
    std::int64_t richPastes = 0;
    std::int64_t charactersPasted = 0;
    std::int64_t appendCopies = 0;
    std::int64_t translations = 0;
    std::int64_t snippetsCreated = 0;
    std::int64_t pins = 0;
    std::int64_t smartFolderPastes = 0;
    std::int64_t menuOpens = 0;
    std::int64_t longestClip = 0;
    std::set<std::string> sourceBundleIDs;
    std::set<std::string> activeDayKeys;
    std::map<std::string, Date> unlockedAt;

    bool operator==(const CorvaneAchievementSnapshot&) const = default;

    // All counters 0, the sets and the map empty.
    static CorvaneAchievementSnapshot zero() { return {}; }

    // `{"clipsCaptured":1,...,"unlockedAt":{"id":787000000.25}}`: no white space, keys in field order
    // (unlike the files' sorted, pretty form), strings escaped as the shared codec escapes them, dates as
    // seconds since 2001. Nothing when a date cannot be written (not finite).
    std::optional<std::string> encoded() const;
    // Every one of the fifteen keys present with its type (counters JSON integers), or nothing; other
    // members are ignored.
    static std::optional<CorvaneAchievementSnapshot> decode(std::string_view bytes);
};

// `value + delta` held at the largest value instead of overflowing; a negative delta adds nothing.
std::int64_t saturatingAdd(std::int64_t value, std::int64_t delta);

}  // namespace corvane
