/*
 * Exercises the Win32-style calls for attributes, folder creation and removal, deletion, moves and
 * copies on a temporary device tree. A test builds its tree through CTempDevice, makes a call with
 * a device path such as \d\f.txt, and compares the result and the last error. Where a call changes
 * something, the effect is checked on the host side with std::filesystem or ReadHostFile, so the
 * calls under test do not vouch for themselves. The link tests share a fixture whose tree holds a
 * link to a folder outside the device root, and check that the files there survive.
 */
#include "platform/base/last_error.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_system.h"
#include "tests/fixtures/temp_device.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The argument is evaluated before the body runs, so GetLastError is read straight after the call
// being tested. A call that succeeds gives ERROR_SUCCESS without a look at the last error, so a
// code left by an earlier call cannot show up here.
DWORD ErrorOf(BOOL result) {
    return result ? ERROR_SUCCESS : GetLastError();
}

} // namespace

TEST(FileSystemTest, AttributesOfFilesFoldersAndMissingPaths) {
    CTempDevice device;
    device.WriteFile(u"\\d\\f.txt", "x");
    device.WriteFile(u"\\d\\ro.txt", "x");
    // Leaves the owner no write permission, which must show up as FILE_ATTRIBUTE_READONLY in the
    // table below.
    fs::permissions(device.Root() / "d" / "ro.txt", fs::perms::owner_read);
    struct Case {
        const char16_t* path;
        DWORD attributes;
        DWORD error;
    };
    const Case cases[] = {
        {u"\\d", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\D\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\d\\F.TXT", FILE_ATTRIBUTE_ARCHIVE, 0},
        {u"\\d\\ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
        {u"\\d\\f.txt\\", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
        {u"\\d\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {u"\\none\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"\\d\\f.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // A successful lookup must leave the last error alone, so rows with error 0 expect to find
        // this zero again. For the other rows it shows that the code was set by this very call.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(c.path), c.attributes);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// The entry itself is described: a link as a link, whatever it leads to, and a FIFO without opening it.
TEST(FileSystemTest, ExtendedAttributesDescribeTheEntryItself) {
    CTempDevice device;
    device.WriteFile(u"\\d\\f.txt", "12345");
    device.WriteFile(u"\\d\\ro.txt", "x");
    fs::permissions(device.Root() / "d" / "ro.txt", fs::perms::owner_read);
    const fs::path d = device.Root() / "d";
    fs::create_symlink(d / "f.txt", d / "file-link");
    fs::create_directory_symlink(device.Base(), d / "folder-link");
    // The target does not exist, so a lookup that followed the link would report a missing file
    // instead of the link.
    fs::create_symlink(d / "none", d / "dangling");
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a lookup
    // that opened it would hang.
    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0644), 0);
    // A link carries the reparse bit together with the kind of its target. The dangling link has
    // no target to ask and is expected to count as a file.
    const DWORD fileLink = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD folderLink = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    const struct {
        const char16_t* path;
        DWORD attributes; // 0: the call fails with the error
        // Only regular files report a size: f.txt gives 5, while the link to it, the folders and
        // the FIFO give 0.
        DWORD size;
        DWORD error;
    } cases[] = {
        {u"\\d\\F.TXT", FILE_ATTRIBUTE_ARCHIVE, 5, 0},
        {u"\\d\\ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 1, 0},
        {u"\\d", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
        {u"\\d\\", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
        {u"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
        {u"\\d\\file-link", fileLink, 0, 0},
        {u"\\d\\folder-link", folderLink, 0, 0},
        {u"\\d\\folder-link\\", folderLink, 0, 0},
        {u"\\d\\dangling", fileLink, 0, 0},
        {u"\\d\\fifo", FILE_ATTRIBUTE_DEVICE, 0, 0},
        {u"\\d\\file-link\\", 0, 0, ERROR_INVALID_NAME},
        {u"\\d\\fifo\\", 0, 0, ERROR_INVALID_NAME},
        {u"\\d\\none", 0, 0, ERROR_FILE_NOT_FOUND},
        {u"\\none\\none", 0, 0, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        WIN32_FILE_ATTRIBUTE_DATA data;
        // No row expects 99, so a row that expects size 0 passes only if the call really wrote the
        // field.
        data.nFileSizeLow = 99;
        SetLastError(0);
        const BOOL found = GetFileAttributesExW(c.path, GetFileExInfoStandard, &data);
        EXPECT_EQ(found != FALSE, c.attributes != 0);
        if (found) {
            EXPECT_EQ(data.dwFileAttributes, c.attributes);
            EXPECT_EQ(data.nFileSizeLow, c.size);
            EXPECT_EQ(data.nFileSizeHigh, 0u);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    // The write time is the file's own, not that of what a link leads to.
    const auto old = fs::last_write_time(d / "f.txt") - std::chrono::hours(48);
    // Only the target is set back by 48 hours; the link keeps the time at which it was made
    // moments ago.
    fs::last_write_time(d / "f.txt", old);
    WIN32_FILE_ATTRIBUTE_DATA file;
    WIN32_FILE_ATTRIBUTE_DATA link;
    ASSERT_TRUE(GetFileAttributesExW(u"\\d\\f.txt", GetFileExInfoStandard, &file));
    ASSERT_TRUE(GetFileAttributesExW(u"\\d\\file-link", GetFileExInfoStandard, &link));
    // The file is about 48 hours older than the link, so even with 24 * 3600 = 86400 seconds added
    // it stays earlier. Had the call followed the link, both times would be equal and the
    // comparison would fail.
    EXPECT_LT(UnixTimeFromFileTime(file.ftLastWriteTime) + 24 * 3600,
              UnixTimeFromFileTime(link.ftLastWriteTime));
    // GetFileExMaxInfoLevel only marks the end of the enumeration, so it is refused although the
    // path exists.
    EXPECT_EQ(ErrorOf(GetFileAttributesExW(u"\\d\\f.txt", GetFileExMaxInfoLevel, &file)),
              ERROR_INVALID_PARAMETER);
}

TEST(FileSystemTest, RemovedStorageCardReadsAsMissing) {
    CTempDevice device;
    // The card is backed by the program folder, so naming a folder that was never made takes the
    // card away.
    SetProgramFolder(device.Base() / "no-card");
    EXPECT_EQ(GetFileAttributesW(u"\\Storage Card\\"), INVALID_FILE_ATTRIBUTES);
    // The missing card is the parent here, hence the path error; the call must not make the card's
    // folder on the way.
    EXPECT_FALSE(CreateDirectoryW(u"\\Storage Card\\MAP", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileSystemTest, CreateAndRemoveFolders) {
    CTempDevice device;
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\a", nullptr)), ERROR_SUCCESS);
    // The other case must find the folder just made, or a host that tells case apart would end up
    // with two folders.
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\A", nullptr)), ERROR_ALREADY_EXISTS);
    // Only the last part of a path is created, so the missing \a\b makes this fail.
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\a\\b\\c", nullptr)), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\", nullptr)), ERROR_ALREADY_EXISTS);
    device.WriteFile(u"\\a\\f.txt", "x");
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\a\\f.txt", nullptr)), ERROR_ALREADY_EXISTS);

    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\a")), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\a\\f.txt")), ERROR_DIRECTORY);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\a\\none")), ERROR_FILE_NOT_FOUND);
    // The device root and the card are mapped folders, not entries that can be removed, so both
    // are refused before emptiness matters.
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Storage Card")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\a")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\a\\none.txt")), ERROR_FILE_NOT_FOUND);
    // The file has to go first: \a was refused above as not empty, and removing it succeeds only
    // after this.
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\A\\F.TXT")), ERROR_SUCCESS);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\A\\")), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(device.Root() / "a"));
}

TEST(FileSystemTest, ReadOnlyFilesAreNotDeleted) {
    CTempDevice device;
    device.WriteFile(u"\\ro.txt", "x");
    fs::permissions(device.Root() / "ro.txt", fs::perms::owner_read);
    // A POSIX host lets a file be removed according to the permissions of its folder, not its own,
    // so this refusal has to come from an explicit check.
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\ro.txt")), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::exists(device.Root() / "ro.txt"));
}

TEST(FileSystemTest, MoveNeverReplacesAnotherFile) {
    CTempDevice device;
    device.WriteFile(u"\\CONFIG.DAT_tmp", "new");
    device.WriteFile(u"\\CONFIG.DAT", "old");
    // The target is spelled in lower case and must still be recognised as CONFIG.DAT; a plain host
    // rename could replace a file or leave two that differ only in case.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\CONFIG.DAT_tmp", u"\\config.dat")), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "CONFIG.DAT"), "old");
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "CONFIG.DAT_tmp"), "new");

    // The save sequence of the settings: delete, then move into place.
    EXPECT_TRUE(DeleteFileW(u"\\CONFIG.DAT"));
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\CONFIG.DAT_tmp", u"\\CONFIG.DAT")), ERROR_SUCCESS);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "CONFIG.DAT"), "new");
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\CONFIG.DAT_tmp", u"\\x")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\CONFIG.DAT", u"\\none\\x")), ERROR_PATH_NOT_FOUND);

    // A change of case renames the one file.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\CONFIG.DAT", u"\\Config.dat")), ERROR_SUCCESS);
    // The new name finds the source itself, which must not count as another file in the way.
    EXPECT_TRUE(fs::exists(device.Root() / "Config.dat"));
    EXPECT_FALSE(fs::exists(device.Root() / "CONFIG.DAT"));

    // Folders move with their contents.
    device.WriteFile(u"\\from\\sub\\f.txt", "f");
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\from", u"\\to")), ERROR_SUCCESS);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "to" / "sub" / "f.txt"), "f");
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\to", u"\\")), ERROR_ACCESS_DENIED);
}

TEST(FileSystemTest, CopyHonoursTheOverwriteFlagAndKeepsTheWriteTime) {
    CTempDevice device;
    device.WriteFile(u"\\INIT\\POINTPIN.DAT", "points");
    device.WriteFile(u"\\MARK\\POINTPIN.DAT", "mine");
    const auto source = device.Root() / "INIT" / "POINTPIN.DAT";
    // With the source 30 hours old, a copy stamped with the present time cannot match it by
    // chance.
    const auto old =
        fs::file_time_type(fs::last_write_time(source).time_since_epoch() - std::chrono::hours(30));
    fs::last_write_time(source, old);

    // TRUE means that an existing target makes the copy fail, and the target is found in any case.
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT\\POINTPIN.DAT", u"\\MARK\\pointpin.dat", TRUE)), ERROR_FILE_EXISTS);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "MARK" / "POINTPIN.DAT"), "mine");
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT\\POINTPIN.DAT", u"\\MARK\\pointpin.dat", FALSE)), ERROR_SUCCESS);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "MARK" / "POINTPIN.DAT"), "points");
    EXPECT_EQ(fs::last_write_time(device.Root() / "MARK" / "POINTPIN.DAT"), old);

    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT\\POINTPIN.DAT", u"\\MARK\\NEW.DAT", TRUE)), ERROR_SUCCESS);
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT\\none", u"\\MARK\\x", FALSE)), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT", u"\\MARK\\x", FALSE)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\INIT\\POINTPIN.DAT", u"\\init\\pointpin.dat", FALSE)),
              ERROR_SHARING_VIOLATION);
    // Source and target were one file under two spellings. Opening it as the target would have
    // emptied it before it was read, so its contents are checked too.
    EXPECT_EQ(CTempDevice::ReadHostFile(source), "points");
}

