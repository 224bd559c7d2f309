/*
 * Reads the wall clock and formats a Date as UTC ISO 8601 text with milliseconds.
 */
#include "base/dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace corvane {

Date Date::systemNow() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromSecondsSince1970(static_cast<double>(us) / 1e6);
}

std::string Date::iso8601() const {
    // floor rather than truncation, so times before 1970 still give milliseconds from 0 to 999.
    double whole = std::floor(s1970_);
    auto millis = static_cast<int>(std::lround((s1970_ - whole) * 1000.0));
    // Example: 59.9996 seconds rounds to 1000 ms, which is carried into the whole seconds, giving
    // ".000" of the next second instead of ".1000".
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

}  // namespace corvane
