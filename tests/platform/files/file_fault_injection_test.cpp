/*
 * Tests guards that make file operations fail on purpose. A CFileFaultInjection is armed with a
 * kind of operation, a count and optionally an error code and further options; the failure then
 * surfaces in the manner of the interface that was called, as an exception from CFile, a false
 * result with a last error from the file functions, or an error result from a C stream. The guards
 * work on shared state: a later fault guard replaces an earlier one, and destroying the guard ends
 * its effect. Braces therefore bound the life of each guard, and the order of statements around
 * them matters.
 */
#include "platform/files/cfile.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(FileFaultInjectionTest, TheNthOperationOfItsKindFailsOnceWithTheArmedError) {
    CTempDevice device;
    CFile file(u"\\a.bin", CFile::modeCreate | CFile::modeWrite);
    // Counting starts here and covers only writes: the flush is not counted, the first write
    // passes, the second fails and the third passes again.
    CFileFaultInjection fault(FileFault::Write, 2, ERROR_DISK_FULL);
    file.Flush(); // another kind does not count
    file.Write("1", 1);
    EXPECT_FALSE(fault.Fired());
    try {
        file.Write("2", 1);
        ADD_FAILURE() << "the second write went through";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        e.Delete();
    }
    EXPECT_TRUE(fault.Fired());
    file.Write("3", 1); // once only
    file.Close();
    // The 2 is absent altogether: without a byte count in the options, a failing write stores
    // nothing.
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "a.bin"), "13");
}

