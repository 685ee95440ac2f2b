// Timers of the user-interface thread.
//
// A window timer is keyed by its window and id: setting an id the window already has restarts that timer
// with the new period and procedure; the window's timers die with it. A thread timer (no window) gets a
// fresh id, unless the id asked for is one of a thread timer that exists, which is then restarted; so two
// callers that both ask for id 1 get two timers. A timer that falls due makes one WM_TIMER (with the timer
// procedure, when one was given, in lParam) when the queue holds nothing else, however many periods have
// passed; the next period starts when that message is taken.
#pragma once

#include "platform/windows/window_messages.h"

#include <functional>
#include <optional>

// Answers the timer's id (nonzero), or 0 with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist
// and ERROR_NO_SYSTEM_RESOURCES when the timer cannot be made. Periods below 10 ms count as 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Tests make SetTimer fail: while the injector answers true for (window, id), SetTimer fails as when the
// system has no timer left. Answers the previous injector; an empty one ends the failures.
using TimerFaultInjector = std::function<bool(HWND hwnd, UINT_PTR id)>;
TimerFaultInjector SetTimerFaultInjector(TimerFaultInjector injector);

namespace timerimpl {

// The WM_TIMER of the first due timer that the window filter admits (null: every timer). With `take`, the
// timer's next period starts at `now`.
bool FindDueTimer(HWND filter, DWORD now, bool take, MSG* msg);
std::optional<DWORD> NextDue();
// The procedure of an existing timer that a WM_TIMER names, or null when no such timer has it.
TIMERPROC ProcedureOf(HWND hwnd, UINT_PTR id, LPARAM lParam);
void KillWindowTimers(HWND hwnd);
void ResetTimers();

} // namespace timerimpl
