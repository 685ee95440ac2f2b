/*
 * Feeds the user-interface thread its messages and lets other threads hand it work. Posts and
 * input go into one locked queue, while calls sent from other threads wait in a second list until
 * the user-interface thread next looks for a message. Paint and timer messages are not stored
 * here: they are looked up in the window and timer state once nothing posted matches. A post
 * raises a counter before the front end is woken, and a waiting loop reads that counter before it
 * looks, so a post in between can cut the wait short.
 */
#include "platform/windows/message_queue.h"

#include "platform/base/clock.h"
#include "platform/base/exceptions.h"
#include "platform/base/last_error.h"
#include "platform/base/threads.h"
#include "platform/windows/front_end.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// A call of a window procedure that another thread asked for.
struct SentCall {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Stays 0 when the window is gone by the time the call is served, or when the queue is reset
    // first.
    LRESULT result = 0;
    bool done = false;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    // Shared by all waiting senders, so each checks its own call's done flag after a wake.
    std::condition_variable replied;
    std::deque<MSG> messages;
    // Points into the senders' stacks; the pointers hold because each sender blocks until its call
    // is done.
    std::deque<SentCall*> sent;
    bool quit = false;
    int quitCode = 0;
    // Only grows, even when messages are taken, merged or reset, so a wait can compare it with an
    // earlier value.
    std::uint64_t postCount = 0;
    bool hasUiThread = false;
    std::thread::id uiThread;
    DWORD uiThreadId = 0;
};

Queue& TheQueue() {
    // Never destroyed, so threads still running while the process exits can go on using the mutex
    // and the condition variables.
    static Queue& queue = *new Queue;
    return queue;
}

bool AdmitsWindow(HWND filter, HWND hwnd) {
    return !filter || filter == hwnd || winimpl::IsDescendant(filter, hwnd);
}

bool AdmitsMessage(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// Called with the queue's lock held.
void NotePostLocked(Queue& queue) {
    ++queue.postCount;
    queue.posted.notify_all();
}

void Enqueue(const MSG& msg, bool coalesceMove) {
    auto& queue = TheQueue();
    {
        std::lock_guard lock(queue.mutex);
        MSG* last = queue.messages.empty() ? nullptr : &queue.messages.back();
        // Only the last message may be overwritten: move, move becomes one, but move, release,
        // move stays three, so the order around a press or release is kept.
        if (coalesceMove && last && last->message == WM_MOUSEMOVE && last->hwnd == msg.hwnd &&
            last->wParam == msg.wParam) {
            *last = msg;
        } else {
            queue.messages.push_back(msg);
        }
        NotePostLocked(queue);
    }
    // Outside the lock, which is not recursive: a front end that asked for PostCount from its wake
    // would deadlock.
    WakeFrontEnd();
}

void ServeSentCalls() {
    auto& queue = TheQueue();
    for (;;) {
        SentCall* call = nullptr;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) {
                return;
            }
            call = queue.sent.front();
            // Taken off the list before the call, so a nested message loop inside the window
            // procedure does not serve it twice.
            queue.sent.pop_front();
        }
        LRESULT result = 0;
        if (winimpl::WindowState* state = winimpl::Find(call->hwnd)) {
            result = winimpl::CallWindowProcedure(*state, call->message, call->wParam, call->lParam);
        }
        // The lock is held to the end of this turn: the sender cannot return, ending the life of
        // `call`, before both fields are written.
        std::lock_guard lock(queue.mutex);
        call->result = result;
        call->done = true;
        queue.replied.notify_all();
    }
}

// One look for a message in priority order; nothing waits here.
bool LookForMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, bool take) {
    // Served whatever the filters are, and even when the caller only peeks.
    ServeSentCalls();
    auto& queue = TheQueue();
    const DWORD now = GetTickCount();
    {
        std::lock_guard lock(queue.mutex);
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (AdmitsWindow(hwnd, it->hwnd) && AdmitsMessage(it->message, filterMin, filterMax)) {
                *msg = *it;
                if (take) {
                    queue.messages.erase(it);
                }
                return true;
            }
        }
        // Reached when no posted message passes the filters, so a filtered look can find WM_QUIT
        // while other messages still wait.
        if (queue.quit) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, now, {0, 0}};
            if (take) {
                // WM_QUIT is taken once: an outer loop sees it only if the inner one posts it
                // again, as RunModalLoop does.
                queue.quit = false;
            }
            return true;
        }
    }
    if (AdmitsMessage(WM_PAINT, filterMin, filterMax) && winimpl::FindPaintMessage(hwnd, msg)) {
        msg->time = now;
        return true;
    }
    return AdmitsMessage(WM_TIMER, filterMin, filterMax) && timerimpl::FindDueTimer(hwnd, now, take, msg);
}

void ReportStrayException(const char* what) {
    std::fprintf(stderr, "maplark: a timer procedure raised an exception: %s\n", what);
}

// Top-level windows first, topmost first, then the others in the order they were made; a window that an
// earlier handler destroyed is skipped.
void BroadcastDeviceChange(WPARAM event) {
    const std::vector<HWND>& topLevel = winimpl::TopLevelOrder();
    // A copy of the order, because handlers may make, destroy or raise windows while the loop
    // runs.
    std::vector<HWND> order(topLevel.rbegin(), topLevel.rend());
    for (HWND hwnd : winimpl::AllWindows()) {
        if (std::find(order.begin(), order.end(), hwnd) == order.end()) {
            order.push_back(hwnd);
        }
    }
    for (HWND hwnd : order) {
        if (winimpl::IsLive(hwnd)) {
            SendMessage(hwnd, WM_DEVICECHANGE, event, 0);
        }
    }
}

} // namespace

