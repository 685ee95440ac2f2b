#include "route/japan_time.h"

#include <algorithm>

namespace {

using namespace std::chrono;

// Far enough for any trip, near enough that days and years never overflow.
constexpr std::int64_t kTimeBound = std::int64_t{1} << 38;

} // namespace

JapanLocalTime JapanLocalTimeOf(std::int64_t utcSeconds) {
    const std::int64_t local = std::clamp(utcSeconds, -kTimeBound, kTimeBound) + JAPAN_UTC_OFFSET_SECONDS;
    const sys_seconds moment{seconds{local}};
    const sys_days day = floor<days>(moment);
    const auto secondsOfDay = (moment - day).count();
    JapanLocalTime out;
    out.date = year_month_day{day};
    out.hour = static_cast<int>(secondsOfDay / 3600);
    out.minute = static_cast<int>(secondsOfDay % 3600 / 60);
    out.weekday = static_cast<int>(weekday{day}.c_encoding()) + 1;
    return out;
}

std::int64_t UtcSecondsOfJapanTime(year_month_day date, int hour, int minute) {
    const std::int64_t day = sys_days{date}.time_since_epoch().count();
    return day * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 - JAPAN_UTC_OFFSET_SECONDS;
}

int WeekdayOf(year_month_day date) {
    return static_cast<int>(weekday{sys_days{date}}.c_encoding()) + 1;
}

year_month_day NextDay(year_month_day date) {
    return year_month_day{sys_days{date} + days{1}};
}

year_month_day PreviousDay(year_month_day date) {
    return year_month_day{sys_days{date} - days{1}};
}
