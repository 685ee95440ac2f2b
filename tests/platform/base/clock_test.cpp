#include "platform/base/clock.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Elapsed time is the unsigned difference of two counts, right across the wrap of the 32-bit counter.
TEST(ClockTest, ElapsedTimeSurvivesTheWrap) {
    CVirtualClock clock(0xFFFFFF00);
    const DWORD start = GetTickCount();
    EXPECT_EQ(start, 0xFFFFFF00u);
    clock.Advance(0x180);
    const DWORD now = GetTickCount();
    EXPECT_EQ(now, 0x80u);
    EXPECT_LT(now, start);
    EXPECT_EQ(now - start, 0x180u);
    // The busy guard of the map drawing, for example, asks whether 5000 ms have passed since a start.
    EXPECT_FALSE(GetTickCount() - start >= 5000);
    clock.Advance(5000);
    EXPECT_TRUE(GetTickCount() - start >= 5000);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenToldOrSlept) {
    {
        CVirtualClock clock(1000);
        EXPECT_EQ(GetTickCount(), 1000u);
        EXPECT_EQ(GetTickCount(), 1000u);
        Sleep(1500); // returns at once, the clock moved instead
        EXPECT_EQ(GetTickCount(), 2500u);
        clock.Set(7);
        EXPECT_EQ(GetTickCount(), 7u);

        // A sleeper on another thread moves the same clock.
        std::thread sleeper([] { Sleep(50); });
        sleeper.join();
        EXPECT_EQ(GetTickCount(), 57u);
    }
    // Back on the host's clock, which moves forward.
    const DWORD before = GetTickCount();
    Sleep(20);
    EXPECT_GE(GetTickCount() - before, 20u);
}

TEST(ClockTest, ReplaceableSourceAndSleepHook) {
    DWORD ticks = 42;
    std::vector<DWORD> slept;
    SetTickSource([&] { return ticks; });
    SetSleepHook([&](DWORD milliseconds) { slept.push_back(milliseconds); });
    EXPECT_EQ(GetTickCount(), 42u);
    ticks = 43;
    EXPECT_EQ(GetTickCount(), 43u);
    Sleep(50);
    Sleep(0);
    EXPECT_EQ(slept, (std::vector<DWORD>{50, 0}));
    SetTickSource(nullptr);
    SetSleepHook(nullptr);
    Sleep(0);
    EXPECT_EQ(slept.size(), 2u);
}
