/*
 * Pins down the critical sections, mutexes, events and interlocked operations of the platform
 * layer, as seen from one thread and from several. The locks let their owner in again, so whether
 * one is held is asked through OnOtherThread, which makes the try on a new thread. CountUnderLock
 * adds contention between four threads. The tests of named objects also follow the last error,
 * which tells a newly made object from an opened one.
 */
#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"
#include "platform/base/sync.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Runs the work on another thread and answers what it answered.
template <class Result>
Result OnOtherThread(std::function<Result()> work) {
    // The join comes before the return, so the work may capture the caller's locals by reference
    // and the result needs no lock. The thread is gone afterwards: a lock taken by the work must
    // be given back by the work.
    Result result{};
    std::thread([&] { result = work(); }).join();
    return result;
}

// Counts from several threads without atomics: only the lock keeps the sum right.
template <class Lock, class Unlock>
long CountUnderLock(Lock lock, Unlock unlock) {
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock();
                // A read and a separate write: two threads inside at once could both read 7 and
                // both write 8, losing a count. Four threads of 20000 rounds reach 80000 only if
                // that does not happen.
                counter = counter + 1;
                unlock();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return counter;
}

} // namespace

TEST(SyncTest, CriticalSectionIsRecursiveForItsOwnerAndExcludesOthers) {
    CCriticalSection section;
    ASSERT_TRUE(section.Lock());
    ASSERT_TRUE(section.Lock()); // the owner enters again
    // Tried from another thread, as the owner would simply be let in a third time. The try gives
    // up after 20 ms.
    EXPECT_FALSE(OnOtherThread<BOOL>([&] {
        CSingleLock lock(&section);
        return lock.Lock(20);
    }));
    section.Unlock();
    // Two entries need two exits, so after one Unlock the others must still stay out.
    EXPECT_FALSE(OnOtherThread<BOOL>([&] { return CSingleLock(&section).Lock(0); })) << "still held once";
    section.Unlock();
    EXPECT_TRUE(OnOtherThread<BOOL>([&] {
        CSingleLock lock(&section);
        return lock.Lock(0);
    }));

    EXPECT_EQ(CountUnderLock([&] { section.Lock(); }, [&] { section.Unlock(); }), 80000);
}

// A critical section may live in memory that no constructor ran on, as in a record from malloc.
TEST(SyncTest, PlainCriticalSectionInRawMemory) {
    auto* section = static_cast<CRITICAL_SECTION*>(std::malloc(sizeof(CRITICAL_SECTION)));
    ASSERT_NE(section, nullptr);
    InitializeCriticalSection(section);
    EnterCriticalSection(section);
    EnterCriticalSection(section);
    LeaveCriticalSection(section);
    LeaveCriticalSection(section);
    EXPECT_EQ(CountUnderLock([&] { EnterCriticalSection(section); }, [&] { LeaveCriticalSection(section); }),
              80000);
    // The section is deleted while its memory still exists, so the free comes last.
    DeleteCriticalSection(section);
    std::free(section);
}

TEST(SyncTest, SingleLockReleasesWhatItHolds) {
    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock()); // already held: not taken twice
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        // The temporary lock lasts to the end of the return expression and gives the section back
        // there, so the Lock(0) that follows finds it free.
        EXPECT_TRUE(OnOtherThread<BOOL>([&] { return CSingleLock(&section).Lock(0); }));
        EXPECT_TRUE(lock.Lock(0));
    }
    EXPECT_TRUE(OnOtherThread<BOOL>([&] { return CSingleLock(&section).Lock(0); }))
        << "the destructor unlocked";
}

