/*
 * Builds locks and waitable objects on the standard library's mutexes and condition variables. A
 * critical section is a recursive timed mutex constructed in the caller's raw storage;
 * CCriticalSection owns one, and CSingleLock holds a CSyncObject for a scope. Mutexes and events
 * are kernel objects reached through handles: OpenOrCreate finds or makes them by name, and the
 * release, set and reset calls look the object up from its handle, then change its state under the
 * object's own lock and wake waiters.
 */
#include "platform/base/sync.h"

#include "platform/base/last_error.h"
#include "platform/base/wait_until.h"

#include <chrono>
#include <condition_variable>
#include <new>
#include <string>
#include <unordered_map>

namespace {

std::recursive_timed_mutex& SectionMutex(CRITICAL_SECTION* section) {
    // The storage is declared as bytes, so launder is needed to reach the mutex that placement new
    // made there. Valid only between InitializeCriticalSection and DeleteCriticalSection.
    return *std::launder(reinterpret_cast<std::recursive_timed_mutex*>(section->m_storage));
}

class CMutexObject : public CKernelObject {
public:
    DWORD Wait(DWORD timeoutMs) override {
        const DWORD self = GetCurrentThreadId();
        std::unique_lock lock(m_mutex);
        // The owner passes without waiting, which makes the mutex recursive: its second Wait
        // raises the hold count to 2, and two releases are then needed.
        if (m_owner != self && !WaitUntil(m_released, lock, timeoutMs, [this] { return m_holdCount == 0; })) {
            return WAIT_TIMEOUT;
        }
        m_owner = self;
        ++m_holdCount;
        return WAIT_OBJECT_0;
    }

    bool Release() {
        std::lock_guard lock(m_mutex);
        if (m_holdCount == 0 || m_owner != GetCurrentThreadId()) {
            return false;
        }
        // Only the last release frees the mutex; one waiter is woken, since just one can take it.
        if (--m_holdCount == 0) {
            m_owner = 0;
            m_released.notify_one();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    DWORD m_owner = 0;
    DWORD m_holdCount = 0;
};

class CEventObject : public CKernelObject {
public:
    CEventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    DWORD Wait(DWORD timeoutMs) override {
        std::unique_lock lock(m_mutex);
        if (!WaitUntil(m_set, lock, timeoutMs, [this] { return m_signalled; })) {
            return WAIT_TIMEOUT;
        }
        // Cleared under the same lock that saw it set, so one Set of an automatic event lets one
        // waiter through. Two Sets before a wait count as one.
        if (!m_manualReset) {
            m_signalled = false;
        }
        return WAIT_OBJECT_0;
    }

    void Set() {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        if (m_manualReset) {
            m_set.notify_all();
        } else {
            m_set.notify_one();
        }
    }

    void Reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_set;
    const bool m_manualReset;
    bool m_signalled;
};

// The names of the process's named objects. An entry lives as long as some handle holds its object.
struct NamedObjects {
    std::mutex mutex;
    // Weak pointers, so a name does not keep its object alive. An expired entry stays in the map
    // until the name is used again.
    std::unordered_map<std::u16string, std::weak_ptr<CKernelObject>> objects;
};

NamedObjects& Names() {
    static NamedObjects names;
    return names;
}

// Answers a handle to the object of that name, or to a new one from create(); see CreateMutexW.
template <class T, class Create>
HANDLE OpenOrCreate(LPCWSTR name, Create create) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return RegisterHandle(create());
    }
    auto& names = Names();
    std::lock_guard lock(names.mutex);
    // A new name gets an empty entry here, and lock() answers null for it as for an expired one,
    // so both go on to create(). The names lock is held until the entry is filled, so two threads
    // asking for one new name share one object.
    std::weak_ptr<CKernelObject>& entry = names.objects[std::u16string(name)];
    if (auto existing = entry.lock()) {
        if (!std::dynamic_pointer_cast<T>(existing)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        const HANDLE handle = RegisterHandle(std::move(existing));
        // Set after RegisterHandle, so that nothing done there can replace the code the caller is
        // to read.
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    std::shared_ptr<T> object = create();
    entry = object;
    const HANDLE handle = RegisterHandle(std::move(object));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

std::shared_ptr<CEventObject> EventOf(HANDLE handle) {
    return CheckedHandleAs<CEventObject>(handle);
}

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    new (section->m_storage) std::recursive_timed_mutex();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    SectionMutex(section).~recursive_timed_mutex();
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    SectionMutex(section).lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    SectionMutex(section).unlock();
}

CCriticalSection::CCriticalSection() {
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection() {
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock(DWORD timeoutMs) {
    auto& mutex = SectionMutex(&m_sect);
    // Passed to try_lock_for, INFINITE would be just a long but finite number of milliseconds.
    if (timeoutMs == INFINITE) {
        mutex.lock();
        return TRUE;
    }
    // No wait: one try, which ThreadSanitizer follows (GCC 12's does not see a lock taken with a time-out).
    if (timeoutMs == 0) {
        return mutex.try_lock() ? TRUE : FALSE;
    }
    return mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

BOOL CCriticalSection::Unlock() {
    SectionMutex(&m_sect).unlock();
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
    if (initialLock) {
        Lock();
    }
}

CSingleLock::~CSingleLock() {
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeoutMs) {
    if (!m_locked) {
        m_locked = m_object->Lock(timeoutMs);
    }
    return m_locked;
}

BOOL CSingleLock::Unlock() {
    // Without a hold this leaves the object alone and answers TRUE, so the destructor may call it
    // after an explicit Unlock or a Lock that timed out.
    if (m_locked) {
        m_locked = !m_object->Unlock();
    }
    return !m_locked;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    return OpenOrCreate<CMutexObject>(name, [initialOwner] {
        auto mutex = std::make_shared<CMutexObject>();
        if (initialOwner) {
            // The mutex is new and has no holder, so this takes it at once and makes the creating
            // thread its owner before a handle exists.
            mutex->Wait(0);
        }
        return mutex;
    });
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = LookupHandleAs<CMutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return OpenOrCreate<CEventObject>(
        name, [=] { return std::make_shared<CEventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE handle) {
    auto event = EventOf(handle);
    if (!event) {
        return FALSE;
    }
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = EventOf(handle);
    if (!event) {
        return FALSE;
    }
    event->Reset();
    return TRUE;
}
