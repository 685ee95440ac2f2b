// When a time-limited regulation of the road data is in force: its dates, hours and day code read in the
// device's calendar (Japan Standard Time), with the built-in calendar of national holidays.
#include "route/japan_time.h"
#include "route/route_engine.h"

namespace {

using namespace std::chrono;

constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kFriday = 6;
constexpr int kSaturday = 7;

bool Between(int value, int low, int high) {
    return low <= value && value <= high;
}

// Dates: -1 to -1 sets no date limit, as it does for permanent records; both below 100 are days of the
// month; a range whose start is not below its end runs over the year end.
bool WithinDates(int day, int monthDay, int from, int to) {
    if (from == -1 && to == -1) {
        return true;
    }
    if (from < 100 && to < 100) {
        return Between(day, from, to);
    }
    if (from < to) {
        return Between(monthDay, from, to);
    }
    return !(to < monthDay && monthDay < from);
}

// Hours and minutes: a range whose start is not below its end runs over midnight.
bool WithinHours(int hourMinute, int from, int to) {
    if (from < to) {
        return Between(hourMinute, from, to);
    }
    return !(to < hourMinute && hourMinute < from);
}

// The vernal equinox day, 0 for the years the calendar does not know.
int VernalEquinoxDay(int year) {
    if (Between(year, 1992, 2023)) {
        return year % 4 <= 1 ? 20 : 21;
    }
    if (Between(year, 2024, 2055)) {
        return year % 4 <= 2 ? 20 : 21;
    }
    return 0;
}

// The autumnal equinox day, 0 for the years the calendar does not know.
int AutumnalEquinoxDay(int year) {
    if (Between(year, 1980, 2011)) {
        return 23;
    }
    if (Between(year, 2012, 2043)) {
        return year % 4 == 0 ? 22 : 23;
    }
    if (Between(year, 2044, 2075)) {
        return year % 4 <= 1 ? 22 : 23;
    }
    return 0;
}

// Whether the day is a holiday of the calendar, or follows a run of holidays that holds a Sunday (a
// substitute holiday).
bool IsHolidayOrSubstitute(year_month_day date) {
    if (CRouteEngine::IsHoliday(date) == 1) {
        return true;
    }
    // Holiday runs are a few days long, so the walk back is short.
    for (year_month_day day = PreviousDay(date); CRouteEngine::IsHoliday(day) == 1; day = PreviousDay(day)) {
        if (WeekdayOf(day) == kSunday) {
            return true;
        }
    }
    return false;
}

} // namespace

std::int32_t CRouteEngine::IsHoliday(year_month_day date) {
    const int year = static_cast<int>(date.year());
    const int day = static_cast<int>(static_cast<unsigned>(date.day()));
    const bool monday = WeekdayOf(date) == kMonday;
    bool holiday = false;
    switch (static_cast<unsigned>(date.month())) {
    case 1:
        holiday = day == 1 || (monday && Between(day, 8, 14));
        break;
    case 2:
        holiday = day == 11;
        break;
    case 3:
        holiday = day == VernalEquinoxDay(year);
        break;
    case 4:
        holiday = day == 29;
        break;
    case 5:
        holiday = Between(day, 3, 5);
        break;
    case 7:
        holiday = monday && Between(day, 15, 21);
        break;
    case 9:
        holiday = (monday && Between(day, 15, 21)) || day == AutumnalEquinoxDay(year);
        break;
    case 10:
        holiday = monday && Between(day, 8, 14);
        break;
    case 11:
        holiday = day == 3 || day == 23;
        break;
    case 12:
        holiday = day == 23;
        break;
    default:
        break;
    }
    return holiday ? 1 : 0;
}

std::int32_t CRouteEngine::IsRegulationInForce(std::int64_t time, std::int32_t dateFrom, std::int32_t dateTo,
                                               std::int32_t timeFrom, std::int32_t timeTo,
                                               std::int32_t dayCode) {
    const JapanLocalTime local = JapanLocalTimeOf(time);
    const int month = static_cast<int>(static_cast<unsigned>(local.date.month()));
    const int day = static_cast<int>(static_cast<unsigned>(local.date.day()));
    const int monthDay = month * 100 + day;
    const int hourMinute = local.hour * 100 + local.minute;

    if (!WithinDates(day, monthDay, dateFrom, dateTo) || !WithinHours(hourMinute, timeFrom, timeTo)) {
        return 0;
    }

    const int weekday = local.weekday;
    switch (dayCode) {
    case -1:
    case 15:
        return 1;
    case 16:
        if (weekday != kSunday) {
            return 1;
        }
        break;
    case 17:
        if (weekday == kSaturday || IsHoliday(NextDay(local.date)) == 1) {
            return 1;
        }
        break;
    default:
        if (Between(dayCode, 6, 12) && weekday == dayCode - 5) {
            return 1;
        }
        break;
    }

    const bool holiday = IsHolidayOrSubstitute(local.date);
    bool inForce = false;
    switch (dayCode) {
    case 1:
        inForce = weekday == kSunday || holiday;
        break;
    case 2:
        inForce = weekday != kSunday && !holiday;
        break;
    case 3:
        inForce = weekday != kSunday && holiday;
        break;
    case 4:
        inForce = !holiday;
        break;
    case 5:
    case 14:
        inForce = Between(weekday, kMonday, kFriday) && !holiday;
        break;
    case 13:
        inForce = weekday == kSunday || weekday == kSaturday || holiday;
        break;
    default:
        break;
    }
    return inForce ? 1 : 0;
}
