// The tick counter and Sleep.
//
// GetTickCount counts milliseconds in 32 bits and wraps after about 49.7 days, so callers measure time as
// the unsigned difference of two counts. Both calls can be moved onto a virtual clock: the headless front end
// and the tests run the program's timers and time-outs without waiting.
#pragma once

#include "platform/base/wintypes.h"

#include <atomic>
#include <cstdint>
#include <functional>

DWORD GetTickCount();
// Waits the given milliseconds; 0 only gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// Replace where GetTickCount and Sleep take their time from; an empty function restores the host's monotonic
// clock. The functions may be called from any thread at once.
void SetTickSource(std::function<DWORD()> source);
void SetSleepHook(std::function<void(DWORD milliseconds)> hook);

// Wrap-safe: has the tick count `now` reached `due`? A `due` up to 2^31 - 1 ms before `now` has been reached,
// one up to 2^31 ms after it has not.
constexpr bool TickReached(DWORD now, DWORD due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

// A clock that moves only when told to, and only forward. While it exists, GetTickCount reads it and Sleep
// advances it by the time asked for (and yields, so that the threads that a sleeper waits for get to run).
// Any thread may move it; moves from several threads at once all take effect.
class CVirtualClock {
public:
    explicit CVirtualClock(DWORD start = 0);
    ~CVirtualClock();
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    DWORD Now() const { return m_ticks.load(std::memory_order_acquire); }
    void Advance(DWORD milliseconds) { m_ticks.fetch_add(milliseconds, std::memory_order_acq_rel); }
    // Moves the clock on to `ticks` unless it has reached that time already (TickReached): a time that has
    // passed leaves it where it is. Answers the clock's time after the move.
    DWORD AdvanceTo(DWORD ticks);

private:
    std::atomic<DWORD> m_ticks;
};
