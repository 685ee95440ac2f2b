/*
 * Converts between calendar fields and a count of seconds on Japan's calendar. Both field
 * conversions go through SecondsOfFields, which reads the fields in no zone, and then OnCalendar,
 * which turns a result outside the calendar into none; UTC input gets its nine hours in between.
 * JapanFieldsOf does the reverse by splitting the count into days and seconds of the day.
 */
#include "common/japan_clock.h"

#include "platform/base/datetime.h"

#include <chrono>

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

static_assert(JAPAN_LATEST_TIME == CTime::kLatestLocalTime,
              "the calendar ends where the device's time services do");

// The seconds since 1970-01-01 00:00 of the fields, read in no zone; none when they name no such moment or
// when the year lies further than a day's margin outside the calendar's (the caller bounds the result).
std::optional<std::int64_t> SecondsOfFields(const CalendarFields& f) {
    // The ranges are checked before the casts below, which would turn a negative month or day into
    // a large unsigned number. One extra year at each end lets UTC fields just outside the
    // calendar through.
    if (f.year < JAPAN_FIRST_YEAR - 1 || f.year > JAPAN_LAST_YEAR + 1 || f.month < 1 || f.month > 12 ||
        f.day < 1 || f.day > 31 || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 ||
        f.second < 0 || f.second > 59)
        return std::nullopt;
    const year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                              day{static_cast<unsigned>(f.day)}};
    // sys_days would carry 31 April over into 1 May, so such dates are refused first.
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    return days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
}

std::optional<std::int64_t> OnCalendar(std::optional<std::int64_t> japanTime) {
    if (!japanTime || *japanTime < 0 || *japanTime > JAPAN_LATEST_TIME)
        return std::nullopt;
    return japanTime;
}

} // namespace

std::optional<std::int64_t> JapanTimeOfFields(const CalendarFields& japan) {
    return OnCalendar(SecondsOfFields(japan));
}

std::optional<std::int64_t> JapanTimeOfUtc(const CalendarFields& utc) {
    const std::optional<std::int64_t> seconds = SecondsOfFields(utc);
    // The offset is added before the bounds are checked: 1969-12-31 15:00:00 UTC is -32400, which
    // becomes 0 and is accepted.
    return OnCalendar(seconds ? std::optional(JapanTimeOfUtcSeconds(*seconds)) : std::nullopt);
}

bool JapanFieldsOf(std::int64_t japanTime, CalendarFields* out) {
    if (japanTime < 0 || japanTime > JAPAN_LATEST_TIME)
        return false;
    const sys_days day{days{japanTime / kSecondsPerDay}};
    const year_month_day date{day};
    // For 90061 the day count is 1 and the rest 3661, giving 1970-01-02 01:01:01.
    const std::int64_t secondOfDay = japanTime % kSecondsPerDay;
    out->year = static_cast<int>(date.year());
    out->month = static_cast<int>(static_cast<unsigned>(date.month()));
    out->day = static_cast<int>(static_cast<unsigned>(date.day()));
    out->hour = static_cast<int>(secondOfDay / 3600);
    out->minute = static_cast<int>(secondOfDay / 60 % 60);
    out->second = static_cast<int>(secondOfDay % 60);
    return true;
}

std::int64_t JapanTimeNow() {
    return JapanTimeOfUtcSeconds(CTime::GetCurrentTime().GetTime());
}
