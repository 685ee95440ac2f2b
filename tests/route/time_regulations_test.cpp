// When a time-limited regulation is in force: dates, hours and day codes read in Japan Standard Time
// whatever the host's time zone, and the built-in holiday calendar with its substitute holidays.
#include "route/japan_time.h"
#include "route/route_engine.h"
#include "tests/fixtures/host_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono;

// Seconds since 1970 (UTC) of a moment given in Japan Standard Time.
std::int64_t Jst(int year, unsigned month, unsigned day, int hour = 12, int minute = 0) {
    // Noon as the default hour keeps a case given by its date alone far from midnight: Jst(2024,
    // 12, 15) is 03:00 UTC on that same date. A case at 07:00 on 4 June is already 22:00 UTC on 3
    // June.
    return UtcSecondsOfJapanTime(std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day},
                                 hour, minute)
        .value();
}

year_month_day Date(int year, unsigned month, unsigned day) {
    return std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
}

struct HolidayCase {
    const char* legend;
    year_month_day date;
    int holiday;
};

// The dates go straight to IsHoliday, so neither the host's zone nor a time of day plays a part.
// Several rows set a holiday beside a neighbour that is none, which shows a rule that is off by a
// day or a week: 8 January 2024 is expected to be a holiday and 15 January is not.
TEST(HolidayCalendarTest, FixedDaysMovingMondaysAndEquinoxes) {
    // 6 May 2024 follows a holiday Sunday, yet 0 is expected for it here, while the table of day
    // codes below expects code 1 to be in force on 6 May 2020: a substitute holiday counts for a
    // regulation's day code but not in IsHoliday itself.
    const HolidayCase cases[] = {
        {"New Year's Day", Date(2024, 1, 1), 1},
        {"second Monday of January", Date(2024, 1, 8), 1},
        {"third Monday of January", Date(2024, 1, 15), 0},
        {"11 February", Date(2024, 2, 11), 1},
        {"20 March 2011, year mod 4 = 3", Date(2011, 3, 20), 0},
        {"21 March 2011", Date(2011, 3, 21), 1},
        {"20 March 2026, year mod 4 = 2 after 2023", Date(2026, 3, 20), 1},
        {"20 March 2060, beyond the calendar", Date(2060, 3, 20), 0},
        {"29 April", Date(2024, 4, 29), 1},
        {"4 May", Date(2024, 5, 4), 1},
        {"6 May", Date(2024, 5, 6), 0},
        {"third Monday of July", Date(2024, 7, 15), 1},
        {"third Monday of September", Date(2024, 9, 16), 1},
        {"22 September 2012", Date(2012, 9, 22), 1},
        {"23 September 2012", Date(2012, 9, 23), 0},
        {"23 September 2025, year mod 4 = 1", Date(2025, 9, 23), 1},
        {"23 September 2090, beyond the calendar", Date(2090, 9, 23), 0},
        {"second Monday of October", Date(2024, 10, 14), 1},
        {"3 and 23 November", Date(2024, 11, 23), 1},
        {"23 December", Date(2024, 12, 23), 1},
        {"a plain Sunday", Date(2024, 6, 2), 0},
    };
    for (const HolidayCase& c : cases) {
        EXPECT_EQ(CRouteEngine::IsHoliday(c.date), c.holiday) << c.legend;
    }
}

// The limits stand in the order in which IsRegulationInForce takes them, all as ints, so a swapped
// pair would still compile. -1 sets no limit. Dates are month * 100 + day (1201 is 1 December) or
// days of the month alone (10 to 20), and hours are hour * 100 + minute (700 is 07:00).
struct WindowCase {
    const char* legend;
    std::int64_t time;
    int dateFrom;
    int dateTo;
    int timeFrom;
    int timeTo;
    int dayCode;
    int inForce;
};

