/*
 * Tests the handle functions on device files: how a file is created or opened, reading, seeking
 * and sizes, access rights, sharing between opens, and names that stand for devices. CreateFileW
 * is the entrance, mostly through the local helper Open, and its handle goes to the other calls
 * until CloseHandle. A handle left open keeps its share terms in force against later opens,
 * deletes and moves, so the order of closing is part of the tests. Results are read in two places,
 * the return value and GetLastError, which is set even by a successful open.
 */
#include "platform/base/last_error.h"
#include "platform/files/cfile.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Shortens the calls to the four arguments the tests vary. A share of 0 asks for the file
// exclusively.
HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD creation) {
    return CreateFileW(path, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST(FileHandlesTest, CreationDispositionsAndTheirResults) {
    CTempDevice device;
    device.WriteFile(u"\\d\\old.bin", "12345");
    struct Case {
        const char16_t* path;
        DWORD creation;
        bool opens;
        DWORD error;
        // Null is also used for the two folder rows, which do exist; the loop leaves them out of
        // the check for absence.
        const char* contentAfter; // null: the file does not exist afterwards
    };
    // A successful open says through the last error whether the file was there: OPEN_ALWAYS and
    // CREATE_ALWAYS give ERROR_ALREADY_EXISTS for old.bin and ERROR_SUCCESS for a new name. A file
    // used as a folder counts as a missing path, a folder opened as a file is denied, and the 9 in
    // the last row is no valid disposition.
    const Case cases[] = {
        {u"\\d\\old.bin", CREATE_NEW, false, ERROR_FILE_EXISTS, "12345"},
        {u"\\d\\old.bin", OPEN_EXISTING, true, ERROR_SUCCESS, "12345"},
        {u"\\d\\old.bin", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "12345"},
        {u"\\d\\old.bin", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {u"\\d\\new1.bin", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {u"\\d\\new2.bin", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {u"\\d\\new3.bin", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {u"\\d\\missing.bin", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {u"\\d\\missing.bin", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {u"\\nofolder\\x.bin", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {u"\\d\\old.bin\\x", OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {u"\\d", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {u"\\", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {u"\\d\\x.bin", 9, false, ERROR_INVALID_PARAMETER, nullptr},
    };
    for (const Case& c : cases) {
        const std::u16string path(c.path);
        SCOPED_TRACE(std::string(path.begin(), path.end()) + " creation " + std::to_string(c.creation));
        // A value that no row expects, so an open that left the last error untouched would be
        // noticed even where ERROR_SUCCESS is due.
        SetLastError(12345);
        const HANDLE file = Open(c.path, GENERIC_WRITE, 0, c.creation);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        // Read before CloseHandle and the host checks, which might change it.
        EXPECT_EQ(GetLastError(), c.error);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        const auto host = HostPathOf(c.path);
        if (c.contentAfter) {
            EXPECT_EQ(CTempDevice::ReadHostFile(host), c.contentAfter);
        } else if (c.path != std::u16string(u"\\d") && c.path != std::u16string(u"\\")) {
            EXPECT_FALSE(std::filesystem::exists(host));
        }
        // Restore the file that the truncating cases emptied.
        device.WriteFile(u"\\d\\old.bin", "12345");
    }
}

TEST(FileHandlesTest, ReadWriteSeekAndSize) {
    CTempDevice device;
    const HANDLE file = Open(u"\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, "abcdef", 6, &done, nullptr));
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(GetFileSize(file, nullptr), 6u);

    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "cdef");
    // At the end a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // The end is at 6, so one byte back is 5.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), 5u);
    // From 5 this would lead to -5. The call fails and the position stays, as the query two lines
    // down shows.
    EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u); // the failed seek moved nothing

    // Positions beyond 4 GB go through the high half.
    LONG high = 1;
    // The position is 1 * 4294967296 + 16. The return value holds only the low half, and the high
    // half comes back through the pointer.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    // The failure value could also be the low half of a valid position, so callers need the last
    // error cleared on success to tell the two apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(WriteFile(file, "z", 1, &done, nullptr));
    DWORD sizeHigh = 0;
    // One byte written at 4 GB + 16 makes the size 4 GB + 17, returned as low half 17 and high
    // half 1.
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 17u);
    EXPECT_EQ(sizeHigh, 1u);

    FILETIME written{};
    EXPECT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    // A FILETIME counts 100 ns steps from 1601, so the high half of any present-day time is above
    // zero.
    EXPECT_NE(written.dwHighDateTime, 0u);
    EXPECT_TRUE(CloseHandle(file));
    // A closed handle is refused as invalid, even though it could read a moment ago.
    EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileHandlesTest, AccessIsEnforcedPerHandle) {
    CTempDevice device;
    device.WriteFile(u"\\f.bin", "data");
    const HANDLE reader = Open(u"\\f.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    // Starts at 7 so the check below proves that a refused write sets the count to 0.
    DWORD done = 7;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    // Closed first, so that the next refusal comes from the host's file permissions and not from a
    // sharing conflict.
    CloseHandle(reader);

    std::filesystem::permissions(device.Root() / "f.bin", std::filesystem::perms::owner_read);
    EXPECT_EQ(Open(u"\\f.bin", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "f.bin"), "data");
}

TEST(FileHandlesTest, OpensWithoutSharingRefuseEachOther) {
    CTempDevice device;
    device.WriteFile(u"\\f.bin", "data");
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    // Sharing is checked both ways: the first open must share what the second wants to do, and the
    // second must share what the first already does. In the fourth row the first allows writing,
    // but the second does not share reading, which the first holds, so it is refused. An open with
    // access 0 conflicts with nothing, even with a share of 0.
    const Case cases[] = {
        {R, 0, R, SR | SW, false},  {R, SR, R, SR, true},      {R, SR, W, SR | SW, false},
        {R, SR | SW, W, SW, false}, {R, SR | SW, W, SR, true}, {W, SR, R, SR, false},
        {W, SR, R, SR | SW, true},  {0, 0, R, 0, true},        {R, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                        << c.secondAccess << "/" << c.secondShare);
        const HANDLE first = Open(u"\\f.bin", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // Spelled in another case, so a conflict must be found by the file and not by the text of
        // the path.
        const HANDLE second = Open(u"\\F.BIN", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        } else {
            CloseHandle(second);
        }
        CloseHandle(first);
    }
}

TEST(FileHandlesTest, SharingCoversStreamsAndTheFileClassToo) {
    CTempDevice device;
    device.WriteFile(u"\\f.bin", "data");

    // A stream shares reading and writing, so it blocks only opens that refuse sharing.
    FILE* stream = _wfopen(u"\\f.bin", u"rb");
    ASSERT_NE(stream, nullptr);
    // A share of 0 does not allow the reading that the stream is already doing.
    EXPECT_EQ(Open(u"\\f.bin", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    FILE* second = _wfopen(u"\\f.bin", u"r+b");
    EXPECT_NE(second, nullptr);
    std::fclose(second);
    CFile exclusive;
    EXPECT_FALSE(exclusive.Open(u"\\f.bin", CFile::modeRead | CFile::typeBinary));
    // Creating the file anew while it is open would truncate under the reader: refused, bytes kept.
    EXPECT_EQ(Open(u"\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "f.bin"), "data");
    // Delete and move take part in the sharing rules too: both are refused while the stream is
    // open.
    EXPECT_FALSE(DeleteFileW(u"\\f.bin"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileW(u"\\f.bin", u"\\g.bin"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    std::fclose(stream);

    // The file class without a share flag opens exclusively.
    ASSERT_TRUE(exclusive.Open(u"\\f.bin", CFile::modeRead | CFile::typeBinary));
    // The conflict works the other way round as well: the exclusive CFile keeps a stream out.
    EXPECT_EQ(_wfopen(u"\\f.bin", u"rb"), nullptr);
    CFile shared;
    // shareDenyNone on the second open does not help, since the terms of the first one still
    // apply.
    EXPECT_FALSE(shared.Open(u"\\f.bin", CFile::modeRead | CFile::shareDenyNone));
    exclusive.Close();
    EXPECT_TRUE(shared.Open(u"\\f.bin", CFile::modeRead | CFile::shareDenyNone));
    CFile sharedToo;
    // Denying writers does not conflict with the first open, which only reads and shares
    // everything.
    EXPECT_TRUE(sharedToo.Open(u"\\f.bin", CFile::modeRead | CFile::shareDenyWrite));
    sharedToo.Close();
    shared.Close();
    // Succeeds now that every stream and CFile on the file is closed.
    EXPECT_TRUE(DeleteFileW(u"\\f.bin"));
}

TEST(FileHandlesTest, DeviceNamesGoToTheirOpener) {
    CTempDevice device;
    // The test has not installed its opener yet, and the name is reported as a file not found.
    EXPECT_EQ(Open(u"COM1:", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    std::u16string asked;
    // A bare kernel object gives the opener a valid handle to return without any real port.
    const HANDLE port = RegisterHandle(std::make_shared<CKernelObject>());
    // The call returns the opener that was set before, kept here so it can be put back. The lambda
    // refers to local variables, so it must not stay installed after the test.
    auto previous = SetDeviceNameOpener([&](std::u16string_view name, DWORD, DWORD, DWORD) {
        // Copied into a string, because the view need not stay valid after the call.
        asked = name;
        return port;
    });
    EXPECT_EQ(Open(u"COM3:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING), port);
    EXPECT_EQ(asked, u"COM3:");
    // Only a bare name with a colon is a device; in a path a colon is not allowed.
    EXPECT_EQ(Open(u"\\x\\COM3:", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // ReadFile needs an object that moves bytes.
    char byte = 0;
    DWORD done = 0;
    EXPECT_FALSE(ReadFile(port, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The old opener goes back before the handle is closed, so the test's opener cannot hand out a
    // closed handle.
    SetDeviceNameOpener(std::move(previous));
    CloseHandle(port);
}
