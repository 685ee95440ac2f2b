// The device's memory status, read from the host's /proc.
//
// The program was a 32-bit process: every figure is a 32-bit byte count, clamped at 0xFFFFFFFF. The
// virtual address space is that of a 32-bit process (2 GB) less what the process has in use.
#pragma once

#include "platform/base/wintypes.h"

#include <string_view>

struct MEMORYSTATUS {
    DWORD dwLength = 0;
    DWORD dwMemoryLoad = 0; // percent of physical memory in use
    DWORD dwTotalPhys = 0;
    DWORD dwAvailPhys = 0;
    DWORD dwTotalPageFile = 0;
    DWORD dwAvailPageFile = 0;
    DWORD dwTotalVirtual = 0;
    DWORD dwAvailVirtual = 0;
};
static_assert(sizeof(MEMORYSTATUS) == 32);
using LPMEMORYSTATUS = MEMORYSTATUS*;

// Fills the record (dwLength included). Allocates nothing, so it can run after an allocation has failed.
void GlobalMemoryStatus(LPMEMORYSTATUS status);

// The figures from the texts of /proc/meminfo and /proc/self/status; missing lines count as 0.
void MemoryStatusFromProc(std::string_view meminfo, std::string_view processStatus, MEMORYSTATUS& status);
