// Locks and synchronisation objects: critical sections, the framework's lock classes, mutex and event
// handles, and the interlocked operations on 32-bit values.
//
// Critical sections and mutexes are recursive: the thread that holds one may take it again and must leave
// it as often. Named mutexes and events live in one name space of the process.
#pragma once

#include "platform/base/kernel_object.h"
#include "platform/base/threads.h"
#include "platform/base/wintypes.h"

#include <mutex>

constexpr DWORD ERROR_NOT_OWNER = 288;

// Storage for a lock that InitializeCriticalSection makes and DeleteCriticalSection ends, so that it may
// also live in memory that no constructor ran on.
struct CRITICAL_SECTION {
    alignas(std::recursive_timed_mutex) unsigned char m_storage[sizeof(std::recursive_timed_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    // TRUE when the object was taken within the time-out (milliseconds, INFINITE: no limit).
    virtual BOOL Lock(DWORD timeoutMs = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    BOOL Unlock() override;
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Takes a synchronisation object for a scope: whatever it holds is released by Unlock or the destructor.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Takes the object once; a lock that already holds it answers TRUE without taking it again.
    BOOL Lock(DWORD timeoutMs = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};

// A mutex handle, waited for with WaitForSingleObject. A name that already names a mutex of the process
// answers a new handle to it with the last error ERROR_ALREADY_EXISTS (the initial owner flag is then
// ignored); a name held by an event fails with ERROR_INVALID_HANDLE. Otherwise the last error is 0.
// The guard that holds across processes is platform/windows/single_instance.h.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
    return CreateMutexW(security, initialOwner, name);
}
// Gives up one hold of the mutex; FALSE with ERROR_NOT_OWNER when the calling thread does not hold it.
BOOL ReleaseMutex(HANDLE mutex);

// An event handle: a manual-reset event stays signalled until ResetEvent; an automatic one lets one waiter
// through and resets itself. Names behave as for mutexes.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return CreateEventW(security, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Atomic operations with full ordering; each answers as the device's do.
inline LONG InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
// Answers the previous value.
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Stores exchange when the target holds comparand; answers the value the target held.
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
