/*
 * Converts between UTC seconds and calendar fields in Japan by way of a count of Japan-time
 * seconds, leaving the offset to the helpers of japan_clock.h, and finds weekdays and neighbouring
 * days on the day count of std::chrono.
 */
#include "route/japan_time.h"

#include <algorithm>

using namespace std::chrono;

JapanLocalTime JapanLocalTimeOf(std::int64_t utcSeconds) {
    // Clamped in UTC seconds first, so that no addition overflows.
    const std::int64_t utc =
        std::clamp(utcSeconds, UtcSecondsOfJapanTime(0), UtcSecondsOfJapanTime(JAPAN_LATEST_TIME));
    CalendarFields fields;
    JapanFieldsOf(JapanTimeOfUtcSeconds(utc), &fields);
    JapanLocalTime out;
    out.date = year{fields.year} / month{static_cast<unsigned>(fields.month)} /
               day{static_cast<unsigned>(fields.day)};
    out.hour = fields.hour;
    out.minute = fields.minute;
    out.weekday = WeekdayOf(out.date);
    return out;
}

std::optional<std::int64_t> UtcSecondsOfJapanTime(year_month_day date, int hour, int minute) {
    // A date such as 30 February ends here, before its fields reach the conversion.
    if (!date.ok())
        return std::nullopt;
    const std::optional<std::int64_t> japan = JapanTimeOfFields(
        {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
         static_cast<int>(static_cast<unsigned>(date.day())), hour, minute, 0});
    return japan ? std::optional(UtcSecondsOfJapanTime(*japan)) : std::nullopt;
}

int WeekdayOf(year_month_day date) {
    // c_encoding gives 0 for Sunday to 6 for Saturday, so Saturday becomes 7.
    return static_cast<int>(weekday{sys_days{date}}.c_encoding()) + 1;
}

year_month_day NextDay(year_month_day date) {
    // Adding on the day count carries over month and year ends: 31 December 2023 gives 1 January
    // 2024.
    return year_month_day{sys_days{date} + days{1}};
}

year_month_day PreviousDay(year_month_day date) {
    return year_month_day{sys_days{date} - days{1}};
}
