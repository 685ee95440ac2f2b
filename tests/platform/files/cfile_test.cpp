/*
 * Exercises CFile against a temporary device: opening with mode flags, moving the position,
 * resizing, status, rename and remove by name, and the two flags that guard an open against links
 * and names already taken. Each test builds a CTempDevice first and drives CFile with device
 * paths; where contents matter, the bytes are read back on the host, past CFile itself. Failures
 * arrive in two ways: Open with an error argument returns false and fills it, while the
 * constructor and the other failing calls throw CFileException. Files written through CFile are
 * closed before their host contents are compared.
 */
#include "platform/base/last_error.h"
#include "platform/files/cfile.h"
#include "tests/fixtures/temp_device.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

TEST(CFileTest, CreateWriteReadAndSeek) {
    CTempDevice device;
    CFile file;
    // The SYSTEM and .. parts cancel out, so the file is data.bin at the root, which is also the
    // name GetFileName gives below.
    ASSERT_TRUE(
        file.Open(u"\\SYSTEM\\..\\data.bin", CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    // The offset counts back from the end: length 10 minus 4 gives position 6, which leaves four
    // bytes for the read below.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u); // fewer only at the end
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // At the end of the file a read returns 0 and does not throw, so callers can loop until they
    // get 0.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(file.GetFileName(), u"data.bin");
    file.Flush();
    file.Close();
    file.Close(); // closing twice does nothing
    EXPECT_EQ(file.m_hFile, INVALID_HANDLE_VALUE);
}

TEST(CFileTest, NoTruncateKeepsTheContentsAndSeekToEndAppends) {
    CTempDevice device;
    device.WriteFile(u"\\t.txt", "line1\n");
    // The path differs in case from the file written above, yet it opens that same file. Without
    // modeNoTruncate, modeCreate would empty it, as the second half of the test shows.
    CFile file(u"\\T.TXT", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary);
    // SeekToEnd returns the new position, 6 for five characters and a newline. The seek is needed
    // because an open does not start at the end, and the write would otherwise land on line1.
    EXPECT_EQ(file.SeekToEnd(), 6u);
    file.Write("line2\n", 6);
    file.Close();
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "t.txt"), "line1\nline2\n");

    CFile truncating(u"\\t.txt", CFile::modeCreate | CFile::modeWrite);
    truncating.Close();
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "t.txt"), "");
}

TEST(CFileTest, SetLengthCutsOrFillsTheFileAndMovesToItsEnd) {
    CTempDevice device;
    CFile file(u"\\len.bin", CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.Write("0123456789", 10);
    // Puts the position at 0, so the 4 seen after SetLength can only come from SetLength moving
    // it.
    file.SeekToBegin();
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.GetPosition(), 4u);
    // Growing from 4 to 6 adds two zero bytes and moves to the new end, so the x lands at offset 6
    // and the file is 7 bytes long.
    file.SetLength(6);
    file.Write("x", 1);
    file.Close();
    // The length 7 is passed explicitly because a string built from the literal alone would stop
    // at the first zero byte.
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "len.bin"), std::string("0123\0\0x", 7));

    CFile readOnly(u"\\len.bin", CFile::modeRead);
    // A handle opened for reading may not resize the file. The refusal is an exception, and the
    // seven bytes stay as they were.
    EXPECT_THROW(readOnly.SetLength(0), CFileException);
    EXPECT_EQ(readOnly.GetLength(), 7u);
}

