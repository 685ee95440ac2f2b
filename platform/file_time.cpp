/*
 * Converts a host time stamp to the device's file time by shifting the epoch and scaling seconds
 * and nanoseconds to 100-nanosecond intervals.
 */
#include "platform/file_time.h"

#include <cstdint>

namespace {
// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr std::int64_t kIntervalsPerSecond = 10000000;
} // namespace

FILETIME FileTimeFromHost(const timespec& time) {
    const std::int64_t intervals = kUnixEpochInFileTime +
                                   static_cast<std::int64_t>(time.tv_sec) * kIntervalsPerSecond +
                                   time.tv_nsec / 100;
    // Times before 1601 become 0, because the halves are unsigned.
    const auto value = static_cast<std::uint64_t>(intervals < 0 ? 0 : intervals);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
