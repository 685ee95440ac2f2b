// The device's calendar is Japan's: regulations of the road data name local dates and hours in Japan
// Standard Time (UTC+9, no summer time). These break a time down in that zone whatever the host's TZ says.
#pragma once

#include "common/japan_clock.h"

#include <chrono>
#include <cstdint>

// A moment broken down in Japan Standard Time.
struct JapanLocalTime {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    int weekday = 1; // 1 = Sunday ... 7 = Saturday
};

// The local fields of a time in seconds since 1970-01-01 00:00 UTC. Times beyond some ten thousand years
// either side are taken at that bound.
JapanLocalTime JapanLocalTimeOf(std::int64_t utcSeconds);
// The seconds since 1970-01-01 00:00 UTC of a local date and time.
std::int64_t UtcSecondsOfJapanTime(std::chrono::year_month_day date, int hour, int minute);
// 1 = Sunday ... 7 = Saturday.
int WeekdayOf(std::chrono::year_month_day date);
// The day after.
std::chrono::year_month_day NextDay(std::chrono::year_month_day date);
std::chrono::year_month_day PreviousDay(std::chrono::year_month_day date);
