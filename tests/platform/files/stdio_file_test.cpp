/*
 * Opens files through _wfopen with device paths and checks the result from both sides: through the
 * stream, and as bytes of the host file under the CTempDevice root. The first test carries one
 * file through a chain of modes, so each step depends on the content left by the step before.
 */
#include "platform/base/last_error.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Slurp(FILE* file) {
    std::string bytes;
    char buffer[64];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

} // namespace

TEST(StdioFileTest, ModesCreateTruncateAppendAndUpdate) {
    CTempDevice device;
    const auto host = device.Root() / "log.txt";

    FILE* file = _wfopen(u"\\log.txt", u"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("first\n", file);
    std::fclose(file);

    // The path differs from the first only in letter case and must reach the same file.
    file = _wfopen(u"\\LOG.TXT", u"ab");
    ASSERT_NE(file, nullptr);
    std::fputs("second\n", file);
    std::fclose(file);
    EXPECT_EQ(CTempDevice::ReadHostFile(host), "first\nsecond\n");

    file = _wfopen(u"\\log.txt", u"r+b");
    ASSERT_NE(file, nullptr);
    // Offset 6 is just past "first\n", so the six bytes of "SECOND" replace "second" and leave its
    // newline.
    ASSERT_EQ(std::fseek(file, 6, SEEK_SET), 0);
    std::fputs("SECOND", file);
    // An update stream needs a reposition between writing and reading.
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(Slurp(file), "first\nSECOND\n");
    std::fclose(file);

    // Appending writes at the end even after a seek back.
    file = _wfopen(u"\\log.txt", u"a+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_SET);
    std::fputs("third\n", file);
    std::fclose(file);
    EXPECT_EQ(CTempDevice::ReadHostFile(host), "first\nSECOND\nthird\n");

    file = _wfopen(u"\\log.txt", u"w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(CTempDevice::ReadHostFile(host), "");
}

TEST(StdioFileTest, PositionsAreSixtyFourBit) {
    CTempDevice device;
    FILE* file = _wfopen(u"\\big.bin", u"w+b");
    ASSERT_NE(file, nullptr);
    // 5368709120 does not fit in 32 bits; cut to them, it would come back as 1073741824.
    const long beyond4G = 5L * 1024 * 1024 * 1024;
    ASSERT_EQ(std::fseek(file, beyond4G, SEEK_SET), 0);
    EXPECT_EQ(std::ftell(file), beyond4G);
    EXPECT_NE(std::fseek(file, -1, SEEK_SET), 0);
    std::fclose(file);
}

TEST(StdioFileTest, FailuresSetErrnoAndTheLastError) {
    CTempDevice device;
    struct Case {
        const char16_t* path;
        const char16_t* mode;
        int error;
        DWORD lastError;
    };
    const Case cases[] = {
        {u"\\missing.bin", u"rb", ENOENT, ERROR_FILE_NOT_FOUND},
        {u"\\nofolder\\x.bin", u"wb", ENOENT, ERROR_PATH_NOT_FOUND},
        {u"\\x.bin", u"xb", EINVAL, ERROR_INVALID_PARAMETER},
        {u"\\x.bin", u"rw", EINVAL, ERROR_INVALID_PARAMETER},
        {u"\\..\\x.bin", u"wb", EACCES, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        // Successful calls do not clear errno, so an earlier case's value could otherwise pass for
        // this one's.
        errno = 0;
        EXPECT_EQ(_wfopen(c.path, c.mode), nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(GetLastError(), c.lastError);
    }
}
