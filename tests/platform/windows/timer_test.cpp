#include "platform/base/last_error.h"
#include "platform/windows/timers.h"
#include "tests/platform/windows/window_test_support.h"

namespace {

using TimerTest = WindowLayerTest;

TEST_F(TimerTest, WindowTimersFireAtTheirPeriodsRestartOnTheSameIdAndDieWithTheWindow) {
    auto* wnd = new CProbeWnd;
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    wnd->react = [&](UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            fired.emplace_back(id, fe.Now() - 1000);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(wnd->CreateTop(CRect(0, 0, 10, 10)));
    EXPECT_EQ(wnd->SetTimer(1, 300), 1u);
    EXPECT_EQ(wnd->SetTimer(2, 500), 2u);
    fe.Wait(400);
    // Setting id 1 again restarts it from now (t = 400) with the new period.
    fe.Then([&] { wnd->SetTimer(1, 250); });
    fe.Wait(600);
    fe.Then([&] { delete wnd; });
    fe.Wait(2000);
    fe.RunUntilIdle();
    EXPECT_EQ(fired,
              (std::vector<std::pair<UINT_PTR, DWORD>>{{1, 300}, {2, 500}, {1, 650}, {1, 900}, {2, 1000}}));
    EXPECT_EQ(timerimpl::NextDue(), std::nullopt);
}

TEST_F(TimerTest, KilledTimersStopAndUnknownOnesCannotBeKilled) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    wnd.SetTimer(5, 100);
    fe.Wait(250);
    fe.Then([&] { EXPECT_TRUE(wnd.KillTimer(5)); });
    fe.Wait(500);
    fe.RunUntilIdle();
    EXPECT_EQ(wnd.Count(WM_TIMER), 2);
    EXPECT_FALSE(wnd.KillTimer(5));
    EXPECT_FALSE(KillTimer(nullptr, 5));
}

int g_procCalls[2];
void FirstProc(HWND hwnd, UINT message, UINT_PTR, DWORD) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, WM_TIMER);
    ++g_procCalls[0];
}
void SecondProc(HWND, UINT, UINT_PTR, DWORD) {
    ++g_procCalls[1];
}

TEST_F(TimerTest, ThreadTimersGetFreshIdsSoTwoCallersAskingForOneDoNotCollide) {
    g_procCalls[0] = g_procCalls[1] = 0;
    const UINT_PTR gps = SetTimer(nullptr, 1, 500, FirstProc);
    const UINT_PTR progress = SetTimer(nullptr, 1, 1000, SecondProc);
    EXPECT_NE(gps, 0u);
    EXPECT_NE(progress, 0u);
    EXPECT_NE(gps, progress);
    EXPECT_NE(gps, 1u);
    fe.Wait(2000);
    fe.RunUntilIdle();
    EXPECT_EQ(g_procCalls[0], 4);
    EXPECT_EQ(g_procCalls[1], 2);
    // The id handed out names that timer: setting it again restarts it, killing it stops only it.
    EXPECT_EQ(SetTimer(nullptr, gps, 100, FirstProc), gps);
    EXPECT_TRUE(KillTimer(nullptr, progress));
    fe.Wait(1000);
    fe.RunUntilIdle();
    EXPECT_EQ(g_procCalls[0], 14);
    EXPECT_EQ(g_procCalls[1], 2);
    EXPECT_TRUE(KillTimer(nullptr, gps));
}

TEST_F(TimerTest, ATimerThatFellDueManyTimesMakesOneMessage) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    wnd.SetTimer(1, 100);
    wnd.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            fe.AdvanceClock(1000); // a handler that takes a second
        }
        return std::nullopt;
    };
    wnd.PostMessage(WM_USER);
    Drain();
    EXPECT_EQ(wnd.Count(WM_TIMER), 1);
    // The next period starts when the message was taken.
    fe.Wait(99);
    fe.RunUntilIdle();
    EXPECT_EQ(wnd.Count(WM_TIMER), 1);
    fe.Wait(1);
    fe.RunUntilIdle();
    EXPECT_EQ(wnd.Count(WM_TIMER), 2);
}

// A tick whose handler takes five seconds of a one-second wait: the wait ends where the handler left the
// clock, never back at the wait's own end, and the timer goes on ticking at its period from there.
TEST_F(TimerTest, ATickThatOutlastsTheWaitLeavesTheClockOnAndTheTimerTicking) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    std::vector<DWORD> ticks;
    wnd.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            ticks.push_back(fe.Now() - 1000);
            if (ticks.size() == 1) {
                fe.AdvanceClock(5000);
            }
        }
        return std::nullopt;
    };
    wnd.SetTimer(1, 200);
    fe.Wait(1000);
    fe.RunUntilIdle();
    // The tick due at 400 came at once, at 5200, as one message.
    EXPECT_EQ(fe.Now() - 1000, 5200u);
    EXPECT_EQ(ticks, (std::vector<DWORD>{200, 5200}));
    fe.Wait(1000);
    fe.RunUntilIdle();
    EXPECT_EQ(fe.Now() - 1000, 6200u);
    EXPECT_EQ(ticks, (std::vector<DWORD>{200, 5200, 5400, 5600, 5800, 6000, 6200}));
}

TEST_F(TimerTest, SetTimerFailsForAGoneWindowAndWhenTestsSaySo) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    const HWND hwnd = wnd.m_hWnd;
    SetTimerFaultInjector([](HWND, UINT_PTR id) { return id == 14; });
    EXPECT_EQ(wnd.SetTimer(14, 1000), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(wnd.SetTimer(13, 1000), 13u);
    SetTimerFaultInjector(nullptr);
    EXPECT_EQ(wnd.SetTimer(14, 1000), 14u);
    wnd.DestroyWindow();
    EXPECT_EQ(SetTimer(hwnd, 3, 100, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace
