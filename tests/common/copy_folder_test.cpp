/*
 * Copies a small folder tree on a temporary device with CopyFolder and looks at the result through
 * host paths. The fixture builds the same source tree for each test. A result of 1 means the whole
 * tree was copied; the refusals give 0, and a copy that fails midway also gives 0 but keeps what
 * it had copied so far.
 */
#include "common/common_services.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

class CopyFolderTest : public testing::Test {
protected:
    CopyFolderTest() {
        device.WriteFile(u"\\SRC\\a.txt", "alpha");
        device.WriteFile(u"\\SRC\\MAP\\b.dat", "beta");
        device.WriteFile(u"\\SRC\\MAP\\DEEP\\c.dat", "gamma");
        // Holds no file, so it shows that folders are copied for their own sake.
        fs::create_directories(device.Root() / "SRC" / "EMPTY");
    }
    std::string Read(const char* relative) const {
        return CTempDevice::ReadHostFile(device.Root() / relative);
    }

    CTempDevice device;
    CCommonServices common;
};

TEST_F(CopyFolderTest, CopiesTheWholeTree) {
    EXPECT_EQ(common.CopyFolder(u"\\SRC", u"\\DST"), 1);
    EXPECT_EQ(Read("DST/a.txt"), "alpha");
    EXPECT_EQ(Read("DST/MAP/b.dat"), "beta");
    EXPECT_EQ(Read("DST/MAP/DEEP/c.dat"), "gamma");
    EXPECT_TRUE(fs::is_directory(device.Root() / "DST" / "EMPTY"));
    // Folders given with a trailing backslash, as the program keeps them, join the same way.
    EXPECT_EQ(common.CopyFolder(u"\\SRC\\MAP\\", u"\\DST2\\"), 1);
    EXPECT_EQ(Read("DST2/DEEP/c.dat"), "gamma");
}

TEST_F(CopyFolderTest, AnExistingDestinationIsRefusedAndLeftAlone) {
    device.WriteFile(u"\\DST\\old.txt", "old");
    EXPECT_EQ(common.CopyFolder(u"\\SRC", u"\\DST"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "DST" / "a.txt"));
    EXPECT_EQ(Read("DST/old.txt"), "old");
}

TEST_F(CopyFolderTest, StopsAtTheFirstFolderThatCannotBeCreated) {
    // A destination so deep that its "MAP" fits the path limit and "MAP\DEEP" does not.
    const std::string part(50, 'L');
    // Four parts of 50 characters and one of 46, each after a backslash, make 4 * 51 + 47 = 251.
    // With \MAP that is 255, below the MAX_PATH of 260; with \MAP\DEEP it is 260, which leaves no
    // room for the NUL.
    std::u16string destination;
    fs::path host = device.Root();
    for (int i = 0; i < 4; ++i) {
        destination += u"\\" + std::u16string(part.begin(), part.end());
        host /= part;
    }
    // Creates the parents only, because CopyFolder refuses a destination that already exists.
    fs::create_directories(host);
    const std::string last(46, 'D');
    destination += u"\\" + std::u16string(last.begin(), last.end());
    host /= last;
    ASSERT_LT(destination.size() + 4, static_cast<std::size_t>(MAX_PATH));
    ASSERT_GE(destination.size() + 9, static_cast<std::size_t>(MAX_PATH));

    EXPECT_EQ(common.CopyFolder(u"\\SRC", CString(destination)), 0);
    EXPECT_EQ(CTempDevice::ReadHostFile(host / "a.txt"), "alpha");
    EXPECT_TRUE(fs::is_directory(host / "MAP"));
    EXPECT_FALSE(fs::exists(host / "MAP" / "DEEP"));
    // A destination whose parent is missing cannot be created either.
    EXPECT_EQ(common.CopyFolder(u"\\SRC", u"\\NOPARENT\\DST"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "NOPARENT"));
}

TEST_F(CopyFolderTest, ASourceThatIsNoFolderOrHoldsTheDestinationCopiesNothing) {
    EXPECT_EQ(common.CopyFolder(u"\\MISSING", u"\\DST"), 0);
    EXPECT_EQ(common.CopyFolder(u"\\SRC\\a.txt", u"\\DST"), 0);
    // Neither refused source may leave an empty destination behind.
    EXPECT_FALSE(fs::exists(device.Root() / "DST"));
    // Copying into itself would copy the copy again and again.
    EXPECT_EQ(common.CopyFolder(u"\\SRC", u"\\src\\MAP\\..\\COPY"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "SRC" / "COPY"));
}

} // namespace