// A range whose start is above its end runs over midnight or the year's end. With 2200-600, 23:30
// reads as 2330 and 05:00 as 500, both inside, while 1200 lies between the two bounds and is
// outside.
TEST(RegulationInForceTest, DatesHoursAndDayCodes) {
    // In the last row 6 August 2024 is a Tuesday at 08:00, so the hours and the day code hold and
    // only the date, 806, lies past 720: one limit that fails is enough for 0.
    const WindowCase cases[] = {
        // Hours, both bounds included.
        {"07:00 within 700-900", Jst(2024, 6, 4, 7, 0), -1, -1, 700, 900, -1, 1},
        {"09:00 within 700-900", Jst(2024, 6, 4, 9, 0), -1, -1, 700, 900, -1, 1},
        {"09:01 after 700-900", Jst(2024, 6, 4, 9, 1), -1, -1, 700, 900, -1, 0},
        {"06:59 before 700-900", Jst(2024, 6, 4, 6, 59), -1, -1, 700, 900, -1, 0},
        {"23:30 within 2200-600", Jst(2024, 6, 4, 23, 30), -1, -1, 2200, 600, -1, 1},
        {"05:00 within 2200-600", Jst(2024, 6, 4, 5, 0), -1, -1, 2200, 600, -1, 1},
        {"12:00 outside 2200-600", Jst(2024, 6, 4, 12, 0), -1, -1, 2200, 600, -1, 0},
        {"equal hours: always", Jst(2024, 6, 4, 3, 0), -1, -1, 800, 800, -1, 1},
        // Dates over the year end, days of the month, no dates.
        {"15 December within 1201-131", Jst(2024, 12, 15), 1201, 131, -1, -1, -1, 1},
        {"10 January within 1201-131", Jst(2025, 1, 10), 1201, 131, -1, -1, -1, 1},
        {"1 March outside 1201-131", Jst(2025, 3, 1), 1201, 131, -1, -1, -1, 0},
        {"the 10th within days 10-20", Jst(2024, 8, 10), 10, 20, -1, -1, -1, 1},
        {"the 20th within days 10-20", Jst(2024, 2, 20), 10, 20, -1, -1, -1, 1},
        {"the 21st outside days 10-20", Jst(2024, 8, 21), 10, 20, -1, -1, -1, 0},
        {"65-1231 covers 1 January", Jst(2024, 1, 1), 65, 1231, -1, -1, -1, 1},
        {"equal dates: always", Jst(2024, 8, 21), 501, 501, -1, -1, -1, 1},
        {"no dates, in the hours", Jst(2024, 8, 21, 8, 0), -1, -1, 700, 900, 5, 1},
        // Day codes.
        {"code 5 on a holiday Monday", Jst(2024, 1, 8), -1, -1, -1, -1, 5, 0},
        {"code 5 on the Tuesday after", Jst(2024, 1, 9), -1, -1, -1, -1, 5, 1},
        {"code 5 on a Saturday", Jst(2024, 1, 6), -1, -1, -1, -1, 5, 0},
        {"code 14 on a Wednesday", Jst(2024, 1, 10), -1, -1, -1, -1, 14, 1},
        {"code 1 on a substitute holiday (3 May a Sunday)", Jst(2020, 5, 6), -1, -1, -1, -1, 1, 1},
        {"code 1 on the day after it", Jst(2020, 5, 7), -1, -1, -1, -1, 1, 0},
        {"code 1 on a plain Sunday", Jst(2024, 6, 2), -1, -1, -1, -1, 1, 1},
        {"code 2 on a holiday", Jst(2024, 11, 3), -1, -1, -1, -1, 2, 0},
        {"code 2 on a plain Tuesday", Jst(2024, 6, 4), -1, -1, -1, -1, 2, 1},
        {"code 3 on a holiday Monday", Jst(2024, 1, 8), -1, -1, -1, -1, 3, 1},
        {"code 3 on a plain Sunday", Jst(2024, 6, 2), -1, -1, -1, -1, 3, 0},
        {"code 4 on a Sunday", Jst(2024, 6, 2), -1, -1, -1, -1, 4, 1},
        {"code 4 on a holiday", Jst(2024, 4, 29), -1, -1, -1, -1, 4, 0},
        {"code 8 (Tuesday) on a Tuesday", Jst(2024, 6, 4), -1, -1, -1, -1, 8, 1},
        {"code 8 (Tuesday) on a Wednesday", Jst(2024, 6, 5), -1, -1, -1, -1, 8, 0},
        {"code 13 on a Saturday", Jst(2024, 6, 8), -1, -1, -1, -1, 13, 1},
        {"code 13 on a Wednesday", Jst(2024, 6, 5), -1, -1, -1, -1, 13, 0},
        {"code 15 every day", Jst(2024, 6, 5), -1, -1, -1, -1, 15, 1},
        {"code 16 on a Sunday", Jst(2024, 6, 2), -1, -1, -1, -1, 16, 0},
        {"code 16 on a Monday", Jst(2024, 6, 3), -1, -1, -1, -1, 16, 1},
        {"code 17 on the Friday before a holiday Monday", Jst(2024, 1, 5), -1, -1, -1, -1, 17, 0},
        {"code 17 on the Saturday", Jst(2024, 1, 6), -1, -1, -1, -1, 17, 1},
        {"code 17 on the Sunday before it", Jst(2024, 1, 7), -1, -1, -1, -1, 17, 1},
        {"an unknown code", Jst(2024, 6, 2), -1, -1, -1, -1, 20, 0},
        // Every limit at once.
        {"school mornings: a weekday at 08:00", Jst(2024, 6, 4, 8, 0), 401, 720, 700, 900, 5, 1},
        {"school mornings: in the holidays", Jst(2024, 8, 6, 8, 0), 401, 720, 700, 900, 5, 0},
    };
    for (const WindowCase& c : cases) {
        EXPECT_EQ(
            CRouteEngine::IsRegulationInForce(c.time, c.dateFrom, c.dateTo, c.timeFrom, c.timeTo, c.dayCode),
            c.inForce)
            << c.legend;
    }
}

