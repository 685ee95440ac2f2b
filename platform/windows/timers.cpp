/*
 * Keeps timers as entries of one table and works out on request which is due; no clock runs here
 * and no timer procedure is called. SetTimer stores the tick at which an entry falls due,
 * FindDueTimer turns the most overdue one into a WM_TIMER, and ProcedureOf checks such a message
 * against the table again. The table has no lock, so all calls belong on one thread.
 */
#include "platform/windows/timers.h"

#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/windows/front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_state.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr UINT kMinimumPeriod = 10;
// Fresh thread timer ids start far above the small ids that callers ask for.
constexpr UINT_PTR kFirstFreshId = 0x7F000001;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    DWORD due;
};

struct TimerTable {
    std::vector<Timer> timers;
    UINT_PTR nextFreshId = kFirstFreshId;
    TimerFaultInjector injector;
};

// Never deleted, so the table can still be used while static objects are destroyed at exit.
TimerTable& Table() {
    static TimerTable& table = *new TimerTable;
    return table;
}

auto FindTimer(std::vector<Timer>& timers, HWND hwnd, UINT_PTR id) {
    return std::find_if(timers.begin(), timers.end(),
                        [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

bool Admits(HWND filter, HWND hwnd) {
    return !filter || filter == hwnd || winimpl::IsDescendant(filter, hwnd);
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    auto& table = Table();
    if (hwnd && !winimpl::IsLive(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Asked before the table changes: a refused restart leaves the existing timer running with its
    // old period.
    if (table.injector && table.injector(hwnd, id)) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    // An elapse of 0 set at tick 1000 gives a period of 10 and falls due at 1010.
    const UINT period = std::max(elapseMs, kMinimumPeriod);
    const DWORD due = GetTickCount() + period;
    auto it = FindTimer(table.timers, hwnd, id);
    if (it != table.timers.end()) {
        *it = Timer{hwnd, id, period, timerProc, due};
        return id ? id : 1;
    }
    if (!hwnd) {
        // The id asked for is dropped: the first request for id 1 without a window gets
        // 0x7F000001, the next one 0x7F000002.
        id = table.nextFreshId++;
    }
    table.timers.push_back(Timer{hwnd, id, period, timerProc, due});
    // A window timer's result only has to be nonzero; id 0 is a valid window timer.
    return id ? id : 1;
}

// Takes the id as it was set, not SetTimer's answer: window timer 0 is answered as 1 but stays
// stored under 0.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = Table().timers;
    auto it = FindTimer(timers, hwnd, id);
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

TimerFaultInjector SetTimerFaultInjector(TimerFaultInjector injector) {
    return std::exchange(Table().injector, std::move(injector));
}

namespace timerimpl {

bool FindDueTimer(HWND filter, DWORD now, bool take, MSG* msg) {
    auto& timers = Table().timers;
    Timer* earliest = nullptr;
    for (auto& timer : timers) {
        if (!TickReached(now, timer.due) || !Admits(filter, timer.hwnd)) {
            continue;
        }
        // The one due longest ago goes first; among equals, the one set first.
        if (!earliest || static_cast<std::int32_t>(timer.due - earliest->due) < 0) {
            earliest = &timer;
        }
    }
    if (!earliest) {
        return false;
    }
    msg->hwnd = earliest->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = earliest->id;
    msg->lParam = reinterpret_cast<LPARAM>(earliest->proc);
    msg->time = now;
    if (take) {
        // Counted from now, not from the missed tick, so no backlog builds up: a period of 100 due
        // at 1000 and taken at 1350 falls due next at 1450.
        earliest->due = now + earliest->period;
    }
    return true;
}

std::optional<DWORD> NextDue() {
    std::optional<DWORD> next;
    for (const auto& timer : Table().timers) {
        // The signed difference keeps the order when ticks wrap: 0xFFFFFFF0 against 0x10 gives
        // -32, hence earlier. This holds while the two are less than 2^31 ms apart.
        if (!next || static_cast<std::int32_t>(timer.due - *next) < 0) {
            next = timer.due;
        }
    }
    return next;
}

TIMERPROC ProcedureOf(HWND hwnd, UINT_PTR id, LPARAM lParam) {
    auto& timers = Table().timers;
    auto it = FindTimer(timers, hwnd, id);
    // A WM_TIMER may outlive its timer or name a replaced procedure; only an address that the
    // table still holds is answered.
    if (it == timers.end() || reinterpret_cast<LPARAM>(it->proc) != lParam) {
        return nullptr;
    }
    return it->proc;
}

// A null window would remove the thread timers, which are stored under null.
void KillWindowTimers(HWND hwnd) {
    std::erase_if(Table().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() {
    auto& table = Table();
    table.timers.clear();
    // nextFreshId runs on, so new timers do not start again at the first fresh id.
    table.injector = nullptr;
}

} // namespace timerimpl