TEST(CFileTest, FailuresBecomeFileExceptions) {
    CTempDevice device;
    CFile file;
    CFileException error;
    // Given an error object, Open reports a missing file by returning false. The object then holds
    // the portable cause, the system error code and the path as the caller wrote it.
    EXPECT_FALSE(file.Open(u"\\missing.bin", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(error.m_strFileName, u"\\missing.bin");

    // The constructor has no return value to signal failure, so it throws. A try block is used
    // because the cause is checked too: a missing folder gives badPath, where a missing file gave
    // fileNotFound.
    try {
        CFile thrown(u"\\nofolder\\x.bin", CFile::modeCreate | CFile::modeWrite);
        ADD_FAILURE() << "no exception";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badPath);
        e.Delete();
    }

    device.WriteFile(u"\\w.bin", "abc");
    CFile writeOnly(u"\\w.bin", CFile::modeWrite);
    char byte = 0;
    EXPECT_THROW(writeOnly.Read(&byte, 1), CFileException);
    try {
        // One byte before the start is no valid position, so the seek throws badSeek.
        writeOnly.Seek(-1, CFile::begin);
        ADD_FAILURE() << "no exception";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    writeOnly.Close();
    EXPECT_THROW(writeOnly.Write("x", 1), CFileException); // closed
}

TEST(CFileTest, StatusRenameAndRemoveByName) {
    CTempDevice device;
    device.WriteFile(u"\\logs\\_gps.tmp", "12345");
    CFileStatus status;
    // The lookup ignores case, and the full name in the status keeps the caller's spelling, not
    // the one on the host.
    ASSERT_TRUE(CFile::GetStatus(u"\\LOGS\\_GPS.TMP", status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(std::u16string(status.m_szFullName), u"\\LOGS\\_GPS.TMP");
    const auto written = std::filesystem::last_write_time(device.Root() / "logs" / "_gps.tmp");
    // The file clock may count from another epoch than the system clock, so the time is converted
    // first. It is then cut to whole seconds, the unit that GetTime is compared in.
    const auto writtenSeconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(status.m_mtime.GetTime(), writtenSeconds.count());
    ASSERT_TRUE(CFile::GetStatus(u"\\logs", status));
    EXPECT_EQ(status.m_attribute, FILE_ATTRIBUTE_DIRECTORY);
    // A missing file makes GetStatus return false; unlike Rename and Remove, it does not throw.
    EXPECT_FALSE(CFile::GetStatus(u"\\logs\\gps0001.log", status));

    CFile::Rename(u"\\logs\\_gps.tmp", u"\\logs\\gps0001.log");
    EXPECT_TRUE(CFile::GetStatus(u"\\logs\\gps0001.log", status));
    device.WriteFile(u"\\logs\\other.log", "x");
    try {
        // Rename does not replace an existing target. Both files survive the refusal: gps0001.log
        // still holds 12345, and other.log is opened further down.
        CFile::Rename(u"\\logs\\other.log", u"\\logs\\gps0001.log");
        ADD_FAILURE() << "moved over an existing file";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_lOsError, static_cast<LONG>(ERROR_ALREADY_EXISTS));
    }
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "logs" / "gps0001.log"), "12345");

    CFile::Remove(u"\\logs\\gps0001.log");
    EXPECT_FALSE(CFile::GetStatus(u"\\logs\\gps0001.log", status));
    try {
        CFile::Remove(u"\\logs\\gps0001.log");
        ADD_FAILURE() << "removed a missing file";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }

    CFile open(u"\\logs\\other.log", CFile::modeRead);
    // This is the member form, which takes its answer from the open file and not from a path.
    ASSERT_TRUE(open.GetStatus(status));
    EXPECT_EQ(status.m_size, 1u);
    EXPECT_GT(status.m_mtime.GetTime(), 0);
}

// With osNoFollowLink an open succeeds on a plain file or a new name, and is refused with
// ERROR_ACCESS_DENIED when the name is a symbolic link, whatever the link points to.
TEST(CFileTest, AnOpenThatFollowsNoLinkLeavesWhatALinkPointsToAlone) {
    CTempDevice device;
    namespace fs = std::filesystem;
    // A file outside the device, and links to it, to a FIFO and to nowhere, in a folder of the device.
    const fs::path outside = device.Base() / "outside.bin";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before any link to it is made.
    std::ofstream(outside, std::ios::binary) << "outside";
    device.WriteFile(u"\\logs\\plain.bin", "plain");
    const fs::path logs = device.Root() / "logs";
    fs::create_symlink(outside, logs / "link.bin");
    // The target does not exist. A creating open that followed this link would make missing.bin,
    // which the check after the loop would notice.
    fs::create_symlink(logs / "missing.bin", logs / "dangling.bin");
    // The FIFO lies outside the device root and is reached only through the link made next. An
    // ordinary blocking open of a FIFO for reading waits for a writer, so the refusal has to come
    // before any such open.
    ASSERT_EQ(mkfifo((device.Base() / "fifo").c_str(), 0644), 0);
    fs::create_symlink(device.Base() / "fifo", logs / "fifo.bin");
    // The rows cover reading, read and write, and creating with and without truncation. The
    // LINK.BIN row shows that a name found by ignoring case is still recognised as a link.
    const struct {
        const char16_t* name;
        UINT mode;
        bool opens;
    } cases[] = {
        {u"\\logs\\plain.bin", CFile::modeRead, true},
        {u"\\logs\\plain.bin", CFile::modeReadWrite, true},
        {u"\\logs\\new.bin", CFile::modeCreate | CFile::modeWrite, true},
        {u"\\logs\\link.bin", CFile::modeRead, false},
        {u"\\logs\\link.bin", CFile::modeReadWrite, false},
        {u"\\logs\\link.bin", CFile::modeCreate | CFile::modeWrite, false},
        {u"\\logs\\LINK.BIN", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false},
        {u"\\logs\\dangling.bin", CFile::modeCreate | CFile::modeWrite, false},
        {u"\\logs\\fifo.bin", CFile::modeRead, false},
    };
    for (const auto& c : cases) {
        const std::u16string name(c.name);
        SCOPED_TRACE(std::string(name.begin(), name.end()) + " mode " + std::to_string(c.mode));
        CFile file;
        CFileException error;
        // Open returns an integer BOOL, so it is compared with FALSE to get a bool that matches
        // the table.
        EXPECT_EQ(file.Open(c.name, c.mode | CFile::typeBinary | CFile::osNoFollowLink, &error) != FALSE,
                  c.opens);
        if (!c.opens) {
            EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_ACCESS_DENIED));
        }
    }
    // The creating modes must neither have emptied the target nor have created the dangling one,
    // and the link itself must not have been replaced by a file.
    EXPECT_EQ(CTempDevice::ReadHostFile(outside), "outside");
    EXPECT_FALSE(fs::exists(logs / "missing.bin"));
    EXPECT_TRUE(fs::is_symlink(logs / "link.bin"));
    // Without the flag the link is followed, as the device's own opens are.
    CFile followed(u"\\logs\\link.bin", CFile::modeRead | CFile::typeBinary);
    char bytes[8] = {};
    // Seven is the length of the word outside, so the bytes came through the link.
    EXPECT_EQ(followed.Read(bytes, sizeof bytes), 7u);
}

