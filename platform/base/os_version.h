// The operating system's version as the device reports it. On this host the figures are those of the
// running kernel (major.minor.build of its release), under the device's platform id.
#pragma once

#include "platform/base/wintypes.h"

#include <string_view>

constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = 0; // set by the caller to sizeof(OSVERSIONINFOW)
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    WCHAR szCSDVersion[128] = {}; // service pack text; empty here
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// Fills the record after its size field. FALSE with ERROR_INVALID_PARAMETER when the record is null or its
// size field does not hold sizeof(OSVERSIONINFOW); the record is then left as it was.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
inline BOOL GetVersionEx(LPOSVERSIONINFOW info) {
    return GetVersionExW(info);
}

// The figures of a kernel release text such as "6.1.0-18-amd64": its first three numbers, 0 where one is
// missing.
void OsVersionFromRelease(std::string_view release, OSVERSIONINFOW& info);
