/*
 * Reads the calendar clock and converts between Unix seconds, FILETIME, SYSTEMTIME and local
 * calendar fields. Current times come from Now, which asks a replaceable source under a mutex and
 * otherwise the system clock. CTime keeps whole seconds; its field getters and Format go through
 * GetLocalTm, which refuses a time outside the convertible range, so an invalid time shows up as
 * -1, FALSE or empty text.
 */
#include "platform/base/datetime.h"

#include "platform/base/exceptions.h"
#include "platform/base/utf8.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr std::int64_t kFileTimeUnitsPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 11'644'473'600;

// The mutex guards source, which one thread may replace while another reads the time.
struct CalendarSource {
    std::mutex mutex;
    std::function<std::chrono::system_clock::time_point()> source;
};

CalendarSource& Calendar() {
    static CalendarSource calendar;
    return calendar;
}

std::chrono::system_clock::time_point Now() {
    auto& calendar = Calendar();
    std::lock_guard lock(calendar.mutex);
    // The source runs with the mutex held, so it must not itself read the time through this
    // function or call SetCalendarTimeSource: the mutex is not recursive.
    return calendar.source ? calendar.source() : std::chrono::system_clock::now();
}

bool IsConvertible(std::int64_t time) {
    return time >= 0 && time <= CTime::kLatestLocalTime;
}

void ToSystemTime(const std::tm& fields, WORD milliseconds, SYSTEMTIME* out) {
    // std::tm counts years from 1900 and months from 0. Weekdays start with 0 for Sunday on both
    // sides and need no shift.
    out->wYear = static_cast<WORD>(fields.tm_year + 1900);
    out->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    out->wDay = static_cast<WORD>(fields.tm_mday);
    out->wHour = static_cast<WORD>(fields.tm_hour);
    out->wMinute = static_cast<WORD>(fields.tm_min);
    out->wSecond = static_cast<WORD>(fields.tm_sec);
    out->wMilliseconds = milliseconds;
}

void CurrentSystemTime(SYSTEMTIME* out, std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
    // The clock is read once, so that seconds and milliseconds belong to the same moment.
    const auto now = Now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Rounding down keeps the milliseconds within 0 to 999 before 1970 too: -1 ms becomes second
    // -1 and 999 ms.
    const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch).count();
    const auto milliseconds = static_cast<WORD>(sinceEpoch.count() - std::int64_t{seconds} * 1000);
    std::tm fields{};
    breakDown(&seconds, &fields);
    ToSystemTime(fields, milliseconds, out);
}

} // namespace

FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds) {
    // FILETIME counts steps of 100 ns from 1601, so a remainder below 100 ns is dropped. Unix time
    // 0 becomes 116444736000000000, split into two 32-bit halves.
    const auto units = static_cast<std::uint64_t>((seconds + kFileTimeEpochOffset) * kFileTimeUnitsPerSecond +
                                                  nanoseconds / 100);
    return {static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
}

std::int64_t UnixTimeFromFileTime(const FILETIME& fileTime) {
    const auto units = (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // Dividing before the epoch is shifted rounds down for times before 1970 as well.
    return static_cast<std::int64_t>(units / kFileTimeUnitsPerSecond) - kFileTimeEpochOffset;
}

void GetLocalTime(SYSTEMTIME* time) {
    CurrentSystemTime(time, localtime_r);
}

void GetSystemTime(SYSTEMTIME* time) {
    CurrentSystemTime(time, gmtime_r);
}

void SetCalendarTimeSource(std::function<std::chrono::system_clock::time_point()> source) {
    auto& calendar = Calendar();
    std::lock_guard lock(calendar.mutex);
    calendar.source = std::move(source);
}

CTime CTime::GetCurrentTime() {
    return std::chrono::floor<std::chrono::seconds>(Now().time_since_epoch()).count();
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    // Day 31 passes for any month; mktime then carries it over, so 31 April becomes 1 May.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        AfxThrowInvalidArgException();
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    // Reads the fields as local time; a negative dst leaves it to mktime whether summer time
    // applies. A failure or a time outside the range is stored as -1.
    const std::int64_t time = std::mktime(&fields);
    m_time = IsConvertible(time) ? time : -1;
}

// A year before 1900 gives a default CTime instead of the exception; other fields out of range
// still throw.
CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear < 1900
                ? CTime()
                : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst)) {}

std::tm* CTime::GetLocalTm(std::tm* out) const {
    const std::time_t time = m_time;
    return IsConvertible(m_time) ? localtime_r(&time, out) : nullptr;
}

std::tm* CTime::GetGmtTm(std::tm* out) const {
    const std::time_t time = m_time;
    return IsConvertible(m_time) ? gmtime_r(&time, out) : nullptr;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& time) const {
    std::tm fields{};
    if (!GetLocalTm(&fields)) {
        return FALSE;
    }
    // CTime holds no fraction of a second, hence 0 milliseconds. On failure the caller's structure
    // is left untouched.
    ToSystemTime(fields, 0, &time);
    return TRUE;
}

int CTime::LocalField(int std::tm::*field) const {
    std::tm fields{};
    return GetLocalTm(&fields) ? fields.*field : -1;
}

int CTime::GetYear() const {
    const int year = LocalField(&std::tm::tm_year);
    // -1 can stand for failure because convertible times start in 1970, where tm_year is far above
    // it.
    return year == -1 ? -1 : year + 1900;
}
int CTime::GetMonth() const {
    const int month = LocalField(&std::tm::tm_mon);
    return month == -1 ? -1 : month + 1;
}
int CTime::GetDay() const {
    return LocalField(&std::tm::tm_mday);
}
int CTime::GetHour() const {
    return LocalField(&std::tm::tm_hour);
}
int CTime::GetMinute() const {
    return LocalField(&std::tm::tm_min);
}
int CTime::GetSecond() const {
    return LocalField(&std::tm::tm_sec);
}
int CTime::GetDayOfWeek() const {
    const int weekday = LocalField(&std::tm::tm_wday);
    // Shifts the range to 1 for Sunday up to 7 for Saturday.
    return weekday == -1 ? -1 : weekday + 1;
}

CString CTime::Format(const char16_t* format) const {
    std::tm fields{};
    if (!format || !*format || !GetLocalTm(&fields)) {
        return CString();
    }
    const std::string pattern = ToUtf8(std::u16string_view(format));
    // strftime answers 0 both for a buffer too small and for an empty result; the growth stops at a size
    // that no sensible pattern needs.
    std::string text(pattern.size() * 4 + 64, '\0');
    for (;;) {
        const std::size_t length = std::strftime(text.data(), text.size(), pattern.c_str(), &fields);
        // For "%Y" the buffer starts at 72 bytes and doubles up to 4608, the first size above 2 *
        // 64 + 4096 = 4224. A result still empty there is returned as empty text.
        if (length > 0 || text.size() > pattern.size() * 64 + 4096) {
            text.resize(length);
            return FromUtf8(text);
        }
        text.resize(text.size() * 2);
    }
}
