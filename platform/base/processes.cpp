#include "platform/base/processes.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

bool IsProcessRunning(DWORD processId) {
    // Signal 0 only asks whether the process may be signalled: it exists when that is allowed or refused
    // for want of permission. 0 and ids past the host's range would name process groups instead.
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX))
        return false;
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}
