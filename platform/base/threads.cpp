#include "platform/base/threads.h"

#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"
#include "platform/base/thread_reach.h"
#include "platform/base/wait_until.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

// What a thread, its object and its handle share. It outlives the thread object: the running thread, the
// handle table and every waiter hold it.
struct WinThreadState : public CKernelObject {
    DWORD Wait(DWORD timeoutMs) override {
        std::unique_lock lock(mutex);
        return WaitUntil(changed, lock, timeoutMs, [this] { return finished; }) ? WAIT_OBJECT_0
                                                                                : WAIT_TIMEOUT;
    }

    DWORD Resume() {
        std::lock_guard lock(mutex);
        const DWORD previous = suspendCount;
        if (previous > 0 && --suspendCount == 0) {
            changed.notify_all();
        }
        return previous;
    }

    // Priorities are only recorded; the host's scheduler treats every thread alike.
    BOOL SetPriority(int value) {
        if (value < THREAD_PRIORITY_TIME_CRITICAL || value > THREAD_PRIORITY_IDLE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::lock_guard lock(mutex);
        priority = value;
        return TRUE;
    }

    int GetPriority() {
        std::lock_guard lock(mutex);
        return priority;
    }

    std::mutex mutex;
    std::condition_variable changed;
    DWORD suspendCount = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    bool started = false;
    bool cancelled = false;     // the object was deleted before the thread was ever resumed
    bool objectDeleted = false; // the thread must not touch the object any more
    bool finished = false;
};

namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
thread_local CWinThread* t_currentThread = nullptr;

void RunThread(std::shared_ptr<WinThreadState> state, CWinThread* thread, AFX_THREADPROC proc, LPVOID param,
               DWORD threadId) {
    t_threadId = threadId;
    {
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->suspendCount == 0 || state->cancelled; });
        if (state->cancelled) {
            state->finished = true;
            state->changed.notify_all();
            return;
        }
        state->started = true;
    }
    t_currentThread = thread;
    proc(param);
    t_currentThread = nullptr;

    bool deleteObject = false;
    {
        std::lock_guard lock(state->mutex);
        deleteObject = !state->objectDeleted && thread->m_bAutoDelete;
    }
    if (deleteObject) {
        delete thread;
    }
    // Signalled last, so that a waiter may delete the object as soon as its wait ends.
    std::lock_guard lock(state->mutex);
    state->finished = true;
    state->changed.notify_all();
}

std::shared_ptr<WinThreadState> ThreadState(HANDLE handle) {
    return CheckedHandleAs<WinThreadState>(handle);
}

} // namespace

CWinThread::~CWinThread() {
    if (m_state) {
        std::lock_guard lock(m_state->mutex);
        m_state->objectDeleted = true;
        if (!m_state->started) {
            // A thread that was never resumed ends without running its procedure.
            m_state->cancelled = true;
            m_state->changed.notify_all();
        }
    }
    if (m_hThread) {
        CloseHandle(m_hThread);
    }
}

DWORD CWinThread::ResumeThread() {
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFF;
    }
    return m_state->Resume();
}

BOOL CWinThread::SetThreadPriority(int priority) {
    if (!m_state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return m_state->SetPriority(priority);
}

int CWinThread::GetThreadPriority() const {
    return m_state ? m_state->GetPriority() : THREAD_PRIORITY_NORMAL;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT /*stackSize*/, DWORD flags,
                           LPSECURITY_ATTRIBUTES /*security*/) {
    NoteThreadReached();
    // Until the thread runs, the object is deleted on every way out; an allocation failure goes on to the
    // caller as CMemoryException.
    auto thread = std::make_unique<CWinThread>();
    auto state = std::make_shared<WinThreadState>();
    state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    state->SetPriority(priority);
    thread->m_state = state;
    thread->m_nThreadID = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    thread->m_hThread = RegisterHandle(state);
    try {
        std::thread(RunThread, state, thread.get(), proc, param, thread->m_nThreadID).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return thread.release();
}

CWinThread* AfxGetThread() {
    return t_currentThread;
}

void SetCurrentThreadObject(CWinThread* thread) {
    t_currentThread = thread;
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) {
        t_threadId = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    }
    return t_threadId;
}

DWORD ResumeThread(HANDLE handle) {
    auto state = ThreadState(handle);
    return state ? state->Resume() : 0xFFFFFFFF;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    auto state = ThreadState(handle);
    return state ? state->SetPriority(priority) : FALSE;
}

int GetThreadPriority(HANDLE handle) {
    auto state = ThreadState(handle);
    return state ? state->GetPriority() : THREAD_PRIORITY_ERROR_RETURN;
}
