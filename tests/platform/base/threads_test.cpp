/*
 * Follows worker threads through their life: started suspended, resumed, waited for, and deleted
 * by the test or by themselves. RecordingWorker writes what it sees into a WorkerRecord on the
 * test's stack, so a test that resumes a thread must wait for its end before the record goes.
 * Starting suspended gives the test time to change m_bAutoDelete, or to get hold of the kernel
 * object, before the thread can end and take its CWinThread with it.
 */
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// What a worker saw of itself.
struct WorkerRecord {
    // Atomic because two threads use it. Set last, it also makes the plain fields below visible to
    // a thread that reads it as true.
    std::atomic<bool> ran{false};
    CWinThread* self = nullptr;
    DWORD threadId = 0;
    HANDLE release = nullptr; // an event the worker waits for before it ends, when set
};

UINT RecordingWorker(LPVOID param) {
    auto* record = static_cast<WorkerRecord*>(param);
    record->self = AfxGetThread();
    record->threadId = GetCurrentThreadId();
    if (record->release) {
        WaitForSingleObject(record->release, INFINITE);
    }
    record->ran = true; // last: the test may end the record as soon as it sees this
    return 1;
}

} // namespace

TEST(ThreadsTest, SuspendedThreadRunsOnlyAfterResume) {
    WorkerRecord record;
    CWinThread* thread =
        AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // Must be set while the thread is still suspended. Otherwise the object would delete itself at
    // the end and the checks after the wait would read freed memory; now the test owns it and
    // deletes it.
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 50), WAIT_TIMEOUT);
    EXPECT_FALSE(record.ran);

    // The answer is the suspend count before the call: 1 here, and 0 further down where nothing is
    // left to resume.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(record.ran);
    EXPECT_EQ(record.self, thread);
    EXPECT_EQ(record.threadId, thread->m_nThreadID);
    EXPECT_NE(record.threadId, GetCurrentThreadId());
    EXPECT_EQ(thread->ResumeThread(), 0u);
    delete thread;
}

// The object deletes itself when the thread ends, closing its handle; the waiter wakes either way.
TEST(ThreadsTest, AutoDeleteObjectGoesWithItsThread) {
    WorkerRecord record;
    const HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    record.release = release;
    CWinThread* thread =
        AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->m_bAutoDelete);
    // The handle and its object are fetched now, because the CWinThread may vanish as soon as the
    // worker is let go.
    const HANDLE handle = thread->m_hThread;
    const auto object = LookupHandle(handle); // keeps the signalled state observable after the close
    // The worker still blocks on the release event, so the object cannot delete itself while this
    // call is using it.
    thread->ResumeThread();
    SetEvent(release);
    EXPECT_EQ(object->Wait(INFINITE), WAIT_OBJECT_0);
    // Checked straight after the wait, so the handle must be closed before the waiters are woken.
    EXPECT_EQ(LookupHandle(handle), nullptr) << "the deleted object closed its handle";
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
    EXPECT_TRUE(record.ran);
    CloseHandle(release);
}

TEST(ThreadsTest, ThreadNeverResumedEndsWhenItsObjectIsDeleted) {
    WorkerRecord record;
    CWinThread* thread =
        AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    const auto object = LookupHandle(thread->m_hThread);
    // The thread has to end without entering the worker, and the wait on the object proves that it
    // does end.
    delete thread;
    EXPECT_EQ(object->Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(record.ran);
}

TEST(ThreadsTest, PrioritiesAreRecorded) {
    WorkerRecord record;
    CWinThread* thread =
        AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(thread->GetThreadPriority(), 4);
    EXPECT_TRUE(SetThreadPriority(thread->m_hThread, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(thread->m_hThread), THREAD_PRIORITY_IDLE);
    // 8 lies outside the scale and is refused, and the priority set before stays in force.
    EXPECT_FALSE(thread->SetThreadPriority(8));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_IDLE);
    EXPECT_EQ(ResumeThread(thread->m_hThread), 1u);
    EXPECT_EQ(WaitForSingleObject(*thread, INFINITE), WAIT_OBJECT_0);
    delete thread;

    // A valid handle of the wrong kind: each call reports failure with its own error value.
    const HANDLE notAThread = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(GetThreadPriority(notAThread), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(ResumeThread(notAThread), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(notAThread);
}

TEST(ThreadsTest, CurrentThreadObjectCanBeNamed) {
    EXPECT_EQ(AfxGetThread(), nullptr);
    CWinThread application;
    SetCurrentThreadObject(&application);
    EXPECT_EQ(AfxGetThread(), &application);
    // No thread was started for this object, so there is nothing to resume.
    EXPECT_EQ(application.ResumeThread(), 0xFFFFFFFFu);
    // Withdrawn before the object leaves scope, or AfxGetThread would go on answering a dead
    // object on this thread.
    SetCurrentThreadObject(nullptr);
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

// Whichever allocation of the start fails, the caller gets the memory exception and nothing is left over
// (the leak checker sees any object or handle left behind).
TEST(ThreadsTest, AllocationFailureDuringStartLeavesNothingBehind) {
    bool started = false;
    // Each round allows one more allocation than the last, so the failure moves through the start
    // step by step until a round gets through.
    for (long allowed = 0; !started; ++allowed) {
        WorkerRecord record;
        CWinThread* thread = nullptr;
        bool failed = false;
        {
            // The guard covers the start alone; the lookup, the resume and the checks come after
            // its scope.
            CAllocationFailureGuard guard(allowed);
            try {
                thread =
                    AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
            } catch (CException& e) {
                e.Delete();
                failed = true;
            }
        }
        ASSERT_TRUE(failed || thread) << allowed;
        if (thread) {
            started = true;
            const auto object = LookupHandle(thread->m_hThread);
            thread->ResumeThread();
            EXPECT_EQ(object->Wait(INFINITE), WAIT_OBJECT_0);
            EXPECT_TRUE(record.ran);
            EXPECT_GE(allowed, 3) << "the object, its state and its handle each allocate";
        }
        // A bound, so that a start that keeps failing ends the test instead of looping for good.
        ASSERT_LT(allowed, 50);
    }
}