// Takes the kinds of fault in turn, a block for each case, so that a guard is gone before the next
// block arms its own. The files carry over: old.bin must survive until the move at the end.
TEST(FileFaultInjectionTest, EveryHookedOperationCanFail) {
    CTempDevice device;
    device.WriteFile(u"\\old.bin", "old");

    {
        // An open that fails creates nothing; the opens after it go on.
        CFileFaultInjection fault(FileFault::Open, 2, ERROR_TOO_MANY_OPEN_FILES);
        CFile file;
        // This is open number one, so the fault waits for the creating open of n.bin.
        EXPECT_TRUE(file.Open(u"\\old.bin", CFile::modeRead));
        file.Close();
        CFileException error;
        EXPECT_FALSE(file.Open(u"\\n.bin", CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, CFileException::tooManyOpenFiles);
        // No attributes means no file: the fault strikes before anything is created.
        EXPECT_EQ(GetFileAttributesW(u"\\n.bin"), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(fault.Fired());
        // The third open, made through a stream this time, succeeds because the fault is spent.
        FILE* stream = _wfopen(u"\\old.bin", u"rb");
        EXPECT_NE(stream, nullptr);
        if (stream != nullptr)
            std::fclose(stream);
        // Opens by _wfopen are counted as well. The failure is a null stream, with the armed code
        // as the last error.
        CFileFaultInjection streamFault(FileFault::Open, 1, ERROR_READ_FAULT);
        EXPECT_EQ(_wfopen(u"\\old.bin", u"rb"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
    }
    {
        // No error code is given, and the flush then reports ERROR_WRITE_FAULT.
        CFileFaultInjection fault(FileFault::Flush, 1);
        const HANDLE handle = CreateFileW(u"\\h.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(FlushFileBuffers(handle));
        EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
        EXPECT_TRUE(FlushFileBuffers(handle));
        CloseHandle(handle);
    }
    {
        CFileFaultInjection fault(FileFault::Close, 1);
        CFile file(u"\\c.bin", CFile::modeCreate | CFile::modeWrite);
        EXPECT_THROW(file.Close(), CFileException);
        EXPECT_EQ(file.m_hFile, INVALID_HANDLE_VALUE); // closed all the same
        // An open file cannot be deleted, so this success also shows that the failed close really
        // let the file go.
        EXPECT_TRUE(DeleteFileW(u"\\c.bin"));
    }
    {
        // A stream's buffered bytes reach the file when it is closed: both the write and the close fail.
        FILE* stream = _wfopen(u"\\s.bin", u"wb");
        ASSERT_NE(stream, nullptr);
        CFileFaultInjection fault(FileFault::Write, 1);
        // All three bytes are accepted because they only reach the stream's buffer. The fault
        // appears when fflush passes them on.
        EXPECT_EQ(std::fwrite("abc", 1, 3, stream), 3u);
        EXPECT_NE(std::fflush(stream), 0);
        // Must be checked before the next guard is armed, which resets the state that this one
        // reports.
        EXPECT_TRUE(fault.Fired());
        CFileFaultInjection closeFault(FileFault::Close, 1);
        // A stream is gone after fclose even when the call fails, so it must not be closed a
        // second time.
        EXPECT_NE(std::fclose(stream), 0);
        EXPECT_TRUE(closeFault.Fired());
        EXPECT_FALSE(fault.Fired()); // the later guard replaced it
    }
    {
        // A read that fails reads nothing and leaves the position; the next read goes on.
        CFileFaultInjection fault(FileFault::Read, 1, ERROR_READ_FAULT);
        CFile file(u"\\old.bin", CFile::modeRead);
        char bytes[4] = {};
        try {
            file.Read(bytes, 3);
            ADD_FAILURE() << "the read went through";
        } catch (CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
            e.Delete();
        }
        // The fault is spent and the position is still 0, so the same read now returns the whole
        // file.
        EXPECT_EQ(file.Read(bytes, 3), 3u);
        EXPECT_EQ(std::string(bytes, 3), "old");
    }
    {
        FILE* stream = _wfopen(u"\\old.bin", u"rb");
        ASSERT_NE(stream, nullptr);
        CFileFaultInjection fault(FileFault::Read, 1, ERROR_READ_FAULT);
        char bytes[4] = {};
        EXPECT_EQ(std::fread(bytes, 1, 3, stream), 0u);
        // A count of 0 could also mean the end of the file; ferror tells the two apart.
        EXPECT_NE(std::ferror(stream), 0);
        EXPECT_TRUE(fault.Fired());
        std::fclose(stream);
    }
    {
        CFileFaultInjection fault(FileFault::Delete, 1, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(DeleteFileW(u"\\old.bin"));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        // The refused delete left the file intact, which the move in the next block depends on.
        EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "old.bin"), "old");
    }
    {
        CFileFaultInjection fault(FileFault::Move, 1);
        // The same move is made twice: the first call takes the fault, the second renames the file
        // that the last line deletes.
        EXPECT_FALSE(MoveFileW(u"\\old.bin", u"\\new.bin"));
        EXPECT_TRUE(MoveFileW(u"\\old.bin", u"\\new.bin"));
    }
    // The guard is gone: nothing fails any more.
    { CFileFaultInjection fault(FileFault::Delete, 1); }
    EXPECT_TRUE(DeleteFileW(u"\\new.bin"));
}

TEST(FileFaultInjectionTest, AFullMediumTakesPartOfTheFailingWriteAndFailsEveryWriteAfterIt) {
    CTempDevice device;
    CFile file(u"\\full.bin", CFile::modeCreate | CFile::modeWrite);
    {
        // From the second write on every write fails, because the fault is lasting. Of cdefg the
        // first three bytes are stored before the error, and h then stores none.
        CFileFaultInjection full(FileFault::Write, 2, ERROR_DISK_FULL,
                                 {.lasting = true, .bytesBeforeFailure = 3});
        file.Write("ab", 2);
        for (const char* bytes : {"cdefg", "h"}) {
            try {
                file.Write(bytes, static_cast<UINT>(std::strlen(bytes)));
                ADD_FAILURE() << "the medium took " << bytes;
            } catch (CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::diskFull);
                e.Delete();
            }
        }
        EXPECT_TRUE(full.Fired());
        file.Flush(); // other kinds go on
    }
    // With the guard gone the write succeeds. It continues right after the partial bytes, at
    // offset 2 + 3 = 5, which gives abcdei.
    file.Write("i", 1);
    file.Close();
    // The first failing write put its first three bytes on the medium, the next one none.
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "full.bin"), "abcdei");
}

// A full medium that a removal frees: writes fail until a file that holds bytes is deleted; deleting an empty
// file frees nothing.
TEST(FileFaultInjectionTest, AFullMediumFreedByARemovalTakesWritesAgain) {
    CTempDevice device;
    device.WriteFile(u"\\empty.bin", "");
    device.WriteFile(u"\\old.bin", "old");
    CFile file(u"\\new.bin", CFile::modeCreate | CFile::modeWrite);
    // With a count of 1 and a lasting fault, writes fail from the very first one until a removal
    // lifts it.
    const CFileFaultInjection full(FileFault::Write, 1, ERROR_DISK_FULL,
                                   {.lasting = true, .freedByDelete = true});
    // Turns the exception into a yes or no, so the same write can be tried after each deletion.
    const auto takes = [&file] {
        try {
            file.Write("n", 1);
            return true;
        } catch (CFileException& e) {
            e.Delete();
            return false;
        }
    };
    EXPECT_FALSE(takes());
    EXPECT_TRUE(DeleteFileW(u"\\empty.bin"));
    EXPECT_FALSE(takes());
    EXPECT_TRUE(DeleteFileW(u"\\old.bin"));
    EXPECT_TRUE(takes());
    file.Close();
    // A single n shows that the two refused attempts left nothing behind.
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "new.bin"), "n");
}

