// Starting another program of the device, as the hand-off to the updater does. Only a program file that the
// device itself holds can be started: an existing regular file with execute permission inside the
// device's mapped folders (the storage card or the device root), reached without a symbolic link that
// leads out of them. It is started directly with posix_spawn, never through a shell, and its arguments
// reach it exactly as given, one each.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <sys/types.h>
#include <vector>

// Not a program file: a folder, a file without execute permission or one the host cannot run.
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// Whether the device path names a program that SpawnProgram would start; FALSE with the last error that
// SpawnProgram would give otherwise.
BOOL IsProgramFile(const CString& devicePath);

// Starts the program at the device path with the arguments (in UTF-8 on the host) and the program's
// environment. Answers TRUE only when the program was started (its process id in *processId when given);
// answers FALSE with the device's last error set when it was not:
//   ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND  nothing at the path,
//   ERROR_ACCESS_DENIED                          the path leads out of the mapped folders or names one of
//   them, ERROR_BAD_EXE_FORMAT                         a folder, or a file that is not an executable regular
//   file, another code                                 the host refused to start it.
// The started program is not waited for; WaitForProgram collects its end.
BOOL SpawnProgram(const CString& devicePath, const std::vector<CString>& arguments,
                  pid_t* processId = nullptr);

// Waits up to timeoutMs (of the host's real time) for a program started by SpawnProgram to end. Answers
// TRUE with its exit code (128 + the signal number when a signal ended it), FALSE when it is still running
// after the time or is not a child of this process.
BOOL WaitForProgram(pid_t processId, DWORD timeoutMs, int* exitCode);
