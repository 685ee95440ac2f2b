#include "platform/files/file_fault_injection.h"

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

} // namespace

bool FileFaultDue(FileFault operation, DWORD* bytesBeforeFailure) {
    ArmedFault& fault = Fault();
    if (!fault.armed.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(fault.mutex);
    if (!fault.armed.load(std::memory_order_relaxed) || fault.operation != operation || --fault.remaining > 0)
        return false;
    if (!fault.options.lasting)
        fault.armed.store(false, std::memory_order_release);
    if (bytesBeforeFailure)
        *bytesBeforeFailure = fault.fired ? 0 : fault.options.bytesBeforeFailure;
    fault.fired = true;
    SetLastError(fault.error);
    return true;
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
