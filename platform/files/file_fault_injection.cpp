/*
 * Holds two process-wide switches that make file operations fail on demand: a countdown to the nth
 * operation of one kind, and a folder that refuses changes. Guard objects arm a switch when
 * constructed and disarm it when destroyed; FileFaultDue and FolderWriteRefused consult it and set
 * the last error. Both read an atomic flag first, so they take no lock while nothing is armed,
 * then check the flag again under the mutex. A serial number ties a switch to its newest guard, so
 * an older guard that ends later leaves it alone.
 */
#include "platform/files/file_fault_injection.h"

#include "platform/files/device_path_resolver.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

struct ArmedFault {
    std::mutex mutex;
    std::atomic<bool> armed{false};
    FileFault operation = FileFault::Write;
    int remaining = 0; // operations of the kind still to come, the failing one included
    DWORD error = ERROR_SUCCESS;
    FileFaultOptions options;
    unsigned long serial = 0;
    bool fired = false;
};

ArmedFault& Fault() {
    static ArmedFault fault;
    return fault;
}

struct ReadOnlyFolder {
    std::mutex mutex;
    std::atomic<bool> armed{false};
    std::filesystem::path host;
    DWORD error = ERROR_SUCCESS;
    unsigned long serial = 0;
};

ReadOnlyFolder& ReadOnly() {
    static ReadOnlyFolder folder;
    return folder;
}

// Compares whole components, so /a/bc does not lie within /a/b, while a folder lies within itself.
bool Within(const std::filesystem::path& path, const std::filesystem::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

} // namespace

bool FileFaultDue(FileFault operation, DWORD* bytesBeforeFailure) {
    ArmedFault& fault = Fault();
    if (!fault.armed.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(fault.mutex);
    // Only operations of the armed kind count down: with nth 3, two calls leave 2 and 1 and pass,
    // and the third reaches 0 and fails. A lasting fault stays armed below 0 and keeps failing.
    if (!fault.armed.load(std::memory_order_relaxed) || fault.operation != operation || --fault.remaining > 0)
        return false;
    if (!fault.options.lasting)
        fault.armed.store(false, std::memory_order_release);
    // Must come before fired is set, so that the first failure still gets its byte allowance.
    if (bytesBeforeFailure)
        *bytesBeforeFailure = fault.fired ? 0 : fault.options.bytesBeforeFailure;
    fault.fired = true;
    SetLastError(fault.error);
    return true;
}

void FileSpaceFreed() {
    ArmedFault& fault = Fault();
    if (!fault.armed.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(fault.mutex);
    if (fault.options.freedByDelete)
        fault.armed.store(false, std::memory_order_release);
}

CFileFaultInjection::CFileFaultInjection(FileFault operation, int nth, DWORD error,
                                         FileFaultOptions options) {
    ArmedFault& fault = Fault();
    std::lock_guard lock(fault.mutex);
    fault.operation = operation;
    fault.remaining = nth;
    fault.error = error;
    fault.options = options;
    fault.fired = false;
    m_serial = ++fault.serial;
    // An nth of 0 or less arms nothing, yet still ends the fault of an earlier guard.
    fault.armed.store(nth > 0, std::memory_order_release);
}

CFileFaultInjection::~CFileFaultInjection() {
    ArmedFault& fault = Fault();
    std::lock_guard lock(fault.mutex);
    if (fault.serial == m_serial)
        fault.armed.store(false, std::memory_order_release);
}

bool CFileFaultInjection::Fired() const {
    ArmedFault& fault = Fault();
    std::lock_guard lock(fault.mutex);
    return fault.serial == m_serial && fault.fired;
}

CReadOnlyFolderInjection::CReadOnlyFolderInjection(std::u16string_view deviceFolder, DWORD error) {
    ReadOnlyFolder& folder = ReadOnly();
    std::filesystem::path host = ResolveDevicePath(deviceFolder).host.lexically_normal();
    // Normalizing /a/b/ keeps an empty last component, which would match no path below the folder.
    if (!host.has_filename())
        host = host.parent_path(); // a trailing separator names the same folder
    std::lock_guard lock(folder.mutex);
    folder.host = std::move(host);
    folder.error = error;
    m_serial = ++folder.serial;
    folder.armed.store(!folder.host.empty(), std::memory_order_release);
}

CReadOnlyFolderInjection::~CReadOnlyFolderInjection() {
    ReadOnlyFolder& folder = ReadOnly();
    std::lock_guard lock(folder.mutex);
    if (folder.serial == m_serial)
        folder.armed.store(false, std::memory_order_release);
}

bool FolderWriteRefused(const std::filesystem::path& host) {
    ReadOnlyFolder& folder = ReadOnly();
    if (!folder.armed.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(folder.mutex);
    if (!folder.armed.load(std::memory_order_relaxed) || !Within(host.lexically_normal(), folder.host))
        return false;
    SetLastError(folder.error);
    return true;
}
