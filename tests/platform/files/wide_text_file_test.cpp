// Text files written from wide text in an explicit encoding, and a write that fails leaving no file.
#include "platform/base/last_error.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/wide_text_file.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const CString kText = u"\\Storage Card\\maplark.exe\n\\Storage Card\\INIT\\CONFIG.DAT\n地図𠀋\n";

TEST(WideTextFileTest, WritesTheTextInTheEncodingAskedFor) {
    CTempDevice device;
    const std::string utf8 = "\\Storage Card\\maplark.exe\n\\Storage Card\\INIT\\CONFIG.DAT\n"
                             "\xE5\x9C\xB0\xE5\x9B\xB3\xF0\xA0\x80\x8B\n";
    ASSERT_TRUE(WriteTextFile(u"\\Storage Card\\navipath", kText, TextFileEncoding::Utf8));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(device.HostPath(u"\\Storage Card\\navipath")), utf8);

    // Replaced whole by a shorter text in UTF-16: the mark, then each unit low byte first, the surrogate
    // pair as two units.
    ASSERT_TRUE(WriteTextFile(u"\\Storage Card\\navipath", u"A\n地𠀋", TextFileEncoding::Utf16LeBom));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(device.HostPath(u"\\Storage Card\\navipath")),
              std::string("\xFF\xFE"
                          "A\0\n\0\x30\x57\x40\xD8\x0B\xDC",
                          12));
}

TEST(WideTextFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
    CTempDevice device;
    for (const FileFault fault : {FileFault::Write, FileFault::Flush}) {
        CFileFaultInjection injection(fault, 1, ERROR_DISK_FULL);
        EXPECT_FALSE(WriteTextFile(u"\\Storage Card\\navipath", kText, TextFileEncoding::Utf8));
        EXPECT_TRUE(injection.Fired());
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        EXPECT_FALSE(std::filesystem::exists(device.HostPath(u"\\Storage Card\\navipath")));
    }
    // A folder that does not exist.
    EXPECT_FALSE(WriteTextFile(u"\\Storage Card\\NONE\\navipath", kText, TextFileEncoding::Utf8));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
