// Processes of this machine by their ids.
#pragma once

#include "platform/base/wintypes.h"

// The id of this process, as other processes see it.
DWORD GetCurrentProcessId();

// Whether a process of that id exists now: a running one, whoever it belongs to, and also one that has
// ended but whose parent has not yet collected its end. 0 names no process.
bool IsProcessRunning(DWORD processId);
