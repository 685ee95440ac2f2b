#include "common/japan_clock.h"

#include "platform/base/datetime.h"

#include <chrono>

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

} // namespace

std::int64_t JapanTimeOfFields(const CalendarFields& japan) {
    if (japan.month < 1 || japan.month > 12 || japan.day < 1 || japan.day > 31 || japan.hour < 0 ||
        japan.hour > 23 || japan.minute < 0 || japan.minute > 59 || japan.second < 0 || japan.second > 59)
        return -1;
    const year_month_day date{year{japan.year}, month{static_cast<unsigned>(japan.month)},
                              day{static_cast<unsigned>(japan.day)}};
    if (!date.ok())
        return -1;
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    return days * kSecondsPerDay + japan.hour * 3600 + japan.minute * 60 + japan.second;
}

std::int64_t JapanTimeOfUtc(const CalendarFields& utc) {
    const std::int64_t time = JapanTimeOfFields(utc);
    return time == -1 ? -1 : time + JAPAN_UTC_OFFSET_SECONDS;
}

bool JapanFieldsOf(std::int64_t japanTime, CalendarFields* out) {
    if (japanTime < 0 || japanTime > CTime::kLatestLocalTime)
        return false;
    const sys_days day{days{japanTime / kSecondsPerDay}};
    const year_month_day date{day};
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
    return CTime::GetCurrentTime().GetTime() + JAPAN_UTC_OFFSET_SECONDS;
}