// The single-instance guard: a second creation of the same name finds the first mutex.
TEST(SyncTest, NamedMutexOpenedTwiceReportsAlreadyExists) {
    // A stale code is planted so that the check below proves that a first creation resets the last
    // error instead of leaving it alone.
    SetLastError(ERROR_ALREADY_EXISTS);
    const HANDLE first = CreateMutex(nullptr, TRUE, u"KT-482");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    const HANDLE second = CreateMutex(nullptr, TRUE, u"KT-482");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(second, first);

    // Both handles name one mutex, owned by this thread since the first creation.
    EXPECT_EQ(OnOtherThread<DWORD>([&] { return WaitForSingleObject(second, 0); }), WAIT_TIMEOUT);
    // Ownership belongs to the mutex and not to a handle: the single hold gained through the first
    // handle is given up through the second, and nothing is left for the first to release.
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_FALSE(ReleaseMutex(first)) << "the second creation did not take it again";
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_EQ(OnOtherThread<DWORD>([&] {
                  // Wait and release happen on the same thread, because only the owning thread can
                  // release a mutex.
                  const DWORD result = WaitForSingleObject(second, 0);
                  ReleaseMutex(second);
                  return result;
              }),
              WAIT_OBJECT_0);

    // Names are compared with their case, so this makes a new mutex and not a third handle to the
    // old one.
    const HANDLE other = CreateMutex(nullptr, FALSE, u"kt-482");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "another name";
    CloseHandle(other);
    CloseHandle(first);
    CloseHandle(second);
    const HANDLE again = CreateMutex(nullptr, FALSE, u"KT-482");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the name ended with its last handle";
    CloseHandle(again);
}

TEST(SyncTest, MutexIsRecursiveAndOwnedByOneThread) {
    const HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    // Both waits succeed and each adds a hold, so two releases are accepted below and the third is
    // refused.
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(OnOtherThread<BOOL>([&] { return ReleaseMutex(mutex); }), FALSE);
    EXPECT_EQ(OnOtherThread<DWORD>([&] { return WaitForSingleObject(mutex, 20); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    // Owned from its creation, so another thread times out on it while the mutex above, fully
    // released, is free to that thread.
    const HANDLE unnamed = CreateMutex(nullptr, TRUE, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(OnOtherThread<DWORD>([&] { return WaitForSingleObject(unnamed, 0); }), WAIT_TIMEOUT);
    EXPECT_EQ(OnOtherThread<DWORD>([&] {
                  const DWORD result = WaitForSingleObject(mutex, 0);
                  ReleaseMutex(mutex);
                  return result;
              }),
              WAIT_OBJECT_0)
        << "unnamed mutexes are distinct";

    EXPECT_EQ(CountUnderLock([&] { WaitForSingleObject(mutex, INFINITE); }, [&] { ReleaseMutex(mutex); }),
              80000);
    CloseHandle(unnamed);
    CloseHandle(mutex);
    // After the close the error is about the handle and no longer about the owner.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(SyncTest, EventsWithTimeOuts) {
    const HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_OBJECT_0) << "a manual event stays set";
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    const HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    // Created set. The first wait takes the signal with it, so the second times out.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 30), WAIT_TIMEOUT) << "an automatic event resets on release";

    // A waiter with no time-out wakes when another thread sets the event.
    std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(automatic, INFINITE), WAIT_OBJECT_0); });
    // This may run before the waiter has begun to wait. The event stays set until one wait
    // consumes it, so the waiter wakes in either order, and the check after the join finds it
    // reset.
    SetEvent(automatic);
    waiter.join();
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(manual);
    CloseHandle(automatic);
}

TEST(SyncTest, MutexesAndEventsShareOneNameSpace) {
    const HANDLE event = CreateEvent(nullptr, TRUE, FALSE, u"shared name");
    EXPECT_EQ(CreateMutex(nullptr, FALSE, u"shared name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    const HANDLE same = CreateEvent(nullptr, FALSE, FALSE, u"shared name");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Set through one handle and seen through the other: both name the same event.
    SetEvent(same);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
    CloseHandle(same);
}

TEST(SyncTest, InterlockedOperations) {
    // Increment and decrement answer the new value, the two exchanges the old one.
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(value, 9);
    // The arguments are target, new value and expected value. The stored 9 is not 8, so nothing is
    // written. The next call also answers 9 but does write; a caller learns which it was by
    // comparing the answer with the value it expected.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9) << "no match: unchanged";
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
    EXPECT_EQ(value, 1);
    value = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&value), static_cast<LONG>(0x80000000)) << "wraps like the device";

    // The same count as in CountUnderLock with no lock around it, so the increment itself has to
    // be atomic.
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                InterlockedIncrement(&counter);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 80000);
}