TEST(RegulationInForceTest, JapanStandardTimeWhateverTheHostZone) {
    // 23:30 on Sunday 7 January 2024 in Japan is 14:30 UTC and still the morning of Sunday in New York;
    // 00:30 on Monday 8 January in Japan (a holiday) is the Sunday before in New York and UTC.
    const std::int64_t lateSunday = Jst(2024, 1, 7, 23, 30);
    const std::int64_t holidayMorning = Jst(2024, 1, 8, 0, 30);
    // The offset in these POSIX strings is what local time needs added to reach UTC, so zones east
    // of Greenwich carry a minus: JST-9 is nine hours ahead. In January the New Zealand entry is
    // on summer time, 13 hours ahead, and the holiday morning is 04:30 on Monday there.
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        // The object needs its name: an unnamed temporary would be destroyed at the end of this
        // statement, before the checks below ran.
        const HostTimeZone host(zone);
        const JapanLocalTime local = JapanLocalTimeOf(holidayMorning);
        EXPECT_EQ(local.date, Date(2024, 1, 8)) << zone;
        EXPECT_EQ(local.hour, 0) << zone;
        EXPECT_EQ(local.minute, 30) << zone;
        // Monday is 2 here, whereas tm_wday of the C library has 1 for it.
        EXPECT_EQ(local.weekday, 2) << zone;
        EXPECT_EQ(CRouteEngine::IsRegulationInForce(lateSunday, -1, -1, 2200, 600, 6), 1) << zone;
        // 00:30 lies within 2200-600, so the 0 comes from the day code: the moment is judged by
        // the Monday it falls on, not by the Sunday evening on which the window opened.
        EXPECT_EQ(CRouteEngine::IsRegulationInForce(holidayMorning, -1, -1, 2200, 600, 6), 0) << zone;
        EXPECT_EQ(CRouteEngine::IsRegulationInForce(holidayMorning, -1, -1, -1, -1, 3), 1) << zone;
        // Equal days of the month mean that one day, unlike the equal dates 501 and 501 above,
        // which set no limit: the 7th is in force and the 8th, checked next, is not.
        EXPECT_EQ(CRouteEngine::IsRegulationInForce(lateSunday, 7, 7, -1, -1, -1), 1) << zone;
        EXPECT_EQ(CRouteEngine::IsRegulationInForce(holidayMorning, 7, 7, -1, -1, -1), 0) << zone;
    }
}

} // namespace
