/*
 * Checks the conversion between seconds since 1970, local calendar fields, SYSTEMTIME and
 * FILETIME, along with spans, formatting and the replaceable calendar clock. Local results depend
 * on the process-wide TZ variable, so the fixture sets a fixed zone before each test and restores
 * the old one afterwards. One instant, kMondayMorning, runs through most tests, so the same
 * expected fields recur in different forms.
 */
#include "platform/base/datetime.h"
#include "platform/base/exceptions.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the test in a known time zone, given as a POSIX rule so that it needs no zone database.
class DateTimeTest : public testing::Test {
protected:
    // setenv alone only changes the environment; tzset makes the C library read the rule again.
    void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            // The text is copied because the pointer from getenv may not survive the setenv that
            // follows.
            m_savedZone = zone;
            m_hadZone = true;
        }
        // POSIX offsets count from local time to UTC, so JST-9 means nine hours ahead of UTC.
        SetZone("JST-9");
    }
    void TearDown() override {
        // The calendar source outlives a test, so it is reset here even if a test stops early.
        SetCalendarTimeSource(nullptr);
        if (m_hadZone) {
            setenv("TZ", m_savedZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string m_savedZone;
    // Tells a TZ that was unset from one that was set to an empty text; the two are restored
    // differently.
    bool m_hadZone = false;
};

// 2024-05-06 07:08:09 in Japan.
constexpr std::int64_t kMondayMorning = 1714946889;

} // namespace

TEST_F(DateTimeTest, LocalFieldsBothWays) {
    const CTime time(2024, 5, 6, 7, 8, 9);
    EXPECT_EQ(time.GetTime(), kMondayMorning);
    EXPECT_EQ(time.GetYear(), 2024);
    EXPECT_EQ(time.GetMonth(), 5);
    EXPECT_EQ(time.GetDay(), 6);
    EXPECT_EQ(time.GetHour(), 7);
    EXPECT_EQ(time.GetMinute(), 8);
    EXPECT_EQ(time.GetSecond(), 9);
    EXPECT_EQ(time.GetDayOfWeek(), 2); // Monday

    std::tm utc{};
    ASSERT_NE(time.GetGmtTm(&utc), nullptr);
    // 07:08 less nine hours is 22:08 on the day before.
    EXPECT_EQ(utc.tm_mday, 5);
    EXPECT_EQ(utc.tm_hour, 22);

    SYSTEMTIME fields{};
    ASSERT_TRUE(time.GetAsSystemTime(fields));
    // SYSTEMTIME counts weekdays from Sunday as 0, while GetDayOfWeek counts from 1, so Monday is
    // 1 here and 2 above.
    EXPECT_EQ(fields.wDayOfWeek, 1);
    EXPECT_EQ(CTime(fields).GetTime(), kMondayMorning);
    // A year out of range in a SYSTEMTIME gives time 0, whereas the constructor taking six fields
    // raises an exception for it.
    fields.wYear = 1899;
    EXPECT_EQ(CTime(fields).GetTime(), 0);
}

TEST_F(DateTimeTest, DaylightSavingFollowsTheZoneRules) {
    // Daylight saving runs from the second Sunday of March to the first Sunday of November, so
    // noon is 16:00 UTC in July and 17:00 UTC in January.
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0).GetTime(), 1719849600);  // summer: UTC-4
    EXPECT_EQ(CTime(2024, 1, 15, 12, 0, 0).GetTime(), 1705338000); // winter: UTC-5
    EXPECT_EQ(CTime(1719849600).GetHour(), 12);
}

// Times that local time conversion cannot break down answer -1 (or null) instead of made-up fields, and
// fields that make such a time give the time -1.
TEST_F(DateTimeTest, TimesOutsideTheConvertibleRange) {
    const CTime epoch(0);
    EXPECT_EQ(epoch.GetYear(), 1970);
    EXPECT_EQ(epoch.GetHour(), 9);
    EXPECT_EQ(CTime(CTime::kLatestLocalTime).GetYear(), 3001); // 3000-12-31 23:59:59 UTC is 3001 in Japan

    // Covers one second before the epoch, a whole day before it, and one second past the last
    // convertible time.
    for (const std::int64_t bad : {std::int64_t{-1}, std::int64_t{-86400}, CTime::kLatestLocalTime + 1}) {
        const CTime time(bad);
        std::tm fields{};
        SYSTEMTIME system{};
        EXPECT_EQ(time.GetLocalTm(&fields), nullptr) << bad;
        EXPECT_FALSE(time.GetAsSystemTime(system)) << bad;
        EXPECT_EQ(time.GetYear(), -1) << bad;
        EXPECT_EQ(time.GetHour(), -1) << bad;
        EXPECT_EQ(time.GetMinute(), -1) << bad;
        EXPECT_EQ(time.GetDayOfWeek(), -1) << bad;
        EXPECT_TRUE(time.Format(u"%H:%M").IsEmpty()) << bad;
    }
    // Midnight of 1970-01-01 in Japan lies nine hours before the epoch.
    EXPECT_EQ(CTime(1970, 1, 1, 0, 0, 0).GetTime(), -1);
    // 09:00 in Japan is 00:00 UTC, the earliest local time that converts.
    EXPECT_EQ(CTime(1970, 1, 1, 9, 0, 0).GetTime(), 0);
}

