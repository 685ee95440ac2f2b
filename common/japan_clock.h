// The program keeps Japan's time, UTC + 9 h without summer time, on any host. A Japan time is a count of
// seconds since 1970-01-01 00:00 on Japan's calendar: the seconds since 1970 UTC plus nine hours. Its fields
// are read as they stand, never through the host's time zone, so a fix, the clock, the track log and the
// route's time regulations show the same hour in Tokyo, in New York and on a host set to UTC.
//
// The calendar runs from 1970-01-01 00:00:00 to 3000-12-31 23:59:59 of Japan's time, the span the device's
// time services break down: every conversion here fails outside it, and never with a value that is itself
// a moment.
#pragma once

#include <cstdint>
#include <optional>

constexpr std::int64_t JAPAN_UTC_OFFSET_SECONDS = 9 * 3600;
// The calendar's first and last years, and its last moment as Japan time (its first is 0).
constexpr int JAPAN_FIRST_YEAR = 1970;
constexpr int JAPAN_LAST_YEAR = 3000;
constexpr std::int64_t JAPAN_LATEST_TIME = 32535215999; // 3000-12-31 23:59:59

// A date and a time of day.
struct CalendarFields {
    int year = 0;
    int month = 0; // 1 = January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The Japan time of a date and time on Japan's calendar; none when the fields name no such moment: a year
// outside the calendar's, a day that the month does not have (29 February of a common year, 31 April), an
// hour outside 0-23, a minute or a second outside 0-59. Nothing rolls over into the next day or month.
std::optional<std::int64_t> JapanTimeOfFields(const CalendarFields& japan);
// The Japan time of a date and time in UTC; none as above, or when the Japan time lies outside the calendar.
std::optional<std::int64_t> JapanTimeOfUtc(const CalendarFields& utc);
// The fields of a Japan time; false, with out untouched, for a time outside the calendar.
bool JapanFieldsOf(std::int64_t japanTime, CalendarFields* out);
// The device's clock as Japan time.
std::int64_t JapanTimeNow();

// A count of seconds since 1970 UTC as Japan time, and back.
constexpr std::int64_t JapanTimeOfUtcSeconds(std::int64_t utcSeconds) {
    return utcSeconds + JAPAN_UTC_OFFSET_SECONDS;
}
constexpr std::int64_t UtcSecondsOfJapanTime(std::int64_t japanTime) {
    return japanTime - JAPAN_UTC_OFFSET_SECONDS;
}
