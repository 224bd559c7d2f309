// The text that stands for one calendar day in the usage record ("2026-12-14"), taken from the user's
// calendar and time zone, so a Buddhist-calendar locale gives the Buddhist year.
#pragma once

#include <memory>
#include <string>

#include "base/dates.h"

namespace corvane {

class DayKeyCalendar {
  public:
    // `localeID` picks the calendar ("th_TH" gives the Buddhist one), `timeZoneID` the zone
    // ("Europe/Berlin"); an empty one means the process's own (the environment's LANG and TZ).
    explicit DayKeyCalendar(std::string localeID = {}, std::string timeZoneID = {});
    ~DayKeyCalendar();
    DayKeyCalendar(DayKeyCalendar&&) noexcept;
    DayKeyCalendar& operator=(DayKeyCalendar&&) noexcept;

    // The locale named by the environment's time settings (LC_ALL, then LC_TIME, then LANG), with the
    // process's time zone. `environment` answers a variable's value or nothing.
    template <class Environment>
    static DayKeyCalendar fromEnvironment(const Environment& environment) {
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
            auto value = environment(name);
            if (value && !value->empty()) return DayKeyCalendar(posixLocaleToICU(*value));
        }
        return DayKeyCalendar();
    }
    // "th_TH.UTF-8@euro" → "th_TH"; "C" and "POSIX" → "" (the process default).
    static std::string posixLocaleToICU(const std::string& posix);

    // "%04d-%02d-%02d" of the moment's year, month and day; a field the calendar lacks counts 0.
    std::string dayKey(Date moment) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