// A link below the device root that leads outside of it.
class FileSystemLinkTest : public testing::Test {
protected:
    void SetUp() override {
        m_outside = m_device.Base() / "outside";
        fs::create_directories(m_outside / "sub");
        std::ofstream(m_outside / "precious.txt") << "keep";
        std::ofstream(m_outside / "sub" / "deep.txt") << "keep";
        fs::create_directories(m_device.Root() / "work");
        fs::create_directory_symlink(m_outside, m_device.Root() / "work" / "link");
    }
    // Reads on the host side, past the device paths, so the answer does not depend on the calls
    // being tested.
    bool OutsideIntact() const {
        return CTempDevice::ReadHostFile(m_outside / "precious.txt") == "keep" &&
               CTempDevice::ReadHostFile(m_outside / "sub" / "deep.txt") == "keep";
    }

    CTempDevice m_device;
    fs::path m_outside;
};

TEST_F(FileSystemLinkTest, ChangesThroughALinkAreRefused) {
    // Reading through the link is allowed.
    EXPECT_EQ(GetFileAttributesW(u"\\work\\link\\precious.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\work\\link\\precious.txt")), ERROR_ACCESS_DENIED);
    // The link is a middle part of this path and is spelled in another case, and it must be
    // noticed all the same.
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\work\\LINK\\sub\\deep.txt")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\work\\link\\sub")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\work\\link\\precious.txt", u"\\work\\stolen.txt")), ERROR_ACCESS_DENIED);
    m_device.WriteFile(u"\\work\\mine.txt", "mine");
    // The target side of a move is checked as well as the source side.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\work\\mine.txt", u"\\work\\link\\mine.txt")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\work\\mine.txt", u"\\work\\link\\precious.txt", FALSE)),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\work\\link")), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(OutsideIntact());

    // Removing the link as a folder takes the link only.
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\work\\link")), ERROR_SUCCESS);
    // symlink_status looks at the link itself, so a link left behind would be noticed even if its
    // target had gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_device.Root() / "work" / "link")));
    EXPECT_TRUE(OutsideIntact());
}

TEST_F(FileSystemLinkTest, MappedFoldersThemselvesMayBeLinks) {
    // The device root reached through a link of the host is still the device root.
    const fs::path alias = m_device.Base() / "alias";
    fs::create_directory_symlink(m_device.Root(), alias);
    // From here the root is itself a link on the host, so the refusal of links may only concern
    // the parts below it.
    SetDeviceRoot(alias);
    m_device.WriteFile(u"\\work\\f.txt", "x");
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\work\\f.txt")), ERROR_SUCCESS);
}