TEST_F(DateTimeTest, FieldsOutOfRangeRaiseInvalidArgument) {
    // Each case puts one field just outside its range. Second 60 is refused too, so leap seconds
    // cannot be expressed.
    const std::function<void()> cases[] = {
        [] { CTime(1899, 1, 1, 0, 0, 0); },  [] { CTime(2024, 0, 1, 0, 0, 0); },
        [] { CTime(2024, 13, 1, 0, 0, 0); }, [] { CTime(2024, 1, 0, 0, 0, 0); },
        [] { CTime(2024, 1, 32, 0, 0, 0); }, [] { CTime(2024, 1, 1, 24, 0, 0); },
        [] { CTime(2024, 1, 1, 0, 60, 0); }, [] { CTime(2024, 1, 1, 0, 0, 60); },
        [] { CTime(2024, 1, 1, -1, 0, 0); },
    };
    int index = 0;
    for (const auto& construct : cases) {
        bool caught = false;
        try {
            construct();
        } catch (CException& e) {
            e.Delete();
            caught = true;
        }
        EXPECT_TRUE(caught) << "case " << index++;
    }
    // A day that the month does not have rolls over, as the C library does.
    EXPECT_EQ(CTime(2023, 2, 31, 0, 0, 0).GetMonth(), 3);
}

TEST_F(DateTimeTest, SpansAndArithmetic) {
    const CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 seconds.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    // The total carries the day, 24 + 2 hours, while GetHours gives only the part left after whole
    // days.
    EXPECT_EQ(span.GetTotalHours(), 26);
    EXPECT_EQ(span.GetTotalMinutes(), 1563);

    const CTime start(kMondayMorning);
    const CTime later = start + span;
    EXPECT_EQ(later - start, span);
    EXPECT_EQ(later - span, start);
    EXPECT_EQ(later.GetDay(), 7);
    EXPECT_EQ(later.GetHour(), 9);
    EXPECT_LT(start, later);
    // 26 hours are accepted in the hour field; this span is 93783 seconds, one less than the
    // other.
    EXPECT_GT(span, CTimeSpan(0, 26, 3, 3));

    CTime moving = start;
    moving += CTimeSpan(3600);
    moving -= CTimeSpan(0, 0, 30, 0);
    EXPECT_EQ(moving - start, CTimeSpan(1800));
    // Differences are signed, so an earlier time minus a later one is negative.
    EXPECT_EQ((start - later).GetTotalSeconds(), -93784);
}

TEST_F(DateTimeTest, FormatWritesLocalFields) {
    const CTime time(kMondayMorning);
    EXPECT_EQ(time.Format(u"%Y/%m/%d %H:%M:%S"), CString(u"2024/05/06 07:08:09"));
    EXPECT_EQ(time.Format(u"%Y年%m月%d日 (%a) %%"), CString(u"2024年05月06日 (Mon) %"));
    EXPECT_TRUE(time.Format(u"").IsEmpty());
}

TEST_F(DateTimeTest, CurrentTimeFollowsTheCalendarSource) {
    // The extra 250 ms show which calls keep the fraction: GetCurrentTime drops it and
    // GetLocalTime reports it.
    const auto fixed =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(kMondayMorning * 1000 + 250));
    SetCalendarTimeSource([fixed] { return fixed; });
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), kMondayMorning);

    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2024);
    EXPECT_EQ(local.wMonth, 5);
    EXPECT_EQ(local.wDay, 6);
    EXPECT_EQ(local.wDayOfWeek, 1);
    EXPECT_EQ(local.wHour, 7);
    EXPECT_EQ(local.wMilliseconds, 250);

    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wDay, 5);
    EXPECT_EQ(utc.wHour, 22);
    EXPECT_EQ(utc.wMinute, 8);

    // A null source returns to the host's clock, which is expected to be past the fixed instant.
    SetCalendarTimeSource(nullptr);
    EXPECT_GT(CTime::GetCurrentTime(), CTime(kMondayMorning));
}

TEST_F(DateTimeTest, FileTimesCountFrom1601) {
    // A FILETIME counts steps of 100 ns from 1601; the two halves together are 116444736000000000
    // steps, the distance to 1970.
    const FILETIME epoch = FileTimeFromUnixTime(0);
    EXPECT_EQ(epoch.dwHighDateTime, 0x019DB1DEu);
    EXPECT_EQ(epoch.dwLowDateTime, 0xD53E8000u);
    EXPECT_EQ(UnixTimeFromFileTime(epoch), 0);
    // A fraction just short of a second must be cut off on the way back; rounding would give the
    // next second.
    const FILETIME later = FileTimeFromUnixTime(kMondayMorning, 999'999'999);
    EXPECT_EQ(UnixTimeFromFileTime(later), kMondayMorning);
}