// With modeCreateNew an open succeeds only if the name is free. Anything that holds it, be it a
// file, link, FIFO or folder, gives ERROR_FILE_EXISTS.
TEST(CFileTest, ANewFileOnlyIsOpenedWhereNothingHoldsTheName) {
    CTempDevice device;
    namespace fs = std::filesystem;
    // A file outside the device, and in a folder of the device a hard link and a symbolic link to it, a
    // plain file, a link to nowhere, a FIFO and a folder.
    const fs::path outside = device.Base() / "outside.bin";
    std::ofstream(outside, std::ios::binary) << "outside";
    device.WriteFile(u"\\logs\\plain.bin", "plain");
    const fs::path logs = device.Root() / "logs";
    // A hard link looks like an ordinary file, so no link check would catch it. It is refused here
    // because the name is taken.
    fs::create_hard_link(outside, logs / "hard.bin");
    fs::create_symlink(outside, logs / "link.bin");
    fs::create_symlink(logs / "missing.bin", logs / "dangling.bin");
    ASSERT_EQ(mkfifo((logs / "fifo.bin").c_str(), 0644), 0);
    fs::create_directory(logs / "folder.bin");
    for (const char16_t* name :
         {u"\\logs\\plain.bin", u"\\logs\\PLAIN.BIN", u"\\logs\\hard.bin", u"\\logs\\link.bin",
          u"\\logs\\dangling.bin", u"\\logs\\fifo.bin", u"\\logs\\folder.bin"}) {
        // Alone, and in place of the flags that would otherwise cut or keep what is there.
        const UINT modes[] = {CFile::modeWrite, CFile::modeCreate | CFile::modeWrite,
                              CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                  CFile::osNoFollowLink};
        // Seven names times three modes make 21 refused opens. The error is the same even for a
        // symbolic link opened with osNoFollowLink, so the taken name takes precedence over the
        // access error of the previous test.
        for (const UINT mode : modes) {
            const std::u16string text(name);
            SCOPED_TRACE(std::string(text.begin(), text.end()) + " mode " + std::to_string(mode));
            CFile file;
            CFileException error;
            EXPECT_FALSE(file.Open(name, mode | CFile::modeCreateNew | CFile::typeBinary, &error));
            EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_EXISTS));
        }
    }
    // Two names lead to this file, the hard link and the symbolic link, so one check covers
    // truncation through either.
    EXPECT_EQ(CTempDevice::ReadHostFile(outside), "outside");
    EXPECT_EQ(CTempDevice::ReadHostFile(logs / "plain.bin"), "plain");
    EXPECT_FALSE(fs::exists(logs / "missing.bin"));

    // modeCreateNew creates the file by itself; modeCreate need not be added.
    CFile created(u"\\logs\\new.bin", CFile::modeCreateNew | CFile::modeWrite | CFile::typeBinary);
    created.Write("new", 3);
    created.Close();
    EXPECT_EQ(CTempDevice::ReadHostFile(logs / "new.bin"), "new");
}
