// Ending the process at once.
#pragma once

#include "platform/base/wintypes.h"

// Ends the process with the exit code there and then, as when the storage card that holds the program is
// pulled: no window is closed, no destructor or exit handler of the program runs and nothing is saved. Only
// what the C library still buffers for the standard streams is written out first.
[[noreturn]] void ExitProcess(UINT exitCode);
