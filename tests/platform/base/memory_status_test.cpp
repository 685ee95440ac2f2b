/*
 * Feeds made-up /proc texts to the parser to check units, clamping and fallbacks, then asks the
 * real host for figures that can only be checked by range.
 */
#include "platform/base/memory_status.h"

#include <gtest/gtest.h>

TEST(MemoryStatusTest, FiguresComeFromProcInBytes) {
    const char* meminfo = "MemTotal:        2000000 kB\n"
                          "MemFree:          100000 kB\n"
                          "MemAvailable:     500000 kB\n"
                          "Buffers:           10000 kB\n"
                          "SwapTotal:        300000 kB\n"
                          "SwapFree:         200000 kB\n";
    const char* process = "Name:\tmaplark\nVmSize:\t 9000000 kB\nVmRSS:\t  100000 kB\n";
    MEMORYSTATUS status;
    MemoryStatusFromProc(meminfo, process, status);
    EXPECT_EQ(status.dwLength, 32u);
    EXPECT_EQ(status.dwTotalPhys, 2000000u * 1024);
    EXPECT_EQ(status.dwAvailPhys, 500000u * 1024);
    // (2000000 - 500000) / 2000000 is 75 percent; the load follows MemAvailable, not MemFree.
    EXPECT_EQ(status.dwMemoryLoad, 75u);
    EXPECT_EQ(status.dwTotalPageFile, 300000u * 1024);
    EXPECT_EQ(status.dwAvailPageFile, 200000u * 1024);
    EXPECT_EQ(status.dwTotalVirtual, 0x80000000u);
    // The 2 GiB address space is reduced by VmRSS, not by the much larger VmSize.
    EXPECT_EQ(status.dwAvailVirtual, 0x80000000u - 100000u * 1024);
}

// Without MemAvailable the estimate is MemFree + Buffers + Cached, 12100000 kB. SwapCached must
// not be taken for Cached.
TEST(MemoryStatusTest, LargeHostsClampAndOldKernelsEstimateAvailableMemory) {
    const char* meminfo = "MemTotal:       67108864 kB\n"
                          "MemFree:         8000000 kB\n"
                          "Buffers:          100000 kB\n"
                          "Cached:          4000000 kB\n"
                          "SwapCached:      9999999 kB\n";
    MEMORYSTATUS status;
    MemoryStatusFromProc(meminfo, "VmRSS: 5000000 kB\n", status);
    EXPECT_EQ(status.dwTotalPhys, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwAvailPhys, 0xFFFFFFFFu); // 12.1 GB clamped
    // The load comes from the unclamped figures: 55008864 / 67108864 is 81.97 percent, cut to 81.
    // The clamped ones are equal and would give 0.
    EXPECT_EQ(status.dwMemoryLoad, 81u);
    EXPECT_EQ(status.dwAvailVirtual, 0u); // more resident than a 32-bit process could hold
    EXPECT_EQ(status.dwTotalPageFile, 0u);

    MemoryStatusFromProc("", "", status);
    EXPECT_EQ(status.dwLength, 32u);
    EXPECT_EQ(status.dwTotalPhys, 0u);
    // With no total there is nothing to divide by, and the load stays 0.
    EXPECT_EQ(status.dwMemoryLoad, 0u);
}

TEST(MemoryStatusTest, TheHostReportsSomething) {
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}
