#include "platform/windows/modal_loop.h"

#include "platform/windows/message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The keys that a dialog turns into its buttons' commands.
bool TranslateDialogKey(HWND hwnd, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd))) {
        return false;
    }
    if (msg.wParam == VK_ESCAPE) {
        SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        SendMessage(hwnd, WM_COMMAND, IDOK, 0);
        return true;
    }
    return false;
}

// The modal loops running on this thread, outermost first, and the depth from which they are to end: every
// loop at that depth or deeper ends, until none is left there.
struct RunningLoops {
    std::vector<HWND> windows;
    std::size_t endFrom = static_cast<std::size_t>(-1);
};

RunningLoops& Running() {
    thread_local RunningLoops loops;
    return loops;
}

// One loop's place among the running loops, from its start to its end, however it ends.
class CRunningLoop {
public:
    explicit CRunningLoop(HWND hwnd) : m_depth(Running().windows.size()) {
        Running().windows.push_back(hwnd);
    }
    ~CRunningLoop() {
        RunningLoops& loops = Running();
        loops.windows.resize(m_depth);
        if (loops.windows.size() <= loops.endFrom) {
            loops.endFrom = static_cast<std::size_t>(-1);
        }
    }
    CRunningLoop(const CRunningLoop&) = delete;
    CRunningLoop& operator=(const CRunningLoop&) = delete;

    bool Ended() const { return m_depth >= Running().endFrom; }

private:
    const std::size_t m_depth;
};

} // namespace

CDisabledOwner::CDisabledOwner(HWND owner) {
    const winimpl::WindowState* top = owner ? winimpl::TopLevelOf(winimpl::Find(owner)) : nullptr;
    if (top && IsWindowEnabled(top->hwnd)) {
        EnableWindow(top->hwnd, FALSE);
        m_disabled = top->hwnd;
    }
}

CDisabledOwner::~CDisabledOwner() {
    Release();
}

void CDisabledOwner::Release() {
    const HWND disabled = std::exchange(m_disabled, nullptr);
    if (disabled && IsWindow(disabled)) {
        EnableWindow(disabled, TRUE);
        SetForegroundWindow(disabled);
    }
}

ModalLoopEnd RunModalLoop(HWND hwnd, const bool& endRequested) {
    const CRunningLoop running(hwnd);
    for (;;) {
        if (endRequested) {
            return ModalLoopEnd::Requested;
        }
        if (running.Ended()) {
            return ModalLoopEnd::Ended;
        }
        if (!IsWindow(hwnd)) {
            return ModalLoopEnd::WindowGone;
        }
        // Peek and wait apart, so that a window destroyed while the loop waits (by a step of a front end, or
        // a sent message) ends the loop without another message having to come.
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return ModalLoopEnd::Quit;
        }
        if (!TranslateDialogKey(hwnd, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void EndModalLoopsInside(HWND hwnd) {
    RunningLoops& loops = Running();
    for (std::size_t i = loops.windows.size(); i-- > 0;) {
        if (loops.windows[i] == hwnd) {
            // With none inside it control is back in that loop already.
            if (i + 1 < loops.windows.size()) {
                loops.endFrom = std::min(loops.endFrom, i + 1);
            }
            return;
        }
    }
}
