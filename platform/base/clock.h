// The tick counter and Sleep.
//
// GetTickCount counts milliseconds in 32 bits and wraps after about 49.7 days, so callers measure time as
// the unsigned difference of two counts. Both calls can be moved onto a virtual clock: the headless front end
// and the tests run the program's timers and time-outs without waiting.
#pragma once

#include "platform/base/wintypes.h"

#include <atomic>
#include <functional>

DWORD GetTickCount();
// Waits the given milliseconds; 0 only gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// Replace where GetTickCount and Sleep take their time from; an empty function restores the host's monotonic
// clock. The functions may be called from any thread at once.
void SetTickSource(std::function<DWORD()> source);
void SetSleepHook(std::function<void(DWORD milliseconds)> hook);

// A clock that moves only when told to. While it exists, GetTickCount reads it and Sleep advances it by
// the time asked for (and yields, so that the threads that a sleeper waits for get to run).
class CVirtualClock {
public:
    explicit CVirtualClock(DWORD start = 0);
    ~CVirtualClock();
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    DWORD Now() const { return m_ticks.load(std::memory_order_acquire); }
    void Advance(DWORD milliseconds) { m_ticks.fetch_add(milliseconds, std::memory_order_acq_rel); }
    void Set(DWORD ticks) { m_ticks.store(ticks, std::memory_order_release); }

private:
    std::atomic<DWORD> m_ticks;
};
