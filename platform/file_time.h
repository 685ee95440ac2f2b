// The device's file time: 100-nanosecond intervals since 1601-01-01 UTC, split into two 32-bit halves.
#pragma once

#include "platform/wintypes.h"

#include <ctime>

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// The file time of a host time stamp (seconds and nanoseconds since 1970-01-01 UTC).
FILETIME FileTimeFromHost(const timespec& time);
