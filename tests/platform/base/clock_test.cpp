#include "platform/base/clock.h"

#include <atomic>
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

        // A sleeper on another thread moves the same clock.
        std::thread sleeper([] { Sleep(50); });
        sleeper.join();
        EXPECT_EQ(GetTickCount(), 2550u);
    }
    // Back on the host's clock, which moves forward.
    const DWORD before = GetTickCount();
    Sleep(20);
    EXPECT_GE(GetTickCount() - before, 20u);
}

// AdvanceTo moves the clock on to a later time and leaves it where it is for one that has passed, across the
// wrap of the counter as well.
TEST(ClockTest, AdvanceToOnlyMovesForward) {
    const struct {
        const char* legend;
        DWORD start;
        DWORD target;
        DWORD after;
    } cases[] = {
        {"a later time", 1000, 4000, 4000},
        {"the same time", 1000, 1000, 1000},
        {"an earlier time", 4000, 1000, 4000},
        {"a later time past the wrap", 0xFFFFFF00, 0x80, 0x80},
        {"an earlier time before the wrap", 0x80, 0xFFFFFF00, 0x80},
        {"half the counter back", 0x80000000, 1, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CVirtualClock clock(c.start);
        EXPECT_EQ(clock.AdvanceTo(c.target), c.after);
        EXPECT_EQ(GetTickCount(), c.after);
    }
}

// Threads that move the clock at once, by steps and to times that they race the steps to, never turn it
// back and lose no step: every step counts however the moves interleave.
TEST(ClockTest, RacingMovesNeverTurnTheClockBack) {
    constexpr DWORD kStart = 0xFFFF0000; // the counter wraps during the race
    constexpr DWORD kSteps = 0x20000;
    CVirtualClock clock(kStart);
    std::atomic<int> running{2};
    std::atomic<bool> wentBack{false};
    std::thread stepper([&] {
        for (DWORD i = 0; i < kSteps; ++i) {
            clock.Advance(1);
        }
        --running;
    });
    std::thread mover([&] {
        // Just ahead of the steps, just behind them or at them.
        for (DWORD i = 0; i < kSteps; ++i) {
            clock.AdvanceTo(clock.Now() + (i % 3) - 1);
        }
        --running;
    });
    DWORD last = clock.Now();
    while (running.load() > 0) {
        const DWORD now = clock.Now();
        if (!TickReached(now, last)) {
            wentBack = true;
        }
        last = now;
    }
    stepper.join();
    mover.join();
    EXPECT_FALSE(wentBack.load());
    EXPECT_TRUE(TickReached(clock.Now(), kStart + kSteps));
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
