/*
 * Wraps one ICU calendar built from a locale and a zone, and formats moments with it as
 * zero-padded year-month-day text. dayKey sets the calendar's time and then reads its fields, so
 * each call changes the calendar's state.
 */
#include "achievements/day_key.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdio>

namespace corvane {

struct DayKeyCalendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;  // null when ICU could not make one
};

DayKeyCalendar::DayKeyCalendar(std::string localeID, std::string timeZoneID)
    : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone = timeZoneID.empty()
                              ? icu::TimeZone::createDefault()
                              : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID));
    icu::Locale locale = localeID.empty() ? icu::Locale::getDefault() : icu::Locale(localeID.c_str());
    impl_->calendar.reset(icu::Calendar::createInstance(zone, locale, status));  // adopts the zone
    // After a failure the calendar is dropped, and every dayKey then gives "0000-00-00".
    if (U_FAILURE(status)) impl_->calendar.reset();
}

DayKeyCalendar::~DayKeyCalendar() = default;
DayKeyCalendar::DayKeyCalendar(DayKeyCalendar&&) noexcept = default;
DayKeyCalendar& DayKeyCalendar::operator=(DayKeyCalendar&&) noexcept = default;

std::string DayKeyCalendar::posixLocaleToICU(const std::string& posix) {
    // Cuts the string at the first '.' or '@'. When neither is present, npos keeps the whole
    // string.
    std::string id = posix.substr(0, posix.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return {};
    return id;
}

std::string DayKeyCalendar::dayKey(Date moment) const {
    int year = 0, month = 0, day = 0;
    if (impl_->calendar) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU takes moments in milliseconds since 1970.
        impl_->calendar->setTime(moment.secondsSince1970() * 1000.0, status);
        auto field = [&](UCalendarDateFields which) {
            // Each field starts from the setTime status, so a failed setTime leaves every field at
            // 0.
            UErrorCode fieldStatus = status;
            int32_t value = impl_->calendar->get(which, fieldStatus);
            return U_SUCCESS(fieldStatus) ? value : 0;
        };
        year = field(UCAL_YEAR);
        // ICU months count from 0, so January becomes 1. The status test keeps the month at 0, not
        // 1, when setTime failed.
        month = U_SUCCESS(status) ? field(UCAL_MONTH) + 1 : 0;
        day = field(UCAL_DATE);
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

}  // namespace corvane
