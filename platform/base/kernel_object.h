// The objects that the device's HANDLE values stand for (files, mutexes, events, threads), and the table
// that maps handle values to them. A handle keeps its object alive until CloseHandle; a thread that is
// waiting on an object keeps it alive too.
#pragma once

#include "platform/base/last_error.h"
#include "platform/base/wintypes.h"

#include <memory>

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

class CKernelObject {
public:
    virtual ~CKernelObject() = default;
    // Waits until the object is signalled, at most timeoutMs (INFINITE: no limit). Objects that cannot be
    // waited on answer WAIT_FAILED.
    virtual DWORD Wait(DWORD timeoutMs) { return WAIT_FAILED; }
};

// Enters the object into the table and answers its new handle (never null, never INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<CKernelObject> object);

// The object of a handle; null for an unknown or closed handle.
std::shared_ptr<CKernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// The object of kind T behind a handle; null, with ERROR_INVALID_HANDLE set, for any other handle.
template <class T>
std::shared_ptr<T> CheckedHandleAs(HANDLE handle) {
    auto object = LookupHandleAs<T>(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Removes the handle from the table; FALSE with ERROR_INVALID_HANDLE when it is unknown.
BOOL CloseHandle(HANDLE handle);

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
