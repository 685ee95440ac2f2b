/*
 * Flushes the C library's open output streams before _Exit, which runs no handlers.
 */
#include "platform/base/exit_process.h"

#include <cstdio>
#include <cstdlib>

void ExitProcess(UINT exitCode) {
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(exitCode));
}
