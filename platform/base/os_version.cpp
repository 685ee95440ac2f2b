/*
 * Turns the running kernel's release text into the version record. GetVersionExW checks the
 * caller's size field, then passes uname's release to OsVersionFromRelease, which reads up to
 * three dotted numbers.
 */
#include "platform/base/os_version.h"

#include "platform/base/last_error.h"

#include <charconv>
#include <sys/utsname.h>

void OsVersionFromRelease(std::string_view release, OSVERSIONINFOW& info) {
    // Numbers separated by dots; the first character that is neither ends the figures.
    DWORD figures[3] = {};
    const char* next = release.data();
    const char* const end = release.data() + release.size();
    for (DWORD& figure : figures) {
        // from_chars stops at the first non-digit: "6.1.0-18-amd64" gives 6, 1 and 0, while "6.1"
        // ends after two figures and leaves the build 0.
        const auto [stop, error] = std::from_chars(next, end, figure);
        if (error != std::errc()) {
            figure = 0;
            break;
        }
        if (stop == end || *stop != '.')
            break;
        next = stop + 1;
    }
    info.dwMajorVersion = figures[0];
    info.dwMinorVersion = figures[1];
    info.dwBuildNumber = figures[2];
    info.dwPlatformId = VER_PLATFORM_WIN32_CE;
    info.szCSDVersion[0] = 0;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    utsname name{};
    // When uname fails, the empty text yields 0 for all three figures and the call still answers
    // TRUE.
    OsVersionFromRelease(uname(&name) == 0 ? std::string_view(name.release) : std::string_view(), *info);
    return TRUE;
}
