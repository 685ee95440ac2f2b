// Worker threads of the framework: AfxBeginThread and the thread object it answers.
//
// A thread object's handle (m_hThread) is signalled when the thread has ended. With m_bAutoDelete (the
// default) the object deletes itself, and closes its handle, when its thread procedure returns; a caller
// that wants to touch the object after the start creates the thread suspended, sets up the object and then
// resumes it. Priorities are recorded, not applied: the host's scheduler decides.
#pragma once

#include "platform/base/wintypes.h"

#include <memory>

// The device's priority levels: 0 is the highest, 7 the lowest.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread;
struct WinThreadState;

// Starts proc(param) on a new thread; null (with the last error set) when no thread can be made. The stack
// size is left to the host.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

class CWinThread {
public:
    // A thread object without a thread of its own, for the application object of the main thread.
    CWinThread() = default;
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Lowers the suspend count by one and starts the thread when it reaches 0; answers the count it had,
    // or 0xFFFFFFFF for an object without a thread.
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;

    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    std::shared_ptr<WinThreadState> m_state;
};

// The thread object of the calling thread: the one AfxBeginThread made, or the one named with
// SetCurrentThreadObject; null otherwise.
CWinThread* AfxGetThread();
void SetCurrentThreadObject(CWinThread* thread);

// A number that names the calling thread for the life of the process, never 0.
DWORD GetCurrentThreadId();

// The same operations on a thread handle; ERROR_INVALID_HANDLE for a handle that is not a thread's.
DWORD ResumeThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
