// The device's calendar is Japan's: regulations of the road data name local dates and hours in Japan
// Standard Time (UTC+9, no summer time). These break a time down on the program's one calendar of Japan's
// time (common/japan_clock.h) whatever the host's TZ says, and walk its days.
#pragma once

#include "common/japan_clock.h"

#include <chrono>
#include <cstdint>
#include <optional>

// A moment broken down in Japan Standard Time.
struct JapanLocalTime {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    int weekday = 1; // 1 = Sunday ... 7 = Saturday
};

// The local fields of a time in seconds since 1970-01-01 00:00 UTC. A time outside the calendar (before
// 1970 or after 3000 in Japan) is taken at its first or last moment.
JapanLocalTime JapanLocalTimeOf(std::int64_t utcSeconds);
// The seconds since 1970-01-01 00:00 UTC of a local date and time; none for a date off the calendar.
std::optional<std::int64_t> UtcSecondsOfJapanTime(std::chrono::year_month_day date, int hour, int minute);
// 1 = Sunday ... 7 = Saturday.
int WeekdayOf(std::chrono::year_month_day date);
// The day after.
std::chrono::year_month_day NextDay(std::chrono::year_month_day date);
std::chrono::year_month_day PreviousDay(std::chrono::year_month_day date);
