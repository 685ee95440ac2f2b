/*
 * Checks how the host's release text becomes the version figures of OSVERSIONINFOW, first by
 * feeding texts straight to OsVersionFromRelease, then by comparing GetVersionExW with the same
 * conversion of what uname reports.
 */
#include "platform/base/last_error.h"
#include "platform/base/os_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

TEST(OsVersionTest, FiguresAreTheFirstThreeNumbersOfTheRelease) {
    const struct {
        const char* release;
        DWORD major, minor, build;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
        {"4.19", 4, 19, 0},
        {"7", 7, 0, 0},
        {"", 0, 0, 0},
        {"x.1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        OSVERSIONINFOW info;
        // No case expects 99, so a figure the conversion fails to write shows up even where 0 is
        // expected.
        info.dwMajorVersion = info.dwMinorVersion = info.dwBuildNumber = 99;
        OsVersionFromRelease(c.release, info);
        EXPECT_EQ(info.dwMajorVersion, c.major) << c.release;
        EXPECT_EQ(info.dwMinorVersion, c.minor) << c.release;
        EXPECT_EQ(info.dwBuildNumber, c.build) << c.release;
        EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_CE);
    }
}

TEST(OsVersionTest, TheRecordMustGiveItsSize) {
    OSVERSIONINFOW info;
    // One byte short is enough to be refused, and the 99 shows that the refused call did not write
    // the major version.
    info.dwOSVersionInfoSize = sizeof info - 1;
    info.dwMajorVersion = 99;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(info.dwMajorVersion, 99u);
    EXPECT_FALSE(GetVersionExW(nullptr));

    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    OSVERSIONINFOW expected;
    OsVersionFromRelease(name.release, expected);
    EXPECT_EQ(info.dwMajorVersion, expected.dwMajorVersion);
    EXPECT_EQ(info.dwMinorVersion, expected.dwMinorVersion);
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof info);
}
