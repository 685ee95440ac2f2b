// Japan's calendar as the route's time regulations and the clock share it: moments across 1970, 2038 and
// 2100, leap days, the calendar's bounds, and dates that name no moment.
#include "common/japan_clock.h"
#include "route/japan_time.h"
#include "tests/fixtures/host_clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

// One calendar serves the clock, the track log and the route's regulations: a date and time of Japan's
// calendar is one Japan time, its fields read back as they were, the route sees the same day, hour and
// weekday of the same moment in UTC seconds, and a date off the calendar is none, never a moment.
TEST(JapanCalendarTest, EveryMomentOfTheCalendarHasOneTimeAndNoneOutsideIt) {
    const struct {
        CalendarFields japan;
        std::optional<std::int64_t> time; // none: no such moment
        int weekday = 0;                  // 1 = Sunday ... 7 = Saturday
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0, 5},
        {{1970, 1, 1, 9, 0, 0}, 32400, 5},
        {{1969, 12, 31, 23, 59, 59}, std::nullopt},
        {{1972, 2, 29, 12, 0, 0}, 68212800, 3},
        {{2000, 2, 29, 0, 0, 0}, 951782400, 3},
        {{2038, 1, 19, 12, 14, 7}, 2147516047, 3},
        {{2038, 1, 19, 12, 14, 8}, 2147516048, 3},
        {{2040, 3, 1, 8, 30, 0}, 2214203400, 5},
        {{2096, 2, 29, 6, 0, 0}, 3981333600, 4},
        {{2100, 2, 28, 23, 59, 59}, 4107542399, 1},
        {{2100, 3, 1, 0, 0, 0}, 4107542400, 2},
        {{2100, 2, 29, 0, 0, 0}, std::nullopt},
        {{2400, 2, 29, 0, 0, 0}, 13574563200, 3},
        {{3000, 12, 31, 23, 59, 59}, JAPAN_LATEST_TIME, 4},
        {{3001, 1, 1, 0, 0, 0}, std::nullopt},
        {{0, 1, 1, 0, 0, 0}, std::nullopt},
        {{-32768, 1, 1, 0, 0, 0}, std::nullopt},
        {{2026, 2, 29, 0, 0, 0}, std::nullopt},
        {{2026, 6, 1, 0, 0, -1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CalendarText(c.japan));
        const std::optional<std::int64_t> time = JapanTimeOfFields(c.japan);
        EXPECT_EQ(time, c.time);
        if (!time)
            continue;
        EXPECT_EQ(JapanFieldsText(*time), CalendarText(c.japan));
        const JapanLocalTime local = JapanLocalTimeOf(UtcSecondsOfJapanTime(*time));
        EXPECT_EQ(local.date, std::chrono::year{c.japan.year} / c.japan.month / c.japan.day);
        EXPECT_EQ(local.hour, c.japan.hour);
        EXPECT_EQ(local.minute, c.japan.minute);
        EXPECT_EQ(local.weekday, c.weekday);
        const auto date = std::chrono::year{c.japan.year} / c.japan.month / c.japan.day;
        EXPECT_EQ(UtcSecondsOfJapanTime(date, c.japan.hour, c.japan.minute),
                  UtcSecondsOfJapanTime(*time - c.japan.second));
    }
    // The route takes a moment off the calendar at its first or last moment.
    EXPECT_EQ(JapanLocalTimeOf(std::numeric_limits<std::int64_t>::min()).date,
              std::chrono::year{1970} / 1 / 1);
    const JapanLocalTime last = JapanLocalTimeOf(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(last.date, std::chrono::year{3000} / 12 / 31);
    EXPECT_EQ(last.hour * 100 + last.minute, 2359);
    EXPECT_EQ(UtcSecondsOfJapanTime(std::chrono::year{3001} / 1 / 1, 0, 0), std::nullopt);
    EXPECT_EQ(UtcSecondsOfJapanTime(std::chrono::year{2027} / 2 / 29, 0, 0), std::nullopt);
}

} // namespace
