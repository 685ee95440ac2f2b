// Calendar time: the system time structures and the framework's CTime and CTimeSpan.
//
// CTime holds seconds since 1970-01-01 00:00 UTC in 64 bits. As on the device, local time conversion covers
// the times from 0 up to the end of the year 3000 (32535215999): a time outside that range cannot be broken
// down into local fields, and fields that make a time outside it cannot be turned into a CTime. Local
// fields follow the host's time zone (TZ) with its daylight saving rules.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <ctime>
#include <functional>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 = January
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// File times: 100-nanosecond intervals since 1601-01-01 00:00 UTC, split into two 32-bit halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// Conversions between file times and the host's time stamps (seconds and nanoseconds since 1970, UTC).
FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds = 0);
std::int64_t UnixTimeFromFileTime(const FILETIME& fileTime);

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// Replaces where the current calendar time comes from (CTime::GetCurrentTime, GetLocalTime, GetSystemTime),
// for tests that need a known date; an empty function restores the host's clock.
void SetCalendarTimeSource(std::function<std::chrono::system_clock::time_point()> source);

class CTimeSpan {
public:
    constexpr CTimeSpan() = default;
    constexpr CTimeSpan(std::int64_t seconds) : m_timeSpan(seconds) {}
    constexpr CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_timeSpan(((std::int64_t{days} * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    constexpr std::int64_t GetTimeSpan() const { return m_timeSpan; }
    constexpr std::int64_t GetDays() const { return m_timeSpan / (24 * 3600); }
    constexpr std::int64_t GetTotalHours() const { return m_timeSpan / 3600; }
    constexpr std::int64_t GetTotalMinutes() const { return m_timeSpan / 60; }
    constexpr std::int64_t GetTotalSeconds() const { return m_timeSpan; }
    // The parts below the next larger unit: hours of the day, minutes of the hour, seconds of the minute.
    constexpr LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    constexpr LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    constexpr LONG GetSeconds() const {
        return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60);
    }

    constexpr CTimeSpan operator+(CTimeSpan other) const { return m_timeSpan + other.m_timeSpan; }
    constexpr CTimeSpan operator-(CTimeSpan other) const { return m_timeSpan - other.m_timeSpan; }
    constexpr CTimeSpan operator-() const { return -m_timeSpan; }
    CTimeSpan& operator+=(CTimeSpan other) {
        m_timeSpan += other.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other) {
        m_timeSpan -= other.m_timeSpan;
        return *this;
    }
    constexpr auto operator<=>(const CTimeSpan&) const = default;

private:
    std::int64_t m_timeSpan = 0;
};

class CTime {
public:
    static constexpr std::int64_t kLatestLocalTime = 32535215999; // 3000-12-31 23:59:59 UTC

    static CTime GetCurrentTime();

    constexpr CTime() = default;
    constexpr CTime(std::int64_t time) : m_time(time) {}
    // Local date and time; dst: 1 summer time, 0 standard time, -1 as the time zone's rules say. Fields
    // outside their ranges (year from 1900, month 1-12, day 1-31, hour 0-23, minute and second 0-59) raise
    // CInvalidArgException; a date that the local time conversion cannot represent gives the time -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // A year before 1900 gives the time 0.
    explicit CTime(const SYSTEMTIME& time, int dst = -1);

    constexpr std::int64_t GetTime() const { return m_time; }

    // Break the time down into out; null when it cannot be.
    std::tm* GetLocalTm(std::tm* out) const;
    std::tm* GetGmtTm(std::tm* out) const;
    // Local fields; FALSE when the time cannot be broken down.
    BOOL GetAsSystemTime(SYSTEMTIME& time) const;

    // Local fields; each answers -1 when the time cannot be broken down.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday ... 7 = Saturday

    // The local time written with strftime's conversions (%Y, %m, %d, %H, %M, %S, %a, %b, %p, %%, ...);
    // empty when the time cannot be broken down.
    CString Format(const char16_t* format) const;

    constexpr CTimeSpan operator-(CTime other) const { return m_time - other.m_time; }
    constexpr CTime operator+(CTimeSpan span) const { return m_time + span.GetTimeSpan(); }
    constexpr CTime operator-(CTimeSpan span) const { return m_time - span.GetTimeSpan(); }
    CTime& operator+=(CTimeSpan span) {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    constexpr auto operator<=>(const CTime&) const = default;

private:
    int LocalField(int std::tm::*field) const;

    std::int64_t m_time = 0;
};