bool OnUiThread() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    if (!queue.hasUiThread) {
        queue.hasUiThread = true;
        queue.uiThread = std::this_thread::get_id();
        queue.uiThreadId = GetCurrentThreadId();
    }
    return queue.uiThread == std::this_thread::get_id();
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !winimpl::IsLive(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Enqueue(MSG{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}}, false);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        auto& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        if (!queue.hasUiThread || queue.uiThreadId != threadId) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
    }
    Enqueue(MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}}, false);
    return TRUE;
}

void PostInput(const MSG& msg) {
    Enqueue(msg, msg.message == WM_MOUSEMOVE);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!winimpl::IsLive(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (OnUiThread()) {
        winimpl::WindowState* state = winimpl::Find(hwnd);
        return state ? winimpl::CallWindowProcedure(*state, message, wParam, lParam) : 0;
    }
    auto& queue = TheQueue();
    SentCall call{hwnd, message, wParam, lParam};
    {
        std::lock_guard lock(queue.mutex);
        queue.sent.push_back(&call);
        NotePostLocked(queue);
    }
    WakeFrontEnd();
    std::unique_lock lock(queue.mutex);
    queue.replied.wait(lock, [&] { return call.done; });
    return call.result;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    OnUiThread();
    for (;;) {
        // With a mark of 7, a post made after the look raises the count to 8, and Idle can see
        // that it must not sleep.
        const std::uint64_t mark = PostCount();
        if (LookForMessage(msg, hwnd, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        CurrentFrontEnd().Idle(IdleRequest{timerimpl::NextDue(), mark});
    }
}

BOOL WaitMessage() {
    OnUiThread();
    const std::uint64_t mark = PostCount();
    MSG msg;
    if (!LookForMessage(&msg, nullptr, 0, 0, false)) {
        CurrentFrontEnd().Idle(IdleRequest{timerimpl::NextDue(), mark});
    }
    return TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    OnUiThread();
    return LookForMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    const auto key = static_cast<UINT>(msg->wParam);
    const bool letter = key >= 'A' && key <= 'Z';
    const bool character = letter || (key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN ||
                           key == VK_ESCAPE || key == VK_BACK;
    if (!character) {
        return FALSE;
    }
    // Without a shift state, letters are the small ones.
    const WPARAM ch = letter ? key - 'A' + 'a' : key;
    // Goes to the end of the queue, behind messages already waiting. The key 'M' (77) arrives as
    // 77 - 65 + 97 = 109, 'm'.
    return PostMessage(msg->hwnd, WM_CHAR, ch, msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only the procedure that the named timer was set with is called, never an address from lParam.
        TIMERPROC proc = timerimpl::ProcedureOf(msg->hwnd, msg->wParam, msg->lParam);
        if (proc) {
            try {
                proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            } catch (CException& e) {
                ReportStrayException(e.What());
                e.Delete();
            }
        }
        return 0;
    }
    if (!msg->hwnd && msg->message == WM_CLOSE_MAIN_FRAME) {
        if (const HWND frame = GetMainFrameWindow()) {
            // Posted, not sent, so the frame closes in a later turn of the loop, after what is
            // already queued.
            PostMessage(frame, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    if (!msg->hwnd && msg->message == WM_RAISE_MAIN_FRAME) {
        if (const HWND frame = GetMainFrameWindow()) {
            SetForegroundWindow(frame);
        }
        return 0;
    }
    if (!msg->hwnd && msg->message == WM_BROADCAST_DEVICE_CHANGE) {
        BroadcastDeviceChange(msg->wParam);
        return 0;
    }
    winimpl::WindowState* state = winimpl::Find(msg->hwnd);
    return state ? winimpl::CallWindowProcedure(*state, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode) {
    auto& queue = TheQueue();
    {
        std::lock_guard lock(queue.mutex);
        // A flag, not a queued message: posts that pass the filter still come first, even later
        // ones, and a second call just replaces the exit code.
        queue.quit = true;
        queue.quitCode = exitCode;
        NotePostLocked(queue);
    }
    WakeFrontEnd();
}

std::uint64_t PostCount() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.postCount;
}

void WaitForPost(std::uint64_t mark, int timeoutMs) {
    auto& queue = TheQueue();
    std::unique_lock lock(queue.mutex);
    // Tests for a difference, so a post made before this wait began ends it at once, and a
    // spurious wake does not.
    auto changed = [&] { return queue.postCount != mark; };
    if (timeoutMs < 0) {
        queue.posted.wait(lock, changed);
    } else {
        queue.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), changed);
    }
}

void PurgeWindowMessages(HWND hwnd) {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // Calls sent to the window stay listed; ServeSentCalls answers them with 0 once the window
    // cannot be found.
    std::erase_if(queue.messages, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void ResetMessageQueue() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.messages.clear();
    for (SentCall* call : queue.sent) {
        // Frees the blocked senders, which get the result 0; dropping their calls unmarked would
        // leave them waiting for good.
        call->done = true;
    }
    queue.sent.clear();
    queue.replied.notify_all();
    queue.quit = false;
    queue.quitCode = 0;
    queue.hasUiThread = false;
    NotePostLocked(queue);
}
