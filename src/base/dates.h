// An absolute point in time, and the two epochs the system stores dates against: 1970 for values kept
// in user defaults, 2001 (the reference date) for the JSON files.
#pragma once

#include <compare>
#include <string>

namespace corvane {

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
inline constexpr double kReferenceDateOffsetFrom1970 = 978307200.0;

class Date {
  public:
    constexpr Date() = default;

    static constexpr Date fromSecondsSince1970(double s) { return Date(s); }
    static constexpr Date fromSecondsSinceReferenceDate(double s) {
        return Date(s + kReferenceDateOffsetFrom1970);
    }
    // Far enough from now that any comparison with a real time answers the same way.
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }
    // The wall clock; code that runs under a MainLoop asks the loop instead so tests control time.
    static Date systemNow();

    constexpr double secondsSince1970() const { return s1970_; }
    constexpr double secondsSinceReferenceDate() const { return s1970_ - kReferenceDateOffsetFrom1970; }

    constexpr Date adding(double seconds) const { return Date(s1970_ + seconds); }
    // Seconds from `other` to this date (positive when this date is later).
    constexpr double secondsSince(Date other) const { return s1970_ - other.s1970_; }

    constexpr auto operator<=>(const Date&) const = default;

    // "2026-12-14T09:30:00.250Z"; for logs and diagnostics.
    std::string iso8601() const;

  private:
    constexpr explicit Date(double s1970) : s1970_(s1970) {}
    double s1970_ = 0;
};

}  // namespace corvane
