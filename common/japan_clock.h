// The program keeps Japan's time, UTC + 9 h without summer time, on any host. A Japan time is a count of
// seconds since 1970-01-01 00:00 on Japan's calendar: the seconds since 1970 UTC plus nine hours. Its fields
// are read as they stand, never through the host's time zone, so a fix, the clock and the track log show
// the same hour in Tokyo, in New York and on a host set to UTC.
#pragma once

#include <cstdint>

constexpr std::int64_t JAPAN_UTC_OFFSET_SECONDS = 9 * 3600;

// A date and a time of day.
struct CalendarFields {
    int year = 0;
    int month = 0; // 1 = January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The Japan time of a date and time on Japan's calendar; -1 when the fields name no such moment: a day that
// the month does not have (29 February of a common year, 31 April), an hour outside 0-23, a minute or a
// second outside 0-59. Nothing rolls over into the next day or month.
std::int64_t JapanTimeOfFields(const CalendarFields& japan);
// The Japan time of a date and time in UTC; -1 as above.
std::int64_t JapanTimeOfUtc(const CalendarFields& utc);
// The fields of a Japan time; false, with out untouched, for a time before 1970 or after 3000, which the
// device's time services cannot break down either.
bool JapanFieldsOf(std::int64_t japanTime, CalendarFields* out);
// The device's clock as Japan time.
std::int64_t JapanTimeNow();
