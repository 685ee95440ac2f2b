// The program's Japan time: dates and times of Japan's calendar and of UTC to Japan time and back, with no
// roll-over of a date that does not exist, and the device's clock read as Japan time whatever the host's
// zone.
#include "common/japan_clock.h"
#include "platform/base/datetime.h"
#include "tests/fixtures/host_clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TEST(JapanClockTest, UtcDatesAndTimesBecomeJapanTimeNineHoursOn) {
    const struct {
        CalendarFields utc;
        const char* japan; // "none": no such moment
    } cases[] = {
        {{2026, 3, 7, 23, 0, 0}, "2026-03-08 08:00:00"},
        {{2026, 3, 8, 2, 30, 0}, "2026-03-08 11:30:00"},
        {{2026, 10, 31, 22, 0, 0}, "2026-11-01 07:00:00"},
        {{2026, 11, 1, 1, 30, 0}, "2026-11-01 10:30:00"},
        {{2026, 12, 31, 15, 0, 0}, "2027-01-01 00:00:00"},
        {{2026, 4, 30, 15, 0, 0}, "2026-05-01 00:00:00"},
        {{2028, 2, 28, 20, 0, 0}, "2028-02-29 05:00:00"},
        {{2026, 1, 5, 0, 0, 0}, "2026-01-05 09:00:00"},
        {{2038, 1, 19, 3, 14, 8}, "2038-01-19 12:14:08"},
        {{2000, 2, 29, 12, 0, 0}, "2000-02-29 21:00:00"},
        {{2027, 2, 29, 12, 0, 0}, "none"},
        {{2100, 2, 29, 12, 0, 0}, "none"},
        {{2026, 4, 31, 12, 0, 0}, "none"},
        {{2026, 6, 0, 12, 0, 0}, "none"},
        {{2026, 13, 1, 12, 0, 0}, "none"},
        {{2026, 0, 1, 12, 0, 0}, "none"},
        {{2026, 6, 1, 24, 0, 0}, "none"},
        {{2026, 6, 1, 12, 60, 0}, "none"},
        {{2026, 6, 1, 12, 0, 60}, "none"},
        {{2026, 6, 1, -1, 0, 0}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CalendarText(c.utc));
        const std::optional<std::int64_t> time = JapanTimeOfUtc(c.utc);
        EXPECT_EQ(time ? JapanFieldsText(*time) : std::string("none"), c.japan);
        // Japan's own fields are the same moment nine hours earlier in UTC.
        if (time) {
            EXPECT_EQ(JapanTimeOfFields(c.utc), UtcSecondsOfJapanTime(*time));
        }
    }
    // Times that the device's time services cannot break down.
    EXPECT_EQ(JapanFieldsText(0), "1970-01-01 00:00:00");
    EXPECT_EQ(JapanFieldsText(-1), "none");
    EXPECT_EQ(JapanFieldsText(CTime::kLatestLocalTime), "3000-12-31 23:59:59");
    EXPECT_EQ(JapanFieldsText(CTime::kLatestLocalTime + 1), "none");
}

TEST(JapanClockTest, TheDevicesClockReadsAsJapanTimeInEveryHostZone) {
    // 07:30 UTC on 8 March 2026, half an hour after New York went to summer time.
    const auto instant = std::chrono::system_clock::from_time_t(1772955000);
    SetCalendarTimeSource([instant] { return instant; });
    for (const char* zone : kHostZones) {
        const HostTimeZone host(zone);
        EXPECT_EQ(JapanFieldsText(JapanTimeNow()), "2026-03-08 16:30:00") << zone;
    }
    SetCalendarTimeSource({});
}

} // namespace
