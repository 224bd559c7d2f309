/*
 * Checks Date's conversion between seconds since 1970 and seconds since the reference date, its
 * ISO 8601 text with milliseconds in UTC, and its ordering and interval arithmetic.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Date, ConvertsBetweenTheTwoEpochs) {
    Date d = Date::fromSecondsSinceReferenceDate(0);
    // The epochs differ by 978307200 seconds, which puts reference-date zero at 2001-01-01 UTC.
    EXPECT_DOUBLE_EQ(d.secondsSince1970(), 978307200.0);
    EXPECT_EQ(d.iso8601(), "2001-01-01T00:00:00.000Z");
    Date e = Date::fromSecondsSince1970(1765704600.25);
    EXPECT_DOUBLE_EQ(e.secondsSinceReferenceDate(), 1765704600.25 - 978307200.0);
    EXPECT_EQ(e.iso8601(), "2025-12-14T09:30:00.250Z");
}

TEST(Date, OrdersAndMeasuresIntervals) {
    Date a = Date::fromSecondsSince1970(100);
    Date b = a.adding(7200);
    EXPECT_LT(a, b);
    EXPECT_DOUBLE_EQ(b.secondsSince(a), 7200);
    EXPECT_LT(Date::distantPast(), a);
    // distantFuture is compared with the real clock, so it must lie beyond any time a run can see.
    EXPECT_GT(Date::distantFuture(), Date::systemNow());
}

}  // namespace
}  // namespace corvane
