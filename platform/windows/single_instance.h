// One running copy of the program per device root, as the device's system-wide named mutex gives it.
//
// The first start takes an exclusive flock on "<device root>/.instance/<name>.lock" and keeps the file
// open, close-on-exec (a program it starts does not inherit the guard), until its handle is closed or the
// process ends. The kernel drops the lock with the process however that ends, so a crashed start leaves no
// stale guard. On a device root that takes no file (mounted read only) the lock file that an earlier run made
// is locked through a read-only open, and without one the device root's folder itself. The holder also
// listens on the local socket "<name>.sock" beside it, through which a second
// start asks it to bring its main frame to the foreground (not on a device root that takes no socket).
#pragma once

#include "platform/base/kernel_object.h"
#include "platform/base/wintypes.h"

// The guard of that name. When another process (or another handle of this one) holds it already, the
// answer is a handle that holds nothing, with the last error ERROR_ALREADY_EXISTS; otherwise the calling
// process now holds it and the last error is 0. Null, with the last error set, when there is nothing to
// lock (the device root is no folder, or the lock file is a link). Nothing waits on the handle
// (WaitForSingleObject answers WAIT_FAILED); CloseHandle gives the guard up.
HANDLE CreateInstanceMutex(LPCWSTR name);
// Asks the holder of the guard to bring its main frame to the foreground (WM_RAISE_MAIN_FRAME); TRUE once
// it has taken the request, FALSE when no holder answers.
BOOL ActivateRunningInstance(LPCWSTR name);