TEST(FileFaultInjectionTest, AReadOnlyFolderRefusesEveryChangeBelowItAndStillReads) {
    CTempDevice device;
    device.WriteFile(u"\\Flash\\Sub\\kept.bin", "kept");
    device.WriteFile(u"\\outside.bin", "outside");
    {
        // Armed with a lower-case path while the files are under \Flash, so the folder is matched
        // without regard to case.
        const CReadOnlyFolderInjection flash(u"\\flash", ERROR_DISK_FULL);
        // The operation runs while the arguments are evaluated, and the last error is read right
        // after, before another file call can change it.
        const auto refused = [](const char* what, BOOL done) {
            EXPECT_FALSE(done) << what;
            EXPECT_EQ(GetLastError(), ERROR_DISK_FULL) << what;
        };
        refused("a new file", CreateFileW(u"\\Flash\\new.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                          nullptr) != INVALID_HANDLE_VALUE);
        refused("a file opened for writing", CreateFileW(u"\\Flash\\Sub\\kept.bin", GENERIC_WRITE, 0, nullptr,
                                                         OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE);
        refused("a stream", _wfopen(u"\\Flash\\s.bin", u"wb") != nullptr);
        // Source and target are judged separately: this copy is refused for its target, while the
        // copy out of the folder further down passes because it only reads there.
        refused("a copy into it", CopyFileW(u"\\outside.bin", u"\\Flash\\copy.bin", FALSE));
        refused("a move into it", MoveFileW(u"\\outside.bin", u"\\Flash\\moved.bin"));
        // Moving a file out removes its name from the folder, so it counts as a change there.
        refused("a move out of it", MoveFileW(u"\\Flash\\Sub\\kept.bin", u"\\moved.bin"));
        refused("a delete", DeleteFileW(u"\\Flash\\Sub\\kept.bin"));
        refused("a new folder", CreateDirectoryW(u"\\Flash\\New", nullptr));
        // Sub still holds a file, so its removal would fail anyway. The check on the error code
        // shows that it was the guard that refused.
        refused("a folder removed", RemoveDirectoryW(u"\\Flash\\Sub"));

        EXPECT_TRUE(CopyFileW(u"\\Flash\\Sub\\kept.bin", u"\\copy.bin", FALSE)) << "reading goes on";
        FILE* stream = _wfopen(u"\\Flash\\Sub\\kept.bin", u"rb");
        EXPECT_NE(stream, nullptr);
        if (stream != nullptr)
            std::fclose(stream);
        // FlashCard begins with the guarded name, so a plain comparison of prefixes would wrongly
        // include it. The match must end at a whole folder name.
        EXPECT_TRUE(CreateDirectoryW(u"\\FlashCard", nullptr)) << "a folder beside it is no part of it";
    }
    // Read on the host, to show that the refused open, move and delete changed nothing.
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "Flash" / "Sub" / "kept.bin"), "kept");
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "copy.bin"), "kept");
    EXPECT_FALSE(std::filesystem::exists(device.Root() / "Flash" / "new.bin"));
    // The guard is gone: the folder takes changes again.
    EXPECT_TRUE(MoveFileW(u"\\outside.bin", u"\\Flash\\moved.bin"));
    EXPECT_TRUE(DeleteFileW(u"\\Flash\\Sub\\kept.bin"));
}
